/*
 * Splits frames and matrices into centre, size, scales and rotation, puts them back together, and
 * measures how far a change between two such states has run. geo_from and geo_of produce the layer
 * form in radians, parts_of and transform_of convert the core's form in degrees. The functions are
 * pure. In both forms sx is a length, so a mirror image shows up as a negative sy.
 */
#include "zox_toolkit_appkit/motion/geo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zox_toolkit_appkit::motion {

namespace {
constexpr double kRadians = std::numbers::pi / 180.0;
} // namespace

Geo geo_of(zox_geometry::Point position, zox_geometry::Size bounds, zox_geometry::Point anchor, double m11,
           double m12, double m21, double m22) {
    Geo g;
    g.width = bounds.width;
    g.height = bounds.height;
    // The first row gives sx and the angle, the determinant gives sy with its sign. A horizontal
    // flip (-1, 0, 0, 1) becomes sx 1, rotation pi, sy -1.
    g.sx = std::hypot(m11, m12);
    if (g.sx > 1e-12) {
        g.rotation = std::atan2(m12, m11);
        g.sy = (m11 * m22 - m12 * m21) / g.sx;
    } else {
        // A first row of almost no length has no angle to read and cannot be divided by.
        g.sy = std::hypot(m21, m22);
        g.rotation = 0;
    }
    // The way from the anchor to the centre, carried through the matrix; zero for the centre
    // anchor that geo_from passes.
    double dx = (0.5 - anchor.x) * g.width, dy = (0.5 - anchor.y) * g.height;
    g.cx = position.x + dx * m11 + dy * m21;
    g.cy = position.y + dx * m12 + dy * m22;
    return g;
}

Geo geo_from(const zox_geometry::Rect &base, const zox_geometry::Transform &t) {
    // The layer's anchor is its centre, so its position is the frame's centre moved by the translation.
    zox_geometry::Point centre{base.x + base.width / 2 + t.tx, base.y + base.height / 2 + t.ty};
    return geo_of(centre, {base.width, base.height}, {0.5, 0.5}, t.m11, t.m12, t.m21, t.m22);
}

Geo lerp(const Geo &a, const Geo &b, double p) {
    auto mix = [p](double x, double y) { return x + (y - x) * p; };
    return Geo{mix(a.cx, b.cx), mix(a.cy, b.cy), mix(a.width, b.width),      mix(a.height, b.height),
               mix(a.sx, b.sx), mix(a.sy, b.sy), mix(a.rotation, b.rotation)};
}

std::optional<double> progress(const Geo &start, const Geo &end, const Geo &now) {
    // The largest side, at least 1, turns scales and angles into distances. With a side of 100, a
    // turn of 1 radian weighs 50 and beats a move of 30.
    double h = std::max({1.0, start.width, start.height, end.width, end.height});
    const std::array<double, 7> s{start.cx, start.cy, start.width,   start.height,
                                  start.sx, start.sy, start.rotation};
    const std::array<double, 7> e{end.cx, end.cy, end.width, end.height, end.sx, end.sy, end.rotation};
    const std::array<double, 7> n{now.cx, now.cy, now.width, now.height, now.sx, now.sy, now.rotation};
    const std::array<double, 7> weight{1, 1, 1, 1, h, h, h / 2};
    std::size_t best = 0;
    double most = -1;
    for (std::size_t i = 0; i < 7; ++i) {
        double change = weight[i] * std::abs(e[i] - s[i]);
        if (change >= most) { // a tie goes to the later channel
            most = change;
            best = i;
        }
    }
    // Past this check the chosen channel has changed, so the division below is never by zero.
    if (most <= 0.01)
        return std::nullopt;
    return (n[best] - s[best]) / (e[best] - s[best]);
}

double unwound_rotation(double start, double shown_degrees, double target_degrees, double end) {
    // Start 0, shown 0, target 360 and end 0 give t = 2 pi, one whole turn away, so t is returned
    // and the turn is drawn.
    double t = start + (target_degrees - shown_degrees) * kRadians;
    double turns = (t - end) / (2 * std::numbers::pi);
    return std::abs(turns - std::round(turns)) <= 1e-6 ? t : end;
}

bool moves_only(const Geo &a, const Geo &b) {
    return std::abs(a.sx - b.sx) < 1e-9 && std::abs(a.sy - b.sy) < 1e-9 &&
           std::abs(a.rotation - b.rotation) < 1e-9;
}

Parts parts_of(const zox_geometry::Transform &t) {
    Parts p;
    p.tx = t.tx;
    p.ty = t.ty;
    p.sx = std::hypot(t.m11, t.m12);
    if (p.sx > 1e-12) {
        p.degrees = std::atan2(t.m12, t.m11) / kRadians;
        p.sy = (t.m11 * t.m22 - t.m12 * t.m21) / p.sx;
    } else {
        p.sy = std::hypot(t.m21, t.m22);
    }
    return p;
}

zox_geometry::Transform transform_of(const Parts &p) {
    double c = std::cos(p.degrees * kRadians), s = std::sin(p.degrees * kRadians);
    return zox_geometry::Transform{p.sx * c, p.sx * s, -p.sy * s, p.sy * c, p.tx, p.ty};
}

Shown lerp(const Shown &from, const Shown &to, double p) {
    auto mix = [p](double x, double y) { return x + (y - x) * p; };
    Shown out;
    out.frame = {mix(from.frame.x, to.frame.x), mix(from.frame.y, to.frame.y),
                 mix(from.frame.width, to.frame.width), mix(from.frame.height, to.frame.height)};
    // Parts are mixed instead of matrix entries: halfway between 0 and 180 degrees the mixed
    // entries would be zero and the view would collapse.
    Parts a = parts_of(from.transform), b = parts_of(to.transform);
    out.transform = transform_of(
        Parts{mix(a.tx, b.tx), mix(a.ty, b.ty), mix(a.sx, b.sx), mix(a.sy, b.sy), mix(a.degrees, b.degrees)});
    return out;
}

} // namespace zox_toolkit_appkit::motion
