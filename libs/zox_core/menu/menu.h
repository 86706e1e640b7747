#pragma once
// Menu actions as the pump routes them. Until the menu registry lands no action
// has a handler, so every action is reported as such.
#include <cstdint>

namespace zox_core::menu {

// Runs the registered action inside a reactive batch; an unknown id is logged.
void dispatch_menu_action(std::uint64_t action);
// Forgets all action handlers and the installed menu models.
void reset_menus();

} // namespace zox_core::menu
