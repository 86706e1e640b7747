#pragma once
// What the web view piece hears from its page in tests: an evaluation's reply
// and the channel's signal, as the native view reports them.
#include "zox_piece_webview/channel/protocol.h"
#include "zox_piece_webview/piece/web_view.h"

#include "zox_spec/event/event.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace zox_piece_webview::testing {

inline zox_spec::Event eval_reply(std::uint64_t id, std::string text) {
    return zox_spec::Event(zox_spec::Event::Custom{events::kEval, std::move(text), static_cast<double>(id)});
}

// The page's message that there is something to read.
inline zox_spec::Event channel_signal() {
    const nlohmann::json message = {
        {"id", 99},
        {"message",
         {{"name", channel::kSignalName}, {"payload", ""}, {"origin", "file://"}, {"main_frame", true}}}};
    return zox_spec::Event(zox_spec::Event::Custom{events::kMessage, message.dump(), -8});
}

} // namespace zox_piece_webview::testing
