#pragma once
// The geometry a draw operation fills, strokes or clips to.
#include "zox_spec/shape/corner_radii.h"
#include "zox_spec/shape/path.h"

#include "zox_geometry/space/point.h"
#include "zox_geometry/space/rect.h"

#include <cstddef>
#include <variant>
#include <vector>

namespace zox_spec {

struct Shape {
    struct Rect {
        zox_geometry::Rect rect;
        bool operator==(const Rect &) const = default;
    };
    struct RoundedRect {
        double radius = 0.0;
        zox_geometry::Rect rect;
        bool operator==(const RoundedRect &) const = default;
    };
    // The ellipse inscribed in the rectangle.
    struct Ellipse {
        zox_geometry::Rect rect;
        bool operator==(const Ellipse &) const = default;
    };
    // An open arc of the circle inscribed in the rectangle, angles in degrees.
    struct Arc {
        double start = 0.0;
        double sweep = 0.0;
        zox_geometry::Rect rect;
        bool operator==(const Arc &) const = default;
    };
    struct Line {
        zox_geometry::Point from;
        zox_geometry::Point to;
        bool operator==(const Line &) const = default;
    };
    // Closed through the points in order.
    struct Polygon {
        std::vector<zox_geometry::Point> points;
        bool operator==(const Polygon &) const = default;
    };
    struct Path {
        zox_spec::Path path;
        bool operator==(const Path &) const = default;
    };
    using Variant = std::variant<Rect, RoundedRect, Ellipse, Arc, Line, Polygon, Path>;

    Variant shape;

    Shape() : shape(Rect{}) {}
    Shape(Rect s) : shape(std::move(s)) {}
    Shape(RoundedRect s) : shape(std::move(s)) {}
    Shape(Ellipse s) : shape(std::move(s)) {}
    Shape(Arc s) : shape(std::move(s)) {}
    Shape(Line s) : shape(std::move(s)) {}
    Shape(Polygon s) : shape(std::move(s)) {}
    Shape(Path s) : shape(std::move(s)) {}
    Shape(zox_spec::Path p) : shape(Path{std::move(p)}) {}

    static Shape rect(double x, double y, double w, double h) { return Rect{{x, y, w, h}}; }
    // The simplest shape for that rectangle with those radii: Rect, RoundedRect or Path.
    static Shape rounded_rect(const zox_geometry::Rect &rect, const CornerRadii &radii);

    // 0 Rect … 6 Path.
    std::size_t tag() const { return shape.index(); }
    template <class T> const T *as() const { return std::get_if<T>(&shape); }

    // The stored rectangle for the rectangle-based shapes (not normalised; an Arc
    // reports its whole rectangle); the box of the points otherwise.
    zox_geometry::Rect bounds() const;
    Shape translated(double dx, double dy) const;

    bool operator==(const Shape &) const = default;
};

} // namespace zox_spec
