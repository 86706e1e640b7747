#pragma once
// The browsing policy of a realised web view: prompts and their answers,
// downloads into files of their own, load notices, trusted certificates and
// the page's context-menu entries.
#include "zox_piece_webview/piece/web_patch.h"

#include "zox_spec/toolkit/native_view.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zox_piece_webview::native {

// Connects the view's browsing signals; open_background marks the next new tab as opening behind.
void attach_browsing(zox_spec::NativeView view, const WebProps &props, std::function<void()> open_background);
// The piece's answer patches.
void answer_prompt(std::uint64_t id, const std::string &json);
void answer_media(std::uint64_t id, std::uint8_t decision);
// Refuses everything the view still asks for (it is released, or its page is gone).
void dismiss_browsing(zox_spec::NativeView view);
// Once per process: the download canceller and opener.
void install_browsing();

} // namespace zox_piece_webview::native
