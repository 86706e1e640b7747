/*
 * Compares a new menu tree with the installed one and carries action handlers over to the
 * installed ids. same_shape is the test and rebind_menu the step that relies on it: rebinding
 * pairs items purely by position, so it fits only trees that passed the test. An action id of 0
 * means the item has no action. The functions recurse through submenu children and keep no state
 * here; handlers move through rebind_action.
 */
#include "zox_core/menu/menu_shape.h"

#include "zox_core/menu/actions.h"

#include <algorithm>

namespace zox_core::menu {

using zox_spec::MenuItem;

void collect_action_ids(const std::vector<MenuItem> &items, std::vector<std::uint64_t> &out) {
    for (const MenuItem &item : items) {
        // A submenu contributes the ids below it, not an id of its own.
        if (item.kind == MenuItem::Kind::Submenu)
            collect_action_ids(item.children, out);
        else if (item.kind == MenuItem::Kind::Action && item.action != 0)
            out.push_back(item.action);
    }
}

std::vector<std::uint64_t> collect_action_ids(const std::vector<MenuItem> &items) {
    std::vector<std::uint64_t> out;
    collect_action_ids(items, out);
    return out;
}

void blank_ids(std::vector<MenuItem> &items) {
    for (MenuItem &item : items) {
        item.action = 0;
        blank_ids(item.children);
    }
}

MenuItem shape_of(const MenuItem &item) {
    // Works on a copy, so the caller's item keeps its ids.
    MenuItem copy = item;
    copy.action = 0;
    blank_ids(copy.children);
    return copy;
}

namespace {
// Expects lists of equal length, since b is indexed by a's size; same_shape checks the top level
// and the loop checks each submenu before descending. Blanked shapes hide a gained or lost action:
// ids 7 and 0 both blank to 0 but differ here, while 7 and 9 pass.
bool same_actions(const std::vector<MenuItem> &a, const std::vector<MenuItem> &b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if ((a[i].action != 0) != (b[i].action != 0))
            return false;
        if (a[i].kind == MenuItem::Kind::Submenu &&
            (a[i].children.size() != b[i].children.size() || !same_actions(a[i].children, b[i].children)))
            return false;
    }
    return true;
}
} // namespace

bool same_shape(const std::vector<MenuItem> &a, const std::vector<MenuItem> &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(shape_of(a[i]) == shape_of(b[i])))
            return false;
    return same_actions(a, b);
}

void rebind_menu(std::vector<MenuItem> &fresh, const std::vector<MenuItem> &installed) {
    std::size_t n = std::min(fresh.size(), installed.size());
    for (std::size_t i = 0; i < n; ++i) {
        MenuItem &f = fresh[i];
        const MenuItem &old = installed[i];
        if (f.kind == MenuItem::Kind::Submenu && old.kind == MenuItem::Kind::Submenu) {
            rebind_menu(f.children, old.children);
            continue;
        }
        if (f.action == old.action)
            continue;
        // Must run before the assignment below, which overwrites the new id. With fresh id 7 and
        // installed id 3 the handler moves from 7 to 3, then the item takes 3.
        if (f.action != 0 && old.action != 0)
            rebind_action(f.action, old.action);
        f.action = old.action;
    }
}

} // namespace zox_core::menu
