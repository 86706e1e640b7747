#pragma once
// ShapePiece: one geometric shape filling its frame, optionally filled,
// stroked, rotated, scaled and offset, answering taps inside the shape and
// drags. It is a canvas: redrawn when an input, the palette or its size changes.
#include "zox_pieces/canvas/draw.h"
#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/shapes/corner.h"
#include "zox_pieces/sources/reactive.h"

#include "zox_spec/event/gesture.h"
#include "zox_spec/ink/paint.h"

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace zox_pieces {

using zox_spec::ink::UnitPoint;

struct ShapeKind {
    struct Rect {
        friend bool operator==(const Rect &, const Rect &) = default;
    };
    struct RoundedRect {
        Corner corner;
        friend bool operator==(const RoundedRect &, const RoundedRect &) = default;
    };
    struct Circle {
        friend bool operator==(const Circle &, const Circle &) = default;
    };
    struct Ellipse {
        friend bool operator==(const Ellipse &, const Ellipse &) = default;
    };
    struct Capsule {
        friend bool operator==(const Capsule &, const Capsule &) = default;
    };
    struct Arc {
        double start = 0.0; // degrees
        double sweep = 0.0;
        friend bool operator==(const Arc &, const Arc &) = default;
    };
    struct Line {
        UnitPoint from;
        UnitPoint to;
        friend bool operator==(const Line &, const Line &) = default;
    };
    struct Polygon {
        std::shared_ptr<const std::vector<UnitPoint>> points;
        friend bool operator==(const Polygon &a, const Polygon &b) {
            if (a.points == b.points)
                return true;
            return a.points && b.points && *a.points == *b.points;
        }
    };
    std::variant<Rect, RoundedRect, Circle, Ellipse, Capsule, Arc, Line, Polygon> kind;

    bool is_line_or_polygon() const { return kind.index() >= 6; }
    bool is_line() const { return kind.index() == 6; }
    // The geometry within the bounds.
    zox_spec::Shape geometry(zox_geometry::Rect bounds) const;
    // Edges inclusive; lines and arcs test the bounds rectangle.
    bool contains(zox_geometry::Rect bounds, zox_geometry::Point point) const;

    friend bool operator==(const ShapeKind &, const ShapeKind &) = default;
};

// A drag as the shape's callable sees it.
struct Drag {
    zox_geometry::Point location;
    zox_geometry::Point translation;
    zox_geometry::Point velocity; // points per second
    zox_spec::GesturePhase phase = zox_spec::GesturePhase::Began;
    double speed() const;
};

// Rotates (degrees) and scales about the rectangle's centre, then translates.
zox_geometry::Transform shape_transform(zox_geometry::Rect rect, double angle, double scale, double dx,
                                        double dy);

class ShapePiece : public Decoratable<ShapePiece> {
public:
    explicit ShapePiece(Reactive<ShapeKind> kind) : kind_(std::move(kind)) {}

    ShapePiece fill(Reactive<zox_spec::Paint> paint) &&;
    ShapePiece stroke(Reactive<zox_spec::Ink> ink, Reactive<double> width) &&;
    ShapePiece inset(Reactive<double> inset) &&;
    ShapePiece rotation(Reactive<double> degrees) &&;
    ShapePiece scale(Reactive<double> scale) &&;
    ShapePiece offset(Reactive<double> dx, Reactive<double> dy) &&;
    // The shape in a sub-rectangle of the piece's bounds.
    ShapePiece unit_frame(UnitPoint origin, UnitPoint size) &&;
    ShapePiece on_tap(std::function<void()> tap) &&;
    ShapePiece on_drag(std::function<void(const Drag &)> drag) &&;

    zox_core::RNode build(zox_core::BuildCx cx) &&;

    // The drawing step, tracked.
    void record(Draw &draw, zox_geometry::Rect bounds) const;
    // Whether a tap at the point (node coordinates) lands inside the shape.
    bool hit(zox_geometry::Size node_size, zox_geometry::Point point) const;

private:
    zox_geometry::Rect framed(zox_geometry::Rect bounds) const;

    Reactive<ShapeKind> kind_;
    std::optional<std::pair<UnitPoint, UnitPoint>> unit_frame_;
    std::optional<Reactive<zox_spec::Paint>> fill_;
    std::optional<std::pair<Reactive<zox_spec::Ink>, Reactive<double>>> stroke_;
    Reactive<double> inset_ = Reactive<double>(0.0);
    Reactive<double> rotation_ = Reactive<double>(0.0);
    Reactive<double> scale_ = Reactive<double>(1.0);
    Reactive<double> dx_ = Reactive<double>(0.0);
    Reactive<double> dy_ = Reactive<double>(0.0);
    std::function<void()> tap_;
    std::function<void(const Drag &)> drag_;
};

inline ShapePiece shape(Reactive<ShapeKind> kind) {
    return ShapePiece(std::move(kind));
}

} // namespace zox_pieces
