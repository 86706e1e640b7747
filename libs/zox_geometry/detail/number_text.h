#pragma once
// Shortest round-trip decimal texts of doubles, shared by the display forms.
#include <string>

namespace zox_geometry::detail {

// Plain notation, whole numbers without a fraction: 1, 0.5, 0.0000001, NaN, inf.
std::string display_number(double value);

// As display_number, but whole numbers keep one fractional digit (1.0, 0.5), and
// magnitudes below 1e-4 or from 1e16 up take an exponent (1e21, 1.5e-7).
std::string debug_number(double value);

} // namespace zox_geometry::detail
