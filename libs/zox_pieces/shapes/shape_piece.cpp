/*
 * Draws one shape into a canvas and tests taps against the same placement. build moves the piece
 * into shared storage held by the drawing callback and the event handlers. record and hit both
 * frame the bounds, inset them and use shape_transform; hit applies it backwards, taking the tap
 * into the shape's own coordinates for ShapeKind::contains. A change to these steps in one has to
 * be matched in the other, or taps stop agreeing with the drawing. record's reads are tracked for
 * redrawing, hit's are not.
 */
#include "zox_pieces/shapes/shape_piece.h"

#include "zox_pieces/canvas/canvas.h"

#include "zox_core/gesture/gesture.h"
#include "zox_core/tree/tree_access.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zox_pieces {

using namespace zox_core;
using zox_geometry::Point;
using zox_geometry::Rect;
using GRect = zox_geometry::Rect;
using zox_spec::Shape;

namespace {
Point map(UnitPoint u, Rect r) {
    return {r.x + u.x * r.width, r.y + u.y * r.height};
}
bool in_rect(Rect r, Point p) {
    return r.x <= p.x && p.x <= r.x + r.width && r.y <= p.y && p.y <= r.y + r.height;
}
Rect inset_by(Rect r, double by) {
    // Sizes stop at 0: an inset of 10 turns 100 × 15 into 80 × 0, which record then skips for
    // closed shapes.
    return {r.x + by, r.y + by, std::max(r.width - 2 * by, 0.0), std::max(r.height - 2 * by, 0.0)};
}
bool is_identity(const zox_geometry::Transform &t) {
    return t.m11 == 1 && t.m12 == 0 && t.m21 == 0 && t.m22 == 1 && t.tx == 0 && t.ty == 0;
}
} // namespace

// Inside ShapeKind the name Rect means the nested kind, hence GRect for the geometry type. A new
// kind needs a branch before the final else, which takes whatever is left as a polygon; its place
// in the variant matters too, as is_line and is_line_or_polygon go by index.
Shape ShapeKind::geometry(GRect b) const {
    double m = std::min(b.width, b.height);
    return std::visit(
        [&](const auto &k) -> Shape {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, Rect>)
                return Shape::Rect{b};
            else if constexpr (std::is_same_v<K, RoundedRect>)
                return Shape::RoundedRect{k.corner.points(b.width, b.height), b};
            else if constexpr (std::is_same_v<K, Circle>)
                return Shape::Ellipse{{b.x + (b.width - m) / 2, b.y + (b.height - m) / 2, m, m}};
            else if constexpr (std::is_same_v<K, Ellipse>)
                return Shape::Ellipse{b};
            else if constexpr (std::is_same_v<K, Capsule>)
                return Shape::RoundedRect{m / 2, b};
            else if constexpr (std::is_same_v<K, Arc>)
                return Shape::Arc{k.start, k.sweep, b};
            else if constexpr (std::is_same_v<K, Line>)
                return Shape::Line{map(k.from, b), map(k.to, b)};
            else {
                std::vector<Point> points;
                // Null points give an empty polygon, which contains no point.
                if (k.points)
                    for (UnitPoint u : *k.points)
                        points.push_back(map(u, b));
                return Shape::Polygon{std::move(points)};
            }
        },
        kind);
}

bool ShapeKind::contains(GRect bounds, Point p) const {
    Shape g = geometry(bounds);
    if (const auto *r = g.as<Shape::Rect>())
        return in_rect(r->rect, p);
    if (const auto *r = g.as<Shape::RoundedRect>())
        return in_rect(r->rect, p);
    if (const auto *e = g.as<Shape::Ellipse>()) {
        GRect r = e->rect;
        // Guards the divisions below, which scale the ellipse to a unit circle. For 100 × 60 at
        // the origin, (80, 45) becomes (0.6, 0.5), and 0.36 + 0.25 is within 1.
        if (r.width <= 0 || r.height <= 0)
            return false;
        double nx = (p.x - (r.x + r.width / 2)) / (r.width / 2);
        double ny = (p.y - (r.y + r.height / 2)) / (r.height / 2);
        return nx * nx + ny * ny <= 1;
    }
    if (const auto *poly = g.as<Shape::Polygon>()) {
        const std::vector<Point> &pts = poly->points;
        if (pts.size() < 3)
            return false;
        bool inside = false;
        // Even-odd test: each edge crossed by a ray running right from p flips the result. j
        // trails i and starts at the last point, so the closing edge is counted.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            // The y comparison comes first because it rules out horizontal edges, whose height
            // would be a zero divisor.
            if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
                p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                inside = !inside;
        }
        return inside;
    }
    return in_rect(bounds, p); // lines and arcs
}

double Drag::speed() const {
    return std::hypot(velocity.x, velocity.y);
}

// Subtracting the transformed centre keeps it fixed before the offset is added. For a 100 × 100
// rect at the origin turned by 90 degrees, (tx, ty) is (100, 0): the centre (50, 50) stays put and
// (100, 50) goes to (50, 100).
zox_geometry::Transform shape_transform(Rect rect, double angle, double scale, double dx, double dy) {
    double theta = angle * std::numbers::pi / 180.0;
    double c = std::cos(theta) * scale, s = std::sin(theta) * scale;
    zox_geometry::Transform t;
    t.m11 = c;
    t.m12 = s;
    t.m21 = -s;
    t.m22 = c;
    double cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
    // (tx, ty) = centre + offset − M·centre, with M applied as x' = a·x + c·y, y' = b·x + d·y.
    t.tx = cx + dx - (t.m11 * cx + t.m21 * cy);
    t.ty = cy + dy - (t.m12 * cx + t.m22 * cy);
    return t;
}

