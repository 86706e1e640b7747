#pragma once
// The records the piece sends to its native view, and the props it starts with.
#include "zox_piece_webview/content/blocked.h"
#include "zox_piece_webview/menu/menu.h"
#include "zox_piece_webview/profile/profile.h"
#include "zox_piece_webview/rules/rule_list.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zox_piece_webview {

enum class LinkPolicy : std::uint8_t { System = 0, View = 1, Handled = 2 };

struct WebPatch {
    struct Navigate {
        std::string url;
        friend bool operator==(const Navigate &, const Navigate &) = default;
    };
    struct LoadDocument {
        std::string html;
        std::optional<std::string> base;
        friend bool operator==(const LoadDocument &, const LoadDocument &) = default;
    };
    struct Back {
        friend bool operator==(const Back &, const Back &) = default;
    };
    struct Forward {
        friend bool operator==(const Forward &, const Forward &) = default;
    };
    struct Stop {
        friend bool operator==(const Stop &, const Stop &) = default;
    };
    struct Reload {
        friend bool operator==(const Reload &, const Reload &) = default;
    };
    struct HardReload {
        friend bool operator==(const HardReload &, const HardReload &) = default;
    };
    struct Evaluate {
        Evaluate() = default;
        Evaluate(std::uint64_t i, std::string s, std::optional<std::string> a = std::nullopt)
            : id(i), source(std::move(s)), argument(std::move(a)) {}
        std::uint64_t id = 0;
        std::string source;
        // When set, source is an expression that reads this text as `argument`:
        // the source can stay the same from call to call, and the engine keeps
        // one compiled script for them all rather than one for every text.
        std::optional<std::string> argument;
        friend bool operator==(const Evaluate &, const Evaluate &) = default;
    };
    struct ReportState {
        friend bool operator==(const ReportState &, const ReportState &) = default;
    };
    struct Zoom {
        double value = 1.0;
        friend bool operator==(const Zoom &, const Zoom &) = default;
    };
    struct DesktopMode {
        bool on = false;
        friend bool operator==(const DesktopMode &, const DesktopMode &) = default;
    };
    struct ScriptsEnabled {
        bool on = true;
        friend bool operator==(const ScriptsEnabled &, const ScriptsEnabled &) = default;
    };
    // The content rule lists that replace the applied ones.
    struct Rules {
        std::vector<rules::ContentRuleList> lists;
        friend bool operator==(const Rules &, const Rules &) = default;
    };
    struct ScriptReply {
        std::uint64_t id = 0;
        std::optional<std::string> text;
        friend bool operator==(const ScriptReply &, const ScriptReply &) = default;
    };
    struct MediaAnswer {
        std::uint64_t id = 0;
        std::uint8_t decision = 0;
        friend bool operator==(const MediaAnswer &, const MediaAnswer &) = default;
    };
    struct PromptAnswer {
        std::uint64_t id = 0;
        std::string answer; // JSON
        friend bool operator==(const PromptAnswer &, const PromptAnswer &) = default;
    };
    // The index is the tag the native side reads.
    using Variant =
        std::variant<Navigate, LoadDocument, Back, Forward, Stop, Reload, HardReload, Evaluate, ReportState,
                     Zoom, DesktopMode, ScriptsEnabled, Rules, ScriptReply, MediaAnswer, PromptAnswer>;
    Variant value;
    std::size_t tag() const { return value.index(); }
    friend bool operator==(const WebPatch &, const WebPatch &) = default;
};

struct UserScript {
    std::string source;
    bool main_frame_only = false;
    bool at_end = false; // injected when the document has loaded, else at its start
    friend bool operator==(const UserScript &, const UserScript &) = default;
};

// The first properties of a "zox.piece.webview" node.
struct WebProps {
    std::string url;
    std::string storage_key;
    std::string site_root;
    std::string entry_page;
    std::vector<UserScript> user_scripts;
    std::vector<std::string> message_handlers;
    std::vector<rules::ContentRuleList> content_rules;
    std::vector<std::string> page_texts;
    std::optional<std::uint64_t> resource_provider; // number of the view's provider
    // The first content when the view starts on inline HTML (the url is then "about:blank").
    std::optional<WebPatch::LoadDocument> document;
    std::optional<content::BlockedSink> blocked_sink;
    std::uint64_t session_key = 0; // non-zero: one native view per key outlives its nodes
    std::string user_agent;
    double zoom = 1.0;
    bool desktop_mode = false;
    bool scripts_enabled = true;
    WebRenderer renderer = WebRenderer::WebView;
    bool blocked = false;
    bool channel = false;
    bool blocked_callback = false;
    bool new_tab_handler = false;
    bool app_link_policy = false;
    bool external_links_outside = false;
    bool native_context_menu = false;
    bool keep_running = false; // keep the page scheduled while unseen
    bool back_forward_gestures = false;
    bool report_renderer_loss = false; // a lost page is reported, not loaded again
    WebProfile profile;                // chooses the website data store
    // The browsing policy's share.
    std::vector<WebMenuItem> page_menu;
    // The titles of the engine's open-link item and of the added open-in-background item.
    std::optional<std::pair<std::string, std::string>> new_tab_labels;
    bool report_auth = false;       // sign-in challenges become prompts
    bool downloads_allowed = false; // responses the view cannot show become downloads
    friend bool operator==(const WebProps &, const WebProps &) = default;
};

inline constexpr std::string_view kWebViewKind = "zox.piece.webview";

} // namespace zox_piece_webview
