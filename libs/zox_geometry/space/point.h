#pragma once
// A position in points.

namespace zox_geometry {

struct Point {
    double x = 0.0;
    double y = 0.0;

    bool operator==(const Point &) const = default;
};

} // namespace zox_geometry
