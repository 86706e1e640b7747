#pragma once
// What the list and outline halves of the tree share about bound cells: the
// kind of their hosts, how a cell is found by its native key, the width it is
// laid out at, and how a patch reaches the native list or outline.
#include "zox_core/tree/tree.h"

#include <any>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zox_core {

// List and outline cells alike; a separator anchor finds its cell by it.
inline constexpr std::string_view kCellHostKind = "zox.list_cell";

// The cell bound to native cell `key` of the list or outline `owner`; null when either is gone.
template <class States>
auto find_bound_cell(States &states, RNode owner, std::uintptr_t key)
    -> decltype(&states.begin()->second.cells.begin()->second) {
    auto state = states.find(owner);
    if (state == states.end())
        return nullptr;
    auto bound = state->second.cells.find(key);
    return bound == state->second.cells.end() ? nullptr : &bound->second;
}

// The width the native view gave the cell, else its owner's frame width, else the first window's.
inline std::optional<double> cell_layout_width(const Tree &tree, RNode owner, std::optional<double> given) {
    if (given)
        return given;
    if (const NodeData *n = tree.node(owner); n && n->layout.frame)
        return n->layout.frame->width;
    if (!tree.window_roots().empty())
        return tree.window_roots().front().width;
    return std::nullopt;
}

// Sends the patch to the owner's native view, if it has one.
inline void send_patch(zox_spec::Toolkit &toolkit, const NodeData *owner, std::string_view kind,
                       const std::any &patch) {
    if (owner && owner->view)
        toolkit.update(*owner->view, kind, patch, std::nullopt);
}

} // namespace zox_core
