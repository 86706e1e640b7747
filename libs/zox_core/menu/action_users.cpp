// Toolbars, status items and menus share one action table: an id leaves it
// only once none of them uses it any more.
#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu_group.h"
#include "zox_core/status/status.h"
#include "zox_core/toolbar/toolbar.h"

#include <algorithm>

namespace zox_core::menu {

void forget_unused_actions(const std::vector<std::uint64_t> &ids) {
    if (ids.empty())
        return;
    std::vector<std::uint64_t> used = toolbar::ids_in_use();
    std::vector<std::uint64_t> shown = status::ids_in_use();
    used.insert(used.end(), shown.begin(), shown.end());
    Group &g = group();
    g.app_menu_ids.with([&](const auto &v) { used.insert(used.end(), v.begin(), v.end()); });
    g.dock_menu_ids.with([&](const auto &v) { used.insert(used.end(), v.begin(), v.end()); });
    for (std::uint64_t id : ids)
        if (std::find(used.begin(), used.end(), id) == used.end())
            forget_action(id);
}

} // namespace zox_core::menu
