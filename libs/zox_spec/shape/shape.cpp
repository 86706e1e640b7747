/*
 * Picks the simplest stored form for a rounded rectangle, and measures or moves a shape by
 * visiting its variant. Line and Polygon are measured here from their points, and a Path passes
 * the work on to its own bounds and segments. The rectangle-based kinds share the last branch,
 * which relies on each having a member named rect.
 */
#include "zox_spec/shape/shape.h"

#include "zox_spec/shape/curves.h"
#include "zox_spec/shape/detail/box.h"

#include <cmath>

namespace zox_spec {

Shape Shape::rounded_rect(const zox_geometry::Rect &rect, const CornerRadii &radii) {
    const CornerRadii f = radii.fitted(rect.width, rect.height);
    // A zero or negative extent ends here as a plain Rect that keeps the rectangle as given.
    if (rect.height <= 0.0 || rect.width <= 0.0 || f.is_zero())
        return Rect{rect};
    // RoundedRect has room for one radius, so fitted radii of 8, 8, 8 and 4 go on to the path
    // form.
    if (f.top_left == f.top_right && f.top_right == f.bottom_right && f.bottom_right == f.bottom_left)
        return RoundedRect{f.top_left, rect};
    return zox_spec::Path{rounded_rect_segs(rect, f), false};
}

zox_geometry::Rect Shape::bounds() const {
    return std::visit(
        [](const auto &s) -> zox_geometry::Rect {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, Line>) {
                detail::Box box;
                box.add(s.from);
                box.add(s.to);
                return box.rect();
            } else if constexpr (std::is_same_v<S, Polygon>) {
                detail::Box box;
                for (const auto &p : s.points)
                    box.add(p);
                return box.rect();
            } else if constexpr (std::is_same_v<S, Path>) {
                return s.path.bounds();
            } else {
                return s.rect;
            }
        },
        shape);
}

Shape Shape::translated(double dx, double dy) const {
    auto move = [&](zox_geometry::Point p) { return zox_geometry::Point{p.x + dx, p.y + dy}; };
    return std::visit(
        [&](const auto &s) -> Shape {
            using S = std::decay_t<decltype(s)>;
            // Starting from a copy keeps what a move does not touch, such as an Arc's angles or a
            // RoundedRect's radius.
            S out = s;
            if constexpr (std::is_same_v<S, Line>) {
                out.from = move(s.from);
                out.to = move(s.to);
            } else if constexpr (std::is_same_v<S, Polygon>) {
                for (auto &p : out.points)
                    p = move(p);
            } else if constexpr (std::is_same_v<S, Path>) {
                for (auto &seg : out.path.segments)
                    seg = seg.translated(dx, dy);
            } else {
                out.rect.x += dx;
                out.rect.y += dy;
            }
            return out;
        },
        shape);
}

} // namespace zox_spec
