#pragma once
// Where a row dragged in the navigation sidebar may land: inside its own group
// (reorder) or in any group (regroup). Pure computations over the sidebar's rows.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zox_spec::nav_drag {

using ItemKey = std::uintptr_t;

// A group header, or an item carrying its key.
struct Row {
    bool header = false;
    ItemKey item = 0;

    static Row group_header() { return {true, 0}; }
    static Row item_row(ItemKey key) { return {false, key}; }
};

// Per-item flags indexed by item key; bit 0 means the item may be moved.
using Flags = std::span<const std::uint8_t>;

struct ReorderGap {
    ItemKey dragged = 0;
    std::size_t gap = 0;                // clamped into the dragged item's movable run
    std::optional<ItemKey> destination; // the item now at the destination row, when it moved
    bool side = false;                  // the given side, or true when the gap was clamped

    friend bool operator==(const ReorderGap &, const ReorderGap &) = default;
};

struct RegroupGap {
    ItemKey dragged = 0;
    ItemKey group_first = 0; // first item of the target group
    std::size_t gap = 0;
    std::optional<ItemKey> following; // the item at the gap; none for a move in place or at the group's end
    bool side = false;                // the given side, or true when the gap was moved

    friend bool operator==(const RegroupGap &, const RegroupGap &) = default;
};

std::optional<ReorderGap> reorder_gap(std::span<const Row> rows, Flags flags, std::size_t dragged,
                                      std::size_t proposed_gap, bool side);

// `pinned` marks items that may not move within their own group.
std::optional<RegroupGap> regroup_gap(std::span<const Row> rows, Flags flags, Flags pinned,
                                      std::size_t dragged, std::size_t proposed_gap, bool side);

} // namespace zox_spec::nav_drag
