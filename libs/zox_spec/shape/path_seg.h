/*
 * Holds one path step as a variant whose alternatives carry just the points they need, the end
 * point last. The implicit constructors let the factories, and visitors that return a PathSeg,
 * hand back a bare alternative. A segment does not store where it starts, so its place in the
 * path's sequence matters.
 */
#pragma once
// One segment of a vector path.
#include "zox_geometry/space/point.h"

#include <cstddef>
#include <type_traits>
#include <variant>

namespace zox_spec {

struct PathSeg {
    struct MoveTo {
        zox_geometry::Point to;
        bool operator==(const MoveTo &) const = default;
    };
    struct LineTo {
        zox_geometry::Point to;
        bool operator==(const LineTo &) const = default;
    };
    struct QuadTo {
        zox_geometry::Point control;
        zox_geometry::Point to;
        bool operator==(const QuadTo &) const = default;
    };
    struct CubicTo {
        zox_geometry::Point control1;
        zox_geometry::Point control2;
        zox_geometry::Point to;
        bool operator==(const CubicTo &) const = default;
    };
    struct Close {
        bool operator==(const Close &) const = default;
    };
    using Variant = std::variant<MoveTo, LineTo, QuadTo, CubicTo, Close>;

    // The position of an alternative in Variant is the number tag() returns, so reordering the
    // list changes the tags.
    Variant seg;

    // A default segment is Close, which has no points, and not MoveTo, which the variant would
    // pick on its own.
    PathSeg() : seg(Close{}) {}
    PathSeg(MoveTo s) : seg(s) {}
    PathSeg(LineTo s) : seg(s) {}
    PathSeg(QuadTo s) : seg(s) {}
    PathSeg(CubicTo s) : seg(s) {}
    PathSeg(Close s) : seg(s) {}

    static PathSeg move_to(double x, double y) { return MoveTo{{x, y}}; }
    static PathSeg line_to(double x, double y) { return LineTo{{x, y}}; }
    static PathSeg quad_to(double cx, double cy, double x, double y) { return QuadTo{{cx, cy}, {x, y}}; }
    static PathSeg cubic_to(double c1x, double c1y, double c2x, double c2y, double x, double y) {
        return CubicTo{{c1x, c1y}, {c2x, c2y}, {x, y}};
    }
    static PathSeg close() { return Close{}; }

    // 0 MoveTo, 1 LineTo, 2 QuadTo, 3 CubicTo, 4 Close.
    std::size_t tag() const { return seg.index(); }

    // Calls f for every point the segment holds, control points included.
    template <class F> void for_each_point(F &&f) const {
        std::visit(
            [&](const auto &s) {
                using S = std::decay_t<decltype(s)>;
                // Control points go out before the end point: f sees control1, control2, to for a
                // cubic, and is not called for Close.
                if constexpr (std::is_same_v<S, QuadTo>) {
                    f(s.control);
                } else if constexpr (std::is_same_v<S, CubicTo>) {
                    f(s.control1);
                    f(s.control2);
                }
                if constexpr (!std::is_same_v<S, Close>)
                    f(s.to);
            },
            seg);
    }

    // A copy moved by (dx, dy), control points included.
    PathSeg translated(double dx, double dy) const;

    bool operator==(const PathSeg &) const = default;
};

} // namespace zox_spec
