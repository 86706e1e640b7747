#pragma once
// Menu action ids and their handlers. One per-thread counter issues every
// action id of the thread (menu entries, toolbar slots and value handlers,
// status items, launcher shortcuts): 1 upwards, 1 again after the largest
// value; 0 means no action and is never issued.
#include "zox_core/menu/menu_group.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zox_core::menu {

std::uint64_t next_action_id();
std::uint64_t register_menu_action(ActionHandler handler);
std::uint64_t register_menu_action(std::function<void()> handler);
// Also removed when the current scope is disposed (kept when there is none).
std::uint64_t register_scoped_menu_action(ActionHandler handler);
void forget_action(std::uint64_t id);
void forget_actions(const std::vector<std::uint64_t> &ids);
// Forgets the ids no toolbar, status item, application or dock menu still uses.
void forget_unused_actions(const std::vector<std::uint64_t> &ids);
// Moves the handler of `from` onto `to` (both non-zero, different, `from` registered).
void rebind_action(std::uint64_t from, std::uint64_t to);
ActionHandler action_handler(std::uint64_t id);

// For tests of the wrap: the value the counter issues next.
void set_next_action_id_for_test(std::uint64_t next);

} // namespace zox_core::menu
