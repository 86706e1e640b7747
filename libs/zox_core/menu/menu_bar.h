#pragma once
// The standard menu bar: the application's top-level menus put into the order
// of a platform's bar, with stock menus where the application has none.
#include "zox_spec/toolbar/menu_item.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zox_core::menu {

// File, Edit and View lead every bar; the style names the menus that close it.
enum class MenuBarStyle : std::uint8_t {
    Mac = 0,      // Window, Help; the system fills the Help menu
    Standard = 1, // Help
    Extended = 2, // the untitled application menu, Help
    Minimal = 3,  // Help
};

// The standard commands an item can stand for, by their codes.
enum class ItemRole : std::uint8_t {
    Cut = 0,
    Copy = 1,
    Paste = 2,
    SelectAll = 3,
    Undo = 4,
    Redo = 5,
    Delete = 6,
    About = 7,
    Quit = 8,
    Preferences = 9,
    Minimize = 10,
    Close = 11,
    FullScreen = 12,
    NewWindow = 13,
    CheckForUpdates = 14,
};

// An item with an empty title that the backend shows with its role's title.
zox_spec::MenuItem stock_item(ItemRole role, std::uint64_t action = 0);

// The localized title of a bar role; the untitled application menu has none.
std::optional<std::string> role_title(zox_spec::MenuBarRole role);
// The menu a bar shows for a role the application left out: Edit, View and
// Help; none for the others. Stock menus carry no bar role.
std::optional<zox_spec::MenuItem> stock(MenuBarStyle style, zox_spec::MenuBarRole role);
// Titles compare without "&" markers, surrounding white space and case (full
// case mapping, root locale: the titles are localized, the comparison is not).
bool menu_titles_match(std::string_view a, std::string_view b);

using TaggedMenus = std::vector<std::pair<zox_spec::MenuBarRole, zox_spec::MenuItem>>;
// Takes the menu of one slot: the first tagged with the role, else the first
// untagged one titled like it, else the stock menu.
std::optional<zox_spec::MenuItem> take_slot(zox_spec::MenuBarRole role, TaggedMenus &tagged,
                                            std::vector<zox_spec::MenuItem> &rest, MenuBarStyle style);
// The leading menus, the application's other entries in their order, the
// closing menus, then tagged menus no slot took (a role given twice, or one
// the style has no slot for).
std::vector<zox_spec::MenuItem> standard_menu_bar_for(MenuBarStyle style,
                                                      std::vector<zox_spec::MenuItem> menus);

} // namespace zox_core::menu
