/*
 * Decides when two menu items count as equal and which items a menu button shows when it is
 * clicked.
 */
#include "zox_spec/toolbar/menu_item.h"

namespace zox_spec {

bool operator==(const MenuItem &a, const MenuItem &b) {
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case MenuItem::Kind::Separator:
        return true;
    case MenuItem::Kind::Action:
        return a.action == b.action && a.enabled == b.enabled && a.id == b.id && a.title == b.title &&
               a.shortcut == b.shortcut && a.checked == b.checked && a.role == b.role && a.icon == b.icon;
    case MenuItem::Kind::Submenu:
        // Comparing children calls this operator again for each pair, so equality covers the whole
        // nested tree.
        return a.title == b.title && a.children == b.children && a.enabled == b.enabled &&
               a.bar_role == b.bar_role;
    }
    return false;
}

std::optional<std::vector<MenuItem>> resolve_button_menu(const MenuBuilder &builder, zox_geometry::Point at,
                                                         const std::function<bool()> &registered) {
    if (!builder)
        return std::nullopt;
    std::vector<MenuItem> items = (*builder)(at);
    // The builder may itself remove the menu, so registered() is asked only after it has run, and
    // not at all for an empty list.
    if (items.empty() || !registered())
        return std::nullopt;
    return items;
}

} // namespace zox_spec
