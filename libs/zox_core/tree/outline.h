#pragma once
// The outline module: its data source over a driver, and the free functions
// other subsystems use (each one tree access, then the access's pump and
// deferred jobs).
#include "zox_core/tree/outline_driver.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/toolkit/list_source.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zox_core::outline {

// Called by the tree while it installs an outline.
zox_spec::TreeSource make_source(RNode node, SharedTreeDriver driver);

void install_tree(RNode node, SharedTreeDriver driver);
SharedTreeDriver tree_driver(RNode node);
void tree_reload(RNode node);
void tree_reveal(RNode node, std::uint64_t row);
void tree_set_expanded(RNode node, std::uint64_t row, bool expanded);
void tree_set_selected(RNode node, const std::vector<std::uint64_t> &rows);

// Depth first, children only under rows that are expandable and expanded.
std::vector<std::pair<std::uint64_t, std::uint16_t>> tree_visible_rows(const TreeDriver &driver);

// "no tree at this node", "tree is not movable" or "move denied by the guard".
std::expected<void, std::string> tree_try_move(RNode node, std::uint64_t row,
                                               std::optional<std::uint64_t> parent,
                                               std::optional<std::size_t> index);

} // namespace zox_core::outline
