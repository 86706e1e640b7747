#pragma once
// An entry of a menu: an action item, a submenu or a separator.
#include "zox_spec/keys/shortcut.h"
#include "zox_spec/symbol/icon.h"

#include "zox_geometry/space/point.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zox_spec {

// Which standard menu of a menu bar a top-level submenu is.
enum class MenuBarRole : std::uint8_t { File = 0, Edit = 1, View = 2, Untitled = 3, Window = 4, Help = 5 };

struct MenuItem {
    enum class Kind : std::uint8_t { Action, Submenu, Separator };

    Kind kind = Kind::Action;
    std::uint64_t action = 0; // action items: the registered action id
    bool enabled = true;
    std::optional<std::string> id; // action items: the element id automation finds it by
    std::string title;
    std::optional<Shortcut> shortcut;
    std::optional<bool> checked;      // absent: the item has no check state
    std::optional<std::uint8_t> role; // a standard role the platform fills in
    std::optional<Icon> icon;
    std::vector<MenuItem> children;      // submenus
    std::optional<MenuBarRole> bar_role; // top-level submenus: the standard menu it stands for

    static MenuItem item(std::string title, std::uint64_t action) {
        MenuItem m;
        m.title = std::move(title);
        m.action = action;
        return m;
    }
    static MenuItem submenu(std::string title, std::vector<MenuItem> children,
                            std::optional<MenuBarRole> bar_role = std::nullopt) {
        MenuItem m;
        m.kind = Kind::Submenu;
        m.title = std::move(title);
        m.children = std::move(children);
        m.bar_role = bar_role;
        return m;
    }
    static MenuItem separator() {
        MenuItem m;
        m.kind = Kind::Separator;
        return m;
    }

    // Separators are all equal; items and submenus compare the fields they use, in order.
    friend bool operator==(const MenuItem &a, const MenuItem &b);
};

// Builds a context or button menu for the point that was clicked.
using MenuBuilder = std::shared_ptr<const std::function<std::vector<MenuItem>(zox_geometry::Point)>>;

// The items a menu button pops: nothing when the builder gives none, or when the
// button lost its menu while the builder ran (`registered` is asked afterwards).
std::optional<std::vector<MenuItem>> resolve_button_menu(const MenuBuilder &builder, zox_geometry::Point at,
                                                         const std::function<bool()> &registered);

} // namespace zox_spec
