#pragma once
// A uniform corner radius of shapes and surfaces: a length in points, or a
// fraction of half the node's shorter side.
#include "zox_pieces/sources/convert.h"

#include <cstdint>

namespace zox_pieces {

struct Corner {
    enum class Form : std::uint8_t { Points = 0, Fraction = 1 };
    Form form = Form::Points;
    double value = 0.0;

    static Corner points_of(double radius) { return {Form::Points, radius}; }
    static Corner fraction_of(double fraction) { return {Form::Fraction, fraction}; }

    // The radius for a w × h rectangle: half = max(min(w, h) / 2, 0); points
    // clamped to 0..half, a fraction clamped to 0..1 times half.
    double points(double width, double height) const;

    friend bool operator==(const Corner &, const Corner &) = default;
};

template <> struct ValueConversion<Corner, double> {
    static Corner convert(double v) { return Corner::points_of(v); }
};
template <> struct ValueConversion<Corner, int> {
    static Corner convert(int v) { return Corner::points_of(v); }
};

} // namespace zox_pieces
