/*
 * Keeps the application and dock menus of the thread in step with the action table and the native
 * side. A new application menu is first completed with the window entries; if its shape matches
 * the installed one only handlers move, otherwise ids that fell out of use are forgotten and the
 * tree gets the new menu. A chosen entry comes back through dispatch_menu_action, which runs the
 * handler found for its id. After reset_menus the core's own ids have handlers again, while the
 * application has to set its menu anew.
 */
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

#include "zox_localization/locale/state.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace zox_core::menu {

using zox_spec::MenuItem;

void dispatch_menu_action(std::uint64_t action) {
    // Both the lookup and the warning below use the id the toolbar resolves the action to, which
    // may differ from the one passed in.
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

// Window ids that are not issued yet appear here as 0, so a caller has to leave zeros out of its
// comparison.
std::vector<std::uint64_t> builtin_action_ids() {
    std::vector<std::uint64_t> ids{windows::prefs_action(), windows::about_action(),
                                   windows::updates_action(), windows::new_window_action()};
    for (bool redo : {false, true})
        ids.push_back(app::registered_undo_action_id(redo));
    for (std::uint8_t op = 0; op < 4; ++op)
        ids.push_back(app::registered_edit_action_id(zox_spec::EditOp(op)));
    return ids;
}

namespace {

// The standard roles the composition fills in.
constexpr std::uint8_t kRoleAbout = 7;
// These codes must stay equal to About, Preferences and CheckForUpdates of ItemRole in menu_bar.h.
constexpr std::uint8_t kRolePreferences = 9;
constexpr std::uint8_t kRoleUpdates = 14;

// The first item of the role, submenus searched depth first.
MenuItem *first_with_role(std::vector<MenuItem> &items, std::uint8_t role) {
    // The result points into the given vectors, so it holds only until one of them on its path
    // grows or is destroyed.
    for (MenuItem &item : items) {
        if (item.kind == MenuItem::Kind::Action && item.role == role)
            return &item;
        if (item.kind == MenuItem::Kind::Submenu)
            if (MenuItem *found = first_with_role(item.children, role))
                return found;
    }
    return nullptr;
}

// Gives every unset item of the role the id; whether any item carries it afterwards.
bool fill_role(std::vector<MenuItem> &items, std::uint8_t role, std::uint64_t id) {
    bool carried = false;
    for (MenuItem &item : items) {
        if (item.kind == MenuItem::Kind::Action && item.role == role) {
            // An id the application set itself is left alone, and such an item does not count as
            // carrying the given one.
            if (item.action == 0)
                item.action = id;
            carried = carried || item.action == id;
        } else if (item.kind == MenuItem::Kind::Submenu) {
            // The recursive call stands left of the "||" so that later submenus are still filled
            // once an earlier item carries the id.
            carried = fill_role(item.children, role, id) || carried;
        }
    }
    return carried;
}

MenuItem standard_item(std::uint64_t id, std::uint8_t role) {
    MenuItem item = MenuItem::item("", id);
    item.role = role;
    return item;
}

} // namespace

// Composing a finished menu again adds nothing while the window ids stay the same, because the
// entries are found by role. reinstall_app_menu depends on this when it passes the stored model
// back in.
void compose_app_menu(std::vector<MenuItem> &items) {
    if (std::uint64_t prefs = windows::prefs_action(); prefs != 0) {
        // One item of the role is enough, even if the application gave it an action of its own;
        // then nothing is appended.
        if (MenuItem *found = first_with_role(items, kRolePreferences)) {
            if (found->action == 0)
                found->action = prefs;
        } else {
            auto first = std::find_if(items.begin(), items.end(),
                                      [](const MenuItem &m) { return m.kind == MenuItem::Kind::Submenu; });
            std::vector<MenuItem> &into = first != items.end() ? first->children : items;
            MenuItem item = standard_item(prefs, kRolePreferences);
            item.shortcut = zox_spec::Shortcut::primary_(",");
            into.push_back(MenuItem::separator());
            into.push_back(std::move(item));
        }
    }
    std::vector<MenuItem> built;
    // Entries are collected first and placed together, About before Check for Updates. An id of 0
    // means the window registry has not issued it, so no entry is made.
    for (auto [id, role] :
         {std::pair{windows::about_action(), kRoleAbout}, std::pair{windows::updates_action(), kRoleUpdates}})
        if (id != 0 && !fill_role(items, role, id))
            built.push_back(standard_item(id, role));
    if (built.empty())
        return;
    // Without a Help menu the built entries have nowhere to go.
    const std::string help = zox_localization::t("zox_help");
    auto menu = std::find_if(items.begin(), items.end(), [&](const MenuItem &m) {
        return m.kind == MenuItem::Kind::Submenu &&
               (m.bar_role == zox_spec::MenuBarRole::Help || m.title == help);
    });
    if (menu != items.end())
        menu->children.insert(menu->children.end(), built.begin(), built.end());
}

void set_app_menu(std::vector<MenuItem> items) {
    // Has to come before the shape comparison, since the installed model was composed too; a bare
    // menu would seem to differ from it.
    compose_app_menu(items);
    Group &g = group();
    std::vector<MenuItem> installed = app_menu_model();
    // With an equal shape the native menu goes on using the ids it was installed with, so
    // app_menu_ids stays untouched and the tree is not called.
    if (same_shape(installed, items)) {
        rebind_menu(items, installed);
        g.app_menu_model.with_mut([&](auto &m) { m = std::move(items); });
        return;
    }
    std::vector<std::uint64_t> fresh = collect_action_ids(items);
    std::vector<std::uint64_t> builtin = builtin_action_ids();
    std::vector<std::uint64_t> stale;
    // Stale ids are only gathered here and forgotten after the borrow ends. With old ids 5, 6 and
    // 2, new ids 6 and 9, and 2 built in, only 5 is stale and the list becomes 6 and 9.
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
    // Copied and not moved, because the tree still needs the items below.
    g.app_menu_model.with_mut([&](auto &m) { m = items; });
    with_tree([&](TreeOps &tree) { tree.set_app_menu(items); });
}

// Works on a copy of the model, since set_app_menu replaces the stored one. Window ids issued
// since the last installation are filled in on the way.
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
    // An empty menu is sent only when a non-empty one was shown before, to clear it. Once that is
    // done, further empty menus are not sent.
    if (menu.empty() && !g.dock_menu_shown)
        return;
    g.dock_menu_shown = !menu.empty();
    with_tree([&](TreeOps &tree) { tree.app().set_dock_menu(menu); });
}

