#include "zox_core/menu/menu.h"

#include "zox_core/state/tls_root.h"

#include "zox_reactive/batch.h"

#include "zox_process/log/log.h"

#include <string>

namespace zox_core::menu {

std::uint64_t register_menu_action(MenuAction action) {
    State &state = *tls().menu;
    std::uint64_t id = ++state.last_id;
    state.actions.with_mut([&](auto &actions) { actions.insert_or_assign(id, std::move(action)); });
    return id;
}

void forget_action(std::uint64_t action) {
    MenuAction dropped;
    tls().menu->actions.with_mut([&](auto &actions) {
        if (auto found = actions.find(action); found != actions.end()) {
            dropped = std::move(found->second);
            actions.erase(found);
        }
    });
}

void dispatch_menu_action(std::uint64_t action) {
    // Taken out of the table first, so the action may register or forget others.
    MenuAction found = tls().menu->actions.with([&](const auto &actions) {
        auto it = actions.find(action);
        return it == actions.end() ? MenuAction{} : it->second;
    });
    if (found) {
        zox_reactive::batch([&] { (*found)(); });
        return;
    }
    ZOX_LOG_AT(zox_process::log::Level::Warn, "zox_core::menu",
               "menu action " + std::to_string(action) +
                   " has no handler — the build that registered it was disposed and whatever is still wired "
                   "to it (an app menu, a context menu, a nav-bar action) was not updated. The native side "
                   "needs the NEW id.");
}

void install_dock_menu() {}

void reset_menus() {
    std::unordered_map<std::uint64_t, MenuAction> dropped;
    tls().menu->actions.with_mut([&](auto &actions) { dropped.swap(actions); });
}

} // namespace zox_core::menu
