/*
 * Shifts a segment by visiting its variant and rebuilding the same alternative from moved points,
 * leaving the source untouched.
 */
#include "zox_spec/shape/path_seg.h"

namespace zox_spec {

PathSeg PathSeg::translated(double dx, double dy) const {
    auto move = [&](zox_geometry::Point p) { return zox_geometry::Point{p.x + dx, p.y + dy}; };
    return std::visit(
        [&](const auto &s) -> PathSeg {
            using S = std::decay_t<decltype(s)>;
            // The branches are chosen at compile time, so a new alternative with points needs its
            // own test here; otherwise it would come back as Close.
            if constexpr (std::is_same_v<S, MoveTo>)
                return MoveTo{move(s.to)};
            else if constexpr (std::is_same_v<S, LineTo>)
                return LineTo{move(s.to)};
            else if constexpr (std::is_same_v<S, QuadTo>)
                return QuadTo{move(s.control), move(s.to)};
            else if constexpr (std::is_same_v<S, CubicTo>)
                return CubicTo{move(s.control1), move(s.control2), move(s.to)};
            else
                return Close{};
        },
        seg);
}

} // namespace zox_spec
