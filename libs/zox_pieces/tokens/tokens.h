#pragma once
// Design tokens: five spacing steps and five corner-radius steps, and what
// they stand for where a length, insets or a corner is taken.
#include "zox_pieces/shapes/corner.h"
#include "zox_pieces/sources/convert.h"

#include "zox_geometry/space/insets.h"

#include <cstdint>

namespace zox_pieces {

enum class Space : std::uint8_t { XSmall = 0, Small = 1, Medium = 2, Large = 3, XLarge = 4 };
enum class Radius : std::uint8_t { XSmall = 0, Small = 1, Medium = 2, Large = 3, XLarge = 4 };

// 4, 8, 12, 16, 24 points.
double length_of(Space space);
// 4, 6, 10, 14, 20 points.
double length_of(Radius radius);

template <> struct ValueConversion<double, Space> {
    static double convert(Space s) { return length_of(s); }
};
template <> struct ValueConversion<zox_geometry::Insets, Space> {
    static zox_geometry::Insets convert(Space s) {
        double v = length_of(s);
        return {v, v, v, v};
    }
};
template <> struct ValueConversion<zox_geometry::Insets, double> {
    static zox_geometry::Insets convert(double v) { return {v, v, v, v}; }
};
template <> struct ValueConversion<zox_geometry::Insets, int> {
    static zox_geometry::Insets convert(int v) {
        double d = v;
        return {d, d, d, d};
    }
};
template <> struct ValueConversion<Corner, Radius> {
    static Corner convert(Radius r) { return Corner::points_of(length_of(r)); }
};

} // namespace zox_pieces
