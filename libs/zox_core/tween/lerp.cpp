/*
 * Mixes colours through OKLab, and inks through their fixed colours or their light and dark pairs.
 */
#include "zox_core/tween/lerp.h"

#include "zox_spec/ink/palette.h"

namespace zox_core::tween {

using zox_geometry::Color;
using zox_spec::Ink;

Color mix_oklab(const Color &a, const Color &b, double t) {
    // Returning the ends early skips the conversion to OKLab and back, whose rounding could change
    // them.
    if (t == 0.0)
        return a;
    if (t == 1.0)
        return b;
    zox_geometry::Oklab x = a.to_oklab(), y = b.to_oklab();
    auto mix = [t](double p, double q) { return p + t * (q - p); };
    // Alpha follows the same straight line: 0.2 to 0.6 at t = 0.25 gives 0.3.
    return Color::from_oklab({mix(x.l, y.l), mix(x.a, y.a), mix(x.b, y.b)}, mix(a.a, b.a));
}

Ink Lerp<Ink>::lerp(const Ink &a, const Ink &b, double t) {
    if (t == 0.0)
        return a;
    if (t == 1.0)
        return b;
    const auto *fa = std::get_if<Ink::Fixed>(&a.value());
    const auto *fb = std::get_if<Ink::Fixed>(&b.value());
    if (fa && fb)
        return Ink::fixed(mix_oklab(fa->color, fb->color, t));
    // One ink that is not fixed is enough to need both palettes.
    auto [light, dark] = zox_spec::Palette::both();
    auto pa = a.pair(light, dark), pb = b.pair(light, dark);
    return Ink::adaptive(mix_oklab(pa.first, pb.first, t), mix_oklab(pa.second, pb.second, t));
}

} // namespace zox_core::tween
