#include "zox_spec/ink/paint.h"

#include <algorithm>
#include <cmath>

namespace zox_spec::ink {
namespace {

using zox_geometry::Color;

std::vector<GradientStop> resolve_stops(const std::vector<GradientStop> &stops, const Palette &palette) {
    std::vector<GradientStop> out;
    out.reserve(stops.size());
    for (const auto &s : stops)
        out.push_back({s.offset, Ink::fixed(s.ink.resolve(palette))});
    return out;
}

Color lerp(const Color &a, const Color &b, double f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

} // namespace

LinearGradient LinearGradient::horizontal(Color from, Color to) {
    return {{{0.0, Ink::fixed(from)}, {1.0, Ink::fixed(to)}}, {0.0, 0.5}, {1.0, 0.5}};
}

LinearGradient LinearGradient::vertical(Color from, Color to) {
    return {{{0.0, Ink::fixed(from)}, {1.0, Ink::fixed(to)}}, {0.5, 0.0}, {0.5, 1.0}};
}

Color ConicGradient::color_at(double angle_degrees) const {
    if (stops.empty())
        return Color{0, 0, 0, 0};
    double t = std::fmod((angle_degrees - start_angle) / 360.0, 1.0);
    if (t < 0.0)
        t += 1.0;
    if (t >= 1.0) // a tiny negative remainder rounds up to a full turn
        t = 0.0;
    const std::vector<ColorStop> colors = resolved_stops(stops);
    if (t <= colors.front().offset)
        return colors.front().color;
    for (std::size_t i = 0; i + 1 < colors.size(); ++i) {
        const ColorStop &a = colors[i];
        const ColorStop &b = colors[i + 1];
        if (t <= b.offset) {
            const double f = b.offset > a.offset ? (t - a.offset) / (b.offset - a.offset) : 1.0;
            return lerp(a.color, b.color, f);
        }
    }
    return colors.back().color;
}

const std::vector<GradientStop> *Paint::stops() const {
    return std::visit(
        [](const auto &v) -> const std::vector<GradientStop> * {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, Ink>)
                return nullptr;
            else
                return &v.stops;
        },
        value_);
}

bool Paint::is_dynamic() const {
    if (const Ink *ink = solid())
        return !ink->is_fixed();
    const auto &s = *stops();
    return std::any_of(s.begin(), s.end(), [](const GradientStop &stop) { return !stop.ink.is_fixed(); });
}

Paint Paint::resolve(const Palette &palette) const {
    return std::visit(
        [&](const auto &v) -> Paint {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, Ink>) {
                return Ink::fixed(v.resolve(palette));
            } else {
                V out = v;
                out.stops = resolve_stops(v.stops, palette);
                return out;
            }
        },
        value_);
}

std::vector<ColorStop> resolved_stops(const std::vector<GradientStop> &stops) {
    std::vector<ColorStop> out;
    out.reserve(stops.size());
    for (const auto &s : stops)
        out.push_back({s.offset, s.ink.resolved()});
    return out;
}

std::vector<GradientStop> ink_stops(const std::vector<ColorStop> &stops) {
    std::vector<GradientStop> out;
    out.reserve(stops.size());
    for (const auto &s : stops)
        out.push_back({s.offset, Ink::fixed(s.color)});
    return out;
}

} // namespace zox_spec::ink
