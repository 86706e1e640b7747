#pragma once
// A vector path: segments and the fill rule.
#include "zox_spec/shape/path_seg.h"

#include "zox_geometry/space/rect.h"

#include <vector>

namespace zox_spec {

struct Path {
    std::vector<PathSeg> segments; // empty: draws nothing
    bool even_odd = false;         // false: non-zero winding

    // The box of every point the segments hold (the control polygon's box).
    zox_geometry::Rect bounds() const;

    bool empty() const { return segments.empty(); }

    bool operator==(const Path &) const = default;
};

} // namespace zox_spec
