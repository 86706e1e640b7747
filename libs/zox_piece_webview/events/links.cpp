#include "zox_piece_webview/events/links.h"

#include <array>

namespace zox_piece_webview {

namespace {
std::string lower_scheme(std::string_view address) {
    const auto colon = address.find(':');
    std::string scheme(address.substr(0, colon == std::string_view::npos ? 0 : colon));
    for (char &c : scheme)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return scheme;
}
std::string_view before_fragment(std::string_view s) {
    return s.substr(0, s.find('#'));
}
} // namespace

bool engine_scheme(std::string_view address) {
    if (address.find(':') == std::string_view::npos)
        return true;
    const std::string scheme = lower_scheme(address);
    if (scheme.empty())
        return true;
    static constexpr std::array<std::string_view, 11> known = {
        "http",       "https",        "about",   "blob",        "data",  "file",
        "javascript", "zox-resource", "zox-tab", "view-source", "chrome"};
    for (std::string_view k : known)
        if (scheme == k)
            return true;
    return false;
}

bool external_document_link(std::string_view current, std::string_view target, bool link_activated,
                            bool new_window, bool sub_frame) {
    if (target.empty() || sub_frame || (!link_activated && !new_window) || target == "about:blank")
        return false;
    if (current.empty())
        return true;
    return before_fragment(current) != before_fragment(target);
}

std::pair<std::string, std::string> split_page(std::string_view address) {
    const auto cut = address.find_first_of("?#");
    if (cut == std::string_view::npos)
        return {std::string(address), {}};
    return {std::string(address.substr(0, cut)), std::string(address.substr(cut))};
}

bool system_openable(std::string_view address) {
    if (address.find(':') == std::string_view::npos)
        return false;
    const std::string scheme = lower_scheme(address);
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

NavigationDecision decide_navigation(const NavigationFacts &facts, const NavigationPolicy &policy,
                                     bool &open_background) {
    using Kind = NavigationDecision::Kind;
    if (facts.own || facts.history)
        return {};
    const bool modified = facts.link_activated && (facts.button == 2 || facts.command);
    if (policy.new_tabs && (facts.new_window || modified)) {
        bool background = modified && !facts.shift;
        if (open_background) {
            background = true;
            open_background = false;
        }
        return {Kind::NewTab, background};
    }
    if (policy.app_link && facts.link_activated)
        return {Kind::Link};
    // A link out of an inline document is the application's to follow.
    if (policy.inline_document && facts.link_activated)
        return facts.uri == "about:blank" ||
                       before_fragment(facts.uri) == before_fragment(*policy.inline_document)
                   ? NavigationDecision{}
                   : NavigationDecision{Kind::Link};
    if (!policy.document_base) {
        if (!engine_scheme(facts.uri))
            return {Kind::Link};
        if (policy.external_links_outside &&
            external_document_link(policy.current.value_or(""), facts.uri, facts.link_activated,
                                   facts.new_window, false))
            return {Kind::Link};
        return {};
    }
    if (facts.uri.starts_with(*policy.document_base) || facts.uri == "about:blank")
        return {};
    return {Kind::Link};
}

} // namespace zox_piece_webview
