#include "zox_spec/shape/curves.h"

#include <cmath>

namespace zox_spec {
namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kTwoPi = kPi * 2.0;
// Past this many turns a sweep only retraces its circle; the extra turns are
// dropped so that the segment count stays bounded (at most 4096 segments).
constexpr double kMaxTurns = 1024.0;
constexpr double kQuarterArcHandle = 0.5522847498307935;

// One cubic from angle t0 to t1 around (cx, cy) with handle length k.
PathSeg arc_segment(double cx, double cy, double r, double t0, double t1, double k) {
    const double c0 = std::cos(t0), s0 = std::sin(t0), c1 = std::cos(t1), s1 = std::sin(t1);
    return PathSeg::cubic_to(cx + r * c0 - k * s0, cy + r * s0 + k * c0, cx + r * c1 + k * s1,
                             cy + r * s1 - k * c1, cx + r * c1, cy + r * s1);
}

zox_geometry::Point on_circle(double cx, double cy, double r, double a) {
    return {cx + r * std::cos(a), cy + r * std::sin(a)};
}

} // namespace

std::vector<PathSeg> arc_cubics(double cx, double cy, double radius, double start_degrees,
                                double sweep_degrees) {
    const double start = start_degrees * kDegToRad;
    double sweep = sweep_degrees * kDegToRad;
    std::vector<PathSeg> segs;
    if (sweep == 0.0 || !std::isfinite(sweep) || !(radius > 0.0) || !std::isfinite(radius))
        return segs;
    // Keeps one full turn and the remainder, so the arc still ends where it would.
    if (std::abs(sweep) > kMaxTurns * kTwoPi)
        sweep = std::copysign(std::fmod(std::abs(sweep), kTwoPi) + kTwoPi, sweep);
    const auto n = static_cast<int>(std::ceil(std::abs(sweep) / kHalfPi));
    const double step = sweep / n;
    const double k = radius * std::tan(step / 4.0) * 1.3333333333333333;
    segs.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t0 = start + i * step;
        segs.push_back(arc_segment(cx, cy, radius, t0, t0 + step, k));
    }
    return segs;
}

std::vector<PathSeg> rounded_rect_segs(const zox_geometry::Rect &rect, const CornerRadii &radii) {
    const CornerRadii f = radii.fitted(rect.width, rect.height);
    const double x = rect.x, y = rect.y;
    const double right = x + rect.width, bottom = y + rect.height;
    std::vector<PathSeg> segs;
    segs.reserve(14);
    auto corner = [&](bool first, double cx, double cy, double r, double a0) {
        const zox_geometry::Point start = on_circle(cx, cy, r, a0);
        segs.push_back(first ? PathSeg(PathSeg::MoveTo{start}) : PathSeg(PathSeg::LineTo{start}));
        if (r > 0.0)
            segs.push_back(arc_segment(cx, cy, r, a0, a0 + kHalfPi, r * kQuarterArcHandle));
    };
    corner(true, x + f.top_left, y + f.top_left, f.top_left, kPi);
    corner(false, right - f.top_right, y + f.top_right, f.top_right, kPi + kHalfPi);
    corner(false, right - f.bottom_right, bottom - f.bottom_right, f.bottom_right, 0.0);
    corner(false, x + f.bottom_left, bottom - f.bottom_left, f.bottom_left, kHalfPi);
    segs.push_back(PathSeg::close());
    return segs;
}

} // namespace zox_spec
