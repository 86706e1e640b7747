#pragma once
// Interpolation of non-scalar animated values: colours mix in OKLab, so a
// tween keeps an even perceived lightness; inks mix per appearance.
#include "zox_spec/ink/ink.h"

#include "zox_geometry/color/color.h"

namespace zox_core::tween {

// t is not clamped: outside [0, 1] it extrapolates. Exactly 0 and 1 return the inputs unchanged.
zox_geometry::Color mix_oklab(const zox_geometry::Color &a, const zox_geometry::Color &b, double t);

template <class T> struct Lerp;

template <> struct Lerp<zox_geometry::Color> {
    static zox_geometry::Color lerp(const zox_geometry::Color &a, const zox_geometry::Color &b, double t) {
        return mix_oklab(a, b, t);
    }
};

template <> struct Lerp<zox_spec::Ink> {
    // Two fixed inks give a fixed ink; anything else a light and dark pair over both palettes.
    static zox_spec::Ink lerp(const zox_spec::Ink &a, const zox_spec::Ink &b, double t);
};

template <class T> T lerp(const T &a, const T &b, double t) {
    return Lerp<T>::lerp(a, b, t);
}

} // namespace zox_core::tween