void rebind_window_actions() {
    std::pair<std::uint64_t, std::function<void()>> reserved[] = {
        {windows::prefs_action(), [] { (void)windows::open_preferences(); }},
        {windows::about_action(), [] { (void)windows::open_about(); }},
        {windows::updates_action(), [] { (void)windows::check_for_updates(); }},
        {windows::new_window_action(), [] { (void)windows::open_new_window(); }},
    };
    // Iterates by reference so that each function can be moved out of the array. Ids not issued
    // yet are skipped, because 0 must not get a handler.
    for (auto &[id, run] : reserved) {
        if (id == 0)
            continue;
        auto handler = std::make_shared<const std::function<void()>>(std::move(run));
        group().actions.with_mut([&](auto &map) { map[id] = std::move(handler); });
    }
}

void reset_menus() {
    if (tls_gone())
        return;
    Group &g = group();
    std::unordered_map<std::uint64_t, ActionHandler> dropped;
    // Swapping empties the table at once and leaves the handlers to be destroyed outside the
    // borrow. The id counter runs on, so an entry built before the reset does not soon meet a new
    // handler under its old id.
    g.actions.with_mut([&](auto &map) { dropped.swap(map); });
    // Cleared here and not at the end of the function: destructors that forget ids could otherwise
    // remove the handlers that are bound again below.
    dropped.clear();
    g.app_menu_model.with_mut([](auto &m) { m.clear(); });
    g.app_menu_ids.with_mut([](auto &ids) { ids.clear(); });
    // The core's own ids outlive a remount; without their handlers Cut, Copy,
    // Paste, Undo, Redo and the launcher shortcuts would only log.
    app::rebind_edit_actions();
    shortcuts::rebind_shortcut_actions();
    rebind_window_actions();
}

} // namespace zox_core::menu
