#pragma once
// Per-node hints a parent layout reads: grow factors, grid facts and the flags
// that make a node a spacer or a transparent group.
#include <cstdint>

namespace zox_core::layout {

struct LayoutHints {
    double weight = 0.0; // 0 or less counts as 1
    std::uint16_t grid_span = 0;
    std::uint8_t grid_alignment = 255;
    std::uint8_t grid_row_alignment = 255;
    bool grid_row = false;
    bool keeps_cell = false;
    bool grow_horizontal = false;
    bool grow_vertical = false;
    bool deferred = false;
    bool spacer = false;
    bool transparent = false;
    bool bare_cell = false;

    // An empty transparent group: a stack lays it out as nothing.
    static constexpr LayoutHints empty_group() {
        LayoutHints h;
        h.transparent = true;
        return h;
    }

    friend bool operator==(const LayoutHints &, const LayoutHints &) = default;
};

} // namespace zox_core::layout
