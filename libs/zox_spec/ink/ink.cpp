#include "zox_spec/ink/ink.h"

#include <algorithm>
#include <cmath>

namespace zox_spec::ink {
namespace {

using zox_geometry::Color;

double unit(double c) {
    return std::isnan(c) ? 0.0 : std::clamp(c, 0.0, 1.0);
}

std::uint32_t rounded_byte(double c) {
    return static_cast<std::uint32_t>(std::round(unit(c) * 255.0));
}
std::uint32_t truncated_byte(double c) {
    return static_cast<std::uint32_t>(std::trunc(unit(c) * 255.0));
}

template <class F> std::uint32_t pack(const Color &c, F byte) {
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

Color unpack(std::uint32_t v) {
    auto ch = [&](int shift) { return static_cast<double>((v >> shift) & 0xFF) / 255.0; };
    return Color{ch(16), ch(8), ch(0), ch(24)};
}

} // namespace

std::uint32_t pack_rounded(const Color &c) {
    return pack(c, rounded_byte);
}
std::uint32_t pack_truncated(const Color &c) {
    return pack(c, truncated_byte);
}

Color Ink::resolve(const Palette &palette) const {
    if (const auto *f = std::get_if<Fixed>(&value_))
        return f->color;
    if (const auto *a = std::get_if<Adaptive>(&value_))
        return palette.dark ? a->dark : a->light;
    const auto &s = std::get<System>(value_);
    Color c = palette[s.role];
    if (s.alpha)
        c.a = *s.alpha;
    return c;
}

Color Ink::resolved() const {
    return resolve(Palette::current());
}

std::pair<Color, Color> Ink::pair(const Palette &light, const Palette &dark) const {
    return {resolve(light), resolve(dark)};
}

InkWire Ink::wire() const {
    if (const auto *f = std::get_if<Fixed>(&value_))
        return {0, pack_rounded(f->color), 0};
    if (const auto *a = std::get_if<Adaptive>(&value_))
        return {1, pack_rounded(a->light), pack_rounded(a->dark)};
    const auto &s = std::get<System>(value_);
    return {2, static_cast<std::uint32_t>(s.role), s.alpha ? rounded_byte(*s.alpha) : 256u};
}

std::optional<Ink> Ink::from_wire(InkWire w) {
    switch (w.kind) {
    case 0:
        return Ink::fixed(unpack(w.first));
    case 1:
        return Ink::adaptive(unpack(w.first), unpack(w.second));
    case 2: {
        if (w.first >= kSystemColorCount)
            return std::nullopt;
        std::optional<double> alpha;
        if (w.second < 256)
            alpha = static_cast<double>(w.second) / 255.0;
        return Ink::system(static_cast<SystemColor>(w.first), alpha);
    }
    default:
        return std::nullopt;
    }
}

} // namespace zox_spec::ink
