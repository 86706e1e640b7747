#include "zox_core/menu/menu.h"

#include "zox_core/app/app.h"
#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu_shape.h"
#include "zox_core/shortcuts/shortcuts.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/windows/windows.h"

#include "zox_reactive/batch.h"

#include "zox_process/log/log.h"

#include <algorithm>
#include <string>

namespace zox_core::menu {

using zox_spec::MenuItem;

void dispatch_menu_action(std::uint64_t action) {
    std::uint64_t id = toolbar::resolve_slot(action);
    ActionHandler handler = action_handler(id);
    if (handler) {
        zox_reactive::batch([&] { (*handler)(); });
        return;
    }
    ZOX_LOG_AT(zox_process::log::Level::Warn, "zox_core::menu",
               "menu action " + std::to_string(id) +
                   " has no handler — the build that registered it was disposed and whatever is still wired "
                   "to it (an app menu, a context menu, a nav-bar action) was not updated. The native side "
                   "needs the NEW id.");
}

bool has_app_menu() {
    return group().app_menu_model.with([](const auto &m) { return !m.empty(); });
}
bool app_menu_installed() {
    return has_app_menu();
}
std::vector<MenuItem> app_menu_model() {
    return group().app_menu_model.with([](const auto &m) { return m; });
}

std::vector<std::uint64_t> builtin_action_ids() {
    std::vector<std::uint64_t> ids{windows::prefs_action(), windows::about_action(),
                                   windows::updates_action(), windows::new_window_action()};
    for (bool redo : {false, true})
        ids.push_back(app::registered_undo_action_id(redo));
    for (std::uint8_t op = 0; op < 4; ++op)
        ids.push_back(app::registered_edit_action_id(zox_spec::EditOp(op)));
    return ids;
}

void set_app_menu(std::vector<MenuItem> items) {
    // The standard Settings, About and Updates entries join through the window
    // registry's ids; with none issued the composed menu is the given one.
    Group &g = group();
    std::vector<MenuItem> installed = app_menu_model();
    if (same_shape(installed, items)) {
        rebind_menu(items, installed);
        g.app_menu_model.with_mut([&](auto &m) { m = std::move(items); });
        return;
    }
    std::vector<std::uint64_t> fresh = collect_action_ids(items);
    std::vector<std::uint64_t> builtin = builtin_action_ids();
    std::vector<std::uint64_t> stale;
    g.app_menu_ids.with_mut([&](std::vector<std::uint64_t> &ids) {
        for (std::uint64_t id : ids) {
            bool kept = std::find(fresh.begin(), fresh.end(), id) != fresh.end() ||
                        (id != 0 && std::find(builtin.begin(), builtin.end(), id) != builtin.end());
            if (!kept)
                stale.push_back(id);
        }
        ids = fresh;
    });
    forget_actions(stale);
    g.app_menu_model.with_mut([&](auto &m) { m = items; });
    with_tree([&](TreeOps &tree) { tree.set_app_menu(items); });
}

void reinstall_app_menu() {
    std::vector<MenuItem> model = app_menu_model();
    if (!model.empty())
        set_app_menu(std::move(model));
}

void set_dock_menu(std::vector<MenuItem> items) {
    Group &g = group();
    std::vector<std::uint64_t> fresh = collect_action_ids(items);
    std::vector<std::uint64_t> stale;
    g.dock_menu_ids.with_mut([&](std::vector<std::uint64_t> &ids) {
        for (std::uint64_t id : ids)
            if (std::find(fresh.begin(), fresh.end(), id) == fresh.end())
                stale.push_back(id);
        ids = fresh;
    });
    forget_actions(stale);
    g.dock_menu_model.with_mut([&](auto &m) { m = std::move(items); });
    install_dock_menu();
}

void install_dock_menu() {
    Group &g = group();
    std::vector<MenuItem> menu = shortcuts::shortcut_menu_items();
    std::vector<MenuItem> dock = g.dock_menu_model.with([](const auto &m) { return m; });
    if (!menu.empty() && !dock.empty())
        menu.push_back(MenuItem::separator());
    menu.insert(menu.end(), dock.begin(), dock.end());
    if (menu.empty() && !g.dock_menu_shown)
        return;
    g.dock_menu_shown = !menu.empty();
    with_tree([&](TreeOps &tree) { tree.set_dock_menu(menu); });
}

void reset_menus() {
    if (tls_gone())
        return;
    Group &g = group();
    std::unordered_map<std::uint64_t, ActionHandler> dropped;
    g.actions.with_mut([&](auto &map) { dropped.swap(map); });
    dropped.clear();
    g.app_menu_model.with_mut([](auto &m) { m.clear(); });
    g.app_menu_ids.with_mut([](auto &ids) { ids.clear(); });
    // The core's own ids outlive a remount; without their handlers Cut, Copy,
    // Paste, Undo, Redo and the launcher shortcuts would only log.
    app::rebind_edit_actions();
    shortcuts::rebind_shortcut_actions();
}

} // namespace zox_core::menu
