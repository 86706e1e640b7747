#pragma once
// The menu shape test: whether a new application menu can keep the native
// menu already installed, rebinding handlers onto its ids.
#include "zox_spec/toolbar/menu_item.h"

#include <cstdint>
#include <vector>

namespace zox_core::menu {

// Appends the ids of action items (non-zero only), depth first in menu order.
void collect_action_ids(const std::vector<zox_spec::MenuItem> &items, std::vector<std::uint64_t> &out);
std::vector<std::uint64_t> collect_action_ids(const std::vector<zox_spec::MenuItem> &items);
// Zeroes the action ids of the items and their submenus.
void blank_ids(std::vector<zox_spec::MenuItem> &items);
// A copy of the item with every action id blanked.
zox_spec::MenuItem shape_of(const zox_spec::MenuItem &item);
// Equal lengths, pairwise equal shapes, and an action at the same positions:
// an item that gains or loses its action is a change of shape, so rebinding
// only ever pairs two real ids.
bool same_shape(const std::vector<zox_spec::MenuItem> &a, const std::vector<zox_spec::MenuItem> &b);
// Moves the handlers of the new ids onto the installed ones, position by
// position, and gives the new items the installed ids.
void rebind_menu(std::vector<zox_spec::MenuItem> &fresh, const std::vector<zox_spec::MenuItem> &installed);

} // namespace zox_core::menu
