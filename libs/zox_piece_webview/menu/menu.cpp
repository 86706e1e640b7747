/*
 * Decides which custom entries a page's context menu shows and builds the action a chosen entry
 * reports. plan_menu filters entries by kind and then by Hit::action, so an entry is listed only
 * when its address passes web_address. The action travels as JSON: to_json writes three keys,
 * parse_menu_action demands the same three, and event wraps the text for the application.
 */
#include "zox_piece_webview/menu/menu.h"
#include "zox_piece_webview/navigation/navigation.h"

#include <nlohmann/json.hpp>

namespace zox_piece_webview {

std::string to_json(const WebMenuAction &a) {
    const nlohmann::ordered_json j{{"id", a.id}, {"url", a.url}, {"document", a.document}};
    // The replace handler writes invalid UTF-8 as the replacement character; the default handler
    // would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<WebMenuAction> parse_menu_action(std::string_view text) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    // Parsing runs without exceptions, so malformed text gives a discarded value, which is no
    // object and is refused here too.
    if (!j.is_object())
        return std::nullopt;
    WebMenuAction a;
    for (auto [key, out] :
         {std::pair{"id", &a.id}, std::pair{"url", &a.url}, std::pair{"document", &a.document}}) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string())
            return std::nullopt;
        *out = it->get<std::string>();
    }
    return a;
}

std::optional<WebMenuAction> Hit::action(const WebMenuItem &entry) const {
    // Each kind other than a link takes the image address, downloads included.
    const std::string &address = entry.kind == kMenuLink ? link : image;
    if (!context_menu::web_address(address))
        return std::nullopt;
    return WebMenuAction{entry.id, address, document};
}

namespace context_menu {

bool web_address(std::string_view url) {
    const auto parsed = navigation::parse_url(url);
    if (!parsed || (parsed->scheme != "http" && parsed->scheme != "https") || parsed->host.empty())
        return false;
    if (parsed->has_user || parsed->has_password)
        return false;
    // The resource scheme's provider hosts ("p" and digits) are ours, not the web's.
    const std::string &h = parsed->host;
    // "p12" is refused as a provider host, while "p" alone and "p1.example" get past this check.
    if (h.size() > 1 && h[0] == 'p' && h.find_first_not_of("0123456789", 1) == std::string::npos)
        return false;
    return true;
}

zox_spec::Event event(const WebMenuAction &action) {
    return zox_spec::Event(zox_spec::Event::Custom{"webview:context-menu", to_json(action), -13});
}

} // namespace context_menu

MenuPlan plan_menu(const std::vector<WebMenuItem> &entries, const Hit &hit, bool link_item, bool image_item,
                   bool downloads_allowed, bool editable) {
    MenuPlan plan;
    // An entry of a kind takes the place of the engine's own item of that kind.
    for (const WebMenuItem &e : entries) {
        // The flags depend only on the kinds present, not on whether an entry fits this hit.
        plan.replace_link = plan.replace_link || e.kind == kMenuLink;
        plan.replace_image = plan.replace_image || e.kind == kMenuImage;
        plan.replace_download = plan.replace_download || e.kind == kMenuDownload;
    }
    if (editable)
        return plan;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const WebMenuItem &e = entries[i];
        const bool fits = e.kind == kMenuLink    ? link_item
                          : e.kind == kMenuImage ? image_item
                                                 : image_item && downloads_allowed;
        // Indexes refer to the caller's list, so that list must keep its order until an entry is
        // chosen.
        if (fits && hit.action(e))
            plan.entries.push_back(i);
    }
    return plan;
}

} // namespace zox_piece_webview