// The setters take an rvalue, change it in place and move it on, so a named piece has to be passed
// with std::move and then left alone.
ShapePiece ShapePiece::fill(Reactive<zox_spec::Paint> paint) && {
    fill_ = std::move(paint);
    return std::move(*this);
}
ShapePiece ShapePiece::stroke(Reactive<zox_spec::Ink> ink, Reactive<double> width) && {
    stroke_.emplace(std::move(ink), std::move(width));
    return std::move(*this);
}
ShapePiece ShapePiece::inset(Reactive<double> inset) && {
    inset_ = std::move(inset);
    return std::move(*this);
}
ShapePiece ShapePiece::rotation(Reactive<double> degrees) && {
    rotation_ = std::move(degrees);
    return std::move(*this);
}
ShapePiece ShapePiece::scale(Reactive<double> scale) && {
    scale_ = std::move(scale);
    return std::move(*this);
}
ShapePiece ShapePiece::offset(Reactive<double> dx, Reactive<double> dy) && {
    dx_ = std::move(dx);
    dy_ = std::move(dy);
    return std::move(*this);
}
ShapePiece ShapePiece::unit_frame(UnitPoint origin, UnitPoint size) && {
    unit_frame_.emplace(origin, size);
    return std::move(*this);
}
ShapePiece ShapePiece::on_tap(std::function<void()> tap) && {
    tap_ = std::move(tap);
    return std::move(*this);
}
ShapePiece ShapePiece::on_drag(std::function<void(const Drag &)> drag) && {
    drag_ = std::move(drag);
    return std::move(*this);
}

Rect ShapePiece::framed(Rect b) const {
    if (!unit_frame_)
        return b;
    auto [origin, size] = *unit_frame_;
    // Bounds of 200 × 100 with origin (0.25, 0.5) and size (0.5, 0.5) give a 100 × 50 box, 50 in
    // from the left and top.
    return {b.x + b.width * origin.x, b.y + b.height * origin.y, b.width * size.x, b.height * size.y};
}

void ShapePiece::record(Draw &draw, Rect bounds) const {
    Rect b = framed(bounds);
    ShapeKind kind = kind_.get();
    double inset = inset_.get();
    std::optional<double> stroke_width = stroke_ ? std::optional(stroke_->second.get()) : std::nullopt;
    // A stroke is centred on the path, so half its width is added to keep it within the inset: an
    // inset of 2 and a width of 6 put the path at 5 and the stroke from 2 to 8. Lines and polygons
    // keep the plain inset.
    if (stroke_width && !kind.is_line_or_polygon())
        inset += *stroke_width / 2;
    Rect r = inset_by(b, inset);
    // Lines and polygons go on, since a level line is still visible in a frame of no height.
    if (!kind.is_line_or_polygon() && (r.width <= 0 || r.height <= 0))
        return;
    Shape geometry = kind.geometry(r);
    zox_geometry::Transform t = shape_transform(r, rotation_.get(), scale_.get(), dx_.get(), dy_.get());
    bool transformed = !is_identity(t);
    if (transformed) {
        draw.save();
        draw.concat(t);
    }
    if (fill_ && !kind.is_line())
        draw.fill(geometry, fill_->get());
    if (stroke_)
        draw.stroke(geometry, stroke_->first.get(), *stroke_width);
    if (transformed)
        draw.restore();
}

bool ShapePiece::hit(zox_geometry::Size node_size, Point p) const {
    return zox_reactive::untrack([&] {
        // Half the stroke width is left out here, so the area tested reaches the stroke's outer
        // edge.
        Rect r = inset_by(framed({0, 0, node_size.width, node_size.height}), inset_.get());
        zox_geometry::Transform t = shape_transform(r, rotation_.get(), scale_.get(), dx_.get(), dy_.get());
        double det = t.m11 * t.m22 - t.m12 * t.m21;
        Point local = p;
        // The determinant is the scale squared, 9 for a scale of 3. The check keeps a scale of 0
        // from dividing by zero.
        if (std::abs(det) >= 1e-12) {
            double x = p.x - t.tx, y = p.y - t.ty;
            local = {(t.m22 * x - t.m21 * y) / det, (-t.m12 * x + t.m11 * y) / det};
        }
        return kind_.get().contains(r, local);
    });
}

RNode ShapePiece::build(BuildCx cx) && {
    auto self = std::make_shared<const ShapePiece>(std::move(*this));
    RNode node = canvas_leaf(cx, [self](Draw &d, Rect bounds) { self->record(d, bounds); });
    if (self->tap_) {
        with_tree([&](TreeOps &tree) { tree.enable_gesture(node, zox_spec::GestureKind::Tap); });
        cx.on(node, [self, node](const zox_spec::Event &e) {
            const auto *tap = e.get_if<zox_spec::Event::TapAt>();
            if (!tap)
                return;
            // Only the frame's size is used, as the tap is already in node coordinates. tap_ is
            // called outside with_tree.
            std::optional<Rect> frame = with_tree([&](TreeOps &tree) { return tree.node_frame(node); });
            if (!frame)
                return;
            if (self->hit({frame->width, frame->height}, tap->at))
                self->tap_();
        });
    }
    // Drags are not tested against the outline, unlike taps. The event's position, translation and
    // phase are passed on, with the velocity asked for separately.
    if (self->drag_) {
        with_tree([&](TreeOps &tree) { tree.enable_gesture(node, zox_spec::GestureKind::Drag); });
        cx.on(node, [self, node](const zox_spec::Event &e) {
            const auto *drag = e.get_if<zox_spec::Event::Drag>();
            if (!drag)
                return;
            Point velocity = gesture::velocity(node, zox_spec::GestureKind::Drag);
            self->drag_(Drag{drag->position, drag->translation, velocity, drag->phase});
        });
    }
    return node;
}

} // namespace zox_pieces
