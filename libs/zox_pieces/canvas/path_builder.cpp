/*
 * Collects path segments in a vector through chained calls. Each call appends to the expiring
 * builder and returns it by move, so a chain must go on from the returned value, not from the old
 * variable. circle and smooth_polyline work out their own cubic control points, while arc_to and
 * rounded_rect append the segments that the shape helpers return.
 */
#include "zox_pieces/canvas/path_builder.h"

#include "zox_spec/shape/curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zox_pieces {

using zox_spec::PathSeg;

PathBuilder PathBuilder::move_to(double x, double y) && {
    segments_.push_back(PathSeg::MoveTo{{x, y}});
    return std::move(*this);
}
PathBuilder PathBuilder::line_to(double x, double y) && {
    segments_.push_back(PathSeg::LineTo{{x, y}});
    return std::move(*this);
}
PathBuilder PathBuilder::quad_to(double cx, double cy, double x, double y) && {
    segments_.push_back(PathSeg::QuadTo{{cx, cy}, {x, y}});
    return std::move(*this);
}
PathBuilder PathBuilder::cubic_to(double c1x, double c1y, double c2x, double c2y, double x, double y) && {
    segments_.push_back(PathSeg::CubicTo{{c1x, c1y}, {c2x, c2y}, {x, y}});
    return std::move(*this);
}
PathBuilder PathBuilder::close() && {
    segments_.push_back(PathSeg::Close{});
    return std::move(*this);
}

PathBuilder PathBuilder::circle(double cx, double cy, double r) && {
    // Distance of the control points from the ends of each quarter, which makes a cubic follow a
    // circle closely. With r = 10 it is about 5.52, so the first quarter leaves (cx + 10, cy)
    // towards (cx + 10, cy + 5.52).
    const double h = r * 0.5522847498;
    return std::move(*this)
        .move_to(cx + r, cy)
        .cubic_to(cx + r, cy + h, cx + h, cy + r, cx, cy + r)
        .cubic_to(cx - h, cy + r, cx - r, cy + h, cx - r, cy)
        .cubic_to(cx - r, cy - h, cx - h, cy - r, cx, cy - r)
        .cubic_to(cx + h, cy - r, cx + r, cy - h, cx + r, cy)
        .close();
}

PathBuilder PathBuilder::arc_to(double cx, double cy, double r, double start, double end) && {
    double a = start * std::numbers::pi / 180.0;
    zox_geometry::Point from{cx + r * std::cos(a), cy + r * std::sin(a)};
    // After a Close the previous contour is complete, so the arc begins a new one with MoveTo
    // rather than being tied to it by a line.
    bool joins = !segments_.empty() && !std::holds_alternative<PathSeg::Close>(segments_.back().seg);
    if (joins)
        segments_.push_back(PathSeg::LineTo{from});
    else
        segments_.push_back(PathSeg::MoveTo{from});
    // The helper takes a sweep, not an end angle: start 90 and end 45 pass -45.
    std::vector<PathSeg> arc = zox_spec::arc_cubics(cx, cy, r, start, end - start);
    segments_.insert(segments_.end(), arc.begin(), arc.end());
    return std::move(*this);
}

PathBuilder PathBuilder::rounded_rect(zox_geometry::Rect rect, zox_spec::CornerRadii radii) && {
    std::vector<PathSeg> segs = zox_spec::rounded_rect_segs(rect, radii);
    segments_.insert(segments_.end(), segs.begin(), segs.end());
    return std::move(*this);
}

PathBuilder PathBuilder::smooth_polyline(const std::vector<zox_geometry::Point> &points, double tension) && {
    // Guards points[0] and the n - 1 below. A single point yields just a MoveTo.
    if (points.empty())
        return std::move(*this);
    segments_.push_back(PathSeg::MoveTo{points[0]});
    const std::size_t n = points.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // At the ends the missing neighbour is replaced by the end point itself, so the index
        // never leaves the vector.
        zox_geometry::Point p0 = points[i == 0 ? 0 : i - 1];
        zox_geometry::Point p1 = points[i];
        zox_geometry::Point p2 = points[i + 1];
        zox_geometry::Point p3 = points[std::min(i + 2, n - 1)];
        double k = tension / 6.0;
        // Each control point follows the line between the neighbours on either side. For (0, 0),
        // (10, 0), (20, 10) and tension 1, the first segment has control points (1.67, 0) and
        // (6.67, -1.67). Tension 0 puts them on the end points, which gives straight lines.
        segments_.push_back(PathSeg::CubicTo{{p1.x + (p2.x - p0.x) * k, p1.y + (p2.y - p0.y) * k},
                                             {p2.x - (p3.x - p1.x) * k, p2.y - (p3.y - p1.y) * k},
                                             p2});
    }
    return std::move(*this);
}

} // namespace zox_pieces
