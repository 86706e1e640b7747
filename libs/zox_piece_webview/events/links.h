#pragma once
// Link decisions of the web view: which schemes the engine loads itself, which
// navigations leave the shown document, and what may go to the system opener.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zox_piece_webview {

// True when the engine loads the address itself (no scheme counts as its own).
bool engine_scheme(std::string_view address);

bool external_document_link(std::string_view current, std::string_view target, bool link_activated,
                            bool new_window, bool sub_frame);

// The address cut at its first "?" or "#": the part before and the rest with that character.
std::pair<std::string, std::string> split_page(std::string_view address);

// A page chooses these addresses, so only web and mail links reach the system
// opener; a page must not launch local files or other registered handlers.
bool system_openable(std::string_view address);

// What the native view knows of one navigation it is asked about.
struct NavigationFacts {
    std::string uri;
    bool link_activated = false;
    bool new_window = false; // no target frame
    unsigned button = 0;     // 2: the middle button
    bool command = false;
    bool shift = false;
    bool history = false; // a reload or a step back or forward
    bool own = false;     // a load the view itself started
};

// What the view's navigation policy knows of the view.
struct NavigationPolicy {
    bool new_tabs = false;
    bool app_link = false;
    bool external_links_outside = false;
    std::optional<std::string> document_base;   // the prefix of the view's own site
    std::optional<std::string> current;         // the page shown now
    std::optional<std::string> inline_document; // the address of inline HTML the view shows
};

struct NavigationDecision {
    enum class Kind { Allow, Link, NewTab };
    Kind kind = Kind::Allow;
    bool background = false; // for NewTab
    friend bool operator==(const NavigationDecision &, const NavigationDecision &) = default;
};

// Allow, report as "webview:link" and cancel, or open as a new tab and cancel.
// The app is asked only about a user's link activations: the view's own loads,
// reloads and history steps are never cancelled on its behalf. The open-in-
// background flag is taken by a new tab.
NavigationDecision decide_navigation(const NavigationFacts &facts, const NavigationPolicy &policy,
                                     bool &open_background);

} // namespace zox_piece_webview
