#pragma once
// A rectangle in points; the origin is its top-left corner and y grows downward.

namespace zox_geometry {

struct Rect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    bool operator==(const Rect &) const = default;
};

} // namespace zox_geometry
