#pragma once
// Builds Path values segment by segment; every operation consumes the builder.
#include "zox_spec/shape/corner_radii.h"
#include "zox_spec/shape/path.h"

#include "zox_geometry/space/point.h"
#include "zox_geometry/space/rect.h"

#include <vector>

namespace zox_pieces {

class PathBuilder {
public:
    PathBuilder move_to(double x, double y) &&;
    PathBuilder line_to(double x, double y) &&;
    PathBuilder quad_to(double cx, double cy, double x, double y) &&;
    PathBuilder cubic_to(double c1x, double c1y, double c2x, double c2y, double x, double y) &&;
    PathBuilder close() &&;
    // MoveTo (cx + r, cy), four quarter arcs, Close.
    PathBuilder circle(double cx, double cy, double r) &&;
    // Angles in degrees; joined to the path with a line unless it is empty or closed.
    PathBuilder arc_to(double cx, double cy, double r, double start, double end) &&;
    PathBuilder rounded_rect(zox_geometry::Rect rect, zox_spec::CornerRadii radii) &&;
    // A Catmull-Rom curve through the points.
    PathBuilder smooth_polyline(const std::vector<zox_geometry::Point> &points, double tension) &&;

    zox_spec::Path build() && { return zox_spec::Path{std::move(segments_), false}; }
    const std::vector<zox_spec::PathSeg> &segments() const { return segments_; }

private:
    std::vector<zox_spec::PathSeg> segments_;
};

} // namespace zox_pieces
