#pragma once
// The native events of a web view, built the same way by every engine adapter,
// and the reply texts of evaluation.
#include "zox_piece_webview/content/blocked.h"
#include "zox_piece_webview/events/page_state.h"
#include "zox_piece_webview/navigation/navigation.h"

#include "zox_spec/event/event.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_piece_webview {

namespace events {
inline constexpr std::string_view kMedia = "webview:media";
inline constexpr std::string_view kRules = "webview:rules";
inline constexpr std::string_view kPrompt = "webview:prompt";
inline constexpr std::string_view kContextMenu = "webview:context-menu";
} // namespace events

struct MediaReport {
    std::uint64_t id = 0;
    std::string origin;
    bool camera = false;
    bool microphone = false;
    friend bool operator==(const MediaReport &, const MediaReport &) = default;
};
std::optional<MediaReport> parse_media_report(std::string_view text);

struct ContentRulesError {
    std::string id;
    std::string message;
    friend bool operator==(const ContentRulesError &, const ContentRulesError &) = default;
};
std::optional<ContentRulesError> parse_rules_error(std::string_view text);

zox_spec::Event media_event(const MediaReport &report);
zox_spec::Event blocked_event(const std::vector<content::BlockedLoad> &loads);
zox_spec::Event new_tab_event(std::string_view url, bool background);
zox_spec::Event page_state_event(const PageState &state);
zox_spec::Event script_message_event(std::uint64_t reply_id, const navigation::ScriptMessage &message);
zox_spec::Event content_rules_error_event(std::string_view id, std::string_view message);

// "1", U+001F and the JSON text: a successful evaluation's reply.
std::string success_json(const nlohmann::json &value);

// A website-data request handed to evaluation: the text after "zox-web-data:".
struct DataRequest {
    bool readable = false; // false: the request kind numbered 0
    nlohmann::json value;
};
std::optional<DataRequest> data_request(std::string_view script);

} // namespace zox_piece_webview
