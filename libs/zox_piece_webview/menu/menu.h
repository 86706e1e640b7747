#pragma once
// The page's native context-menu entries: what was under the pointer, which
// entries fit it, and the action an entry reports when chosen.
#include "zox_spec/event/event.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_piece_webview {

// Target kinds of an entry.
inline constexpr std::uint8_t kMenuLink = 0;
inline constexpr std::uint8_t kMenuImage = 1;
inline constexpr std::uint8_t kMenuDownload = 2; // this and above: downloads the image

struct WebMenuItem {
    std::string id;
    std::string title;
    std::uint8_t code = 0; // carried with the entry, not read here
    std::uint8_t kind = kMenuLink;
    friend bool operator==(const WebMenuItem &, const WebMenuItem &) = default;
};

struct WebMenuAction {
    std::string id;
    std::string url;
    std::string document;
    friend bool operator==(const WebMenuAction &, const WebMenuAction &) = default;
};
std::string to_json(const WebMenuAction &action);
std::optional<WebMenuAction> parse_menu_action(std::string_view text);

// What the pointer was over: the page, and the link and image there ("" when none).
struct Hit {
    std::string document;
    std::string link;
    std::string image;
    // The entry's action when its link or image address may be offered.
    std::optional<WebMenuAction> action(const WebMenuItem &entry) const;
};

namespace context_menu {
// A public web address: http or https with a host that is none of the local
// resource hosts, and no user name or password.
bool web_address(std::string_view url);
zox_spec::Event event(const WebMenuAction &action);
} // namespace context_menu

// Which entries a menu shows and which of the engine's own items they replace.
struct MenuPlan {
    std::vector<std::size_t> entries; // indexes of the shown entries, in order
    bool replace_link = false;        // the engine's open-link-in-new-window item
    bool replace_image = false;       // its open-image item
    bool replace_download = false;    // its download-image item
};
// The menu's stock items tell what was hit; an editable hit offers nothing.
MenuPlan plan_menu(const std::vector<WebMenuItem> &entries, const Hit &hit, bool link_item, bool image_item,
                   bool downloads_allowed, bool editable);

} // namespace zox_piece_webview
