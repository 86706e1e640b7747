#pragma once
// Menu actions: callbacks registered under ids the native menus report back.
// The application and dock menu models come with the menus themselves; until
// then installing the dock menu hands nothing to the toolkit.
#include "zox_core/menu/menu_state.h"

#include <cstdint>

namespace zox_core::menu {

// A new action id, never 0; the callback runs when the backend reports it.
std::uint64_t register_menu_action(MenuAction action);
void forget_action(std::uint64_t action);
// Runs the registered action inside a reactive batch; an unknown id is logged.
void dispatch_menu_action(std::uint64_t action);
// Hands the dock menu items and launcher shortcuts to the toolkit.
void install_dock_menu();
// Forgets all action handlers and the installed menu models.
void reset_menus();

} // namespace zox_core::menu
