#pragma once
// Builders that turn circular arcs and rounded rectangles into Bézier segments.
#include "zox_spec/shape/corner_radii.h"
#include "zox_spec/shape/path_seg.h"

#include "zox_geometry/space/rect.h"

#include <vector>

namespace zox_spec {

// CubicTo segments approximating the arc, no more than a quarter turn each; the
// caller first puts the pen at (cx + r·cos start, cy + r·sin start). Angles in
// degrees. Empty for a zero or non-finite sweep or a radius that is not positive.
std::vector<PathSeg> arc_cubics(double cx, double cy, double radius, double start_degrees,
                                double sweep_degrees);

// The closed, clockwise outline of the rectangle with those (fitted) corner radii.
std::vector<PathSeg> rounded_rect_segs(const zox_geometry::Rect &rect, const CornerRadii &radii);

} // namespace zox_spec
