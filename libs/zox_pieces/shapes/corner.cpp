/*
 * Turns a corner into a radius of at most half the shorter side, counting a NaN value as 0.
 */
#include "zox_pieces/shapes/corner.h"

#include <algorithm>
#include <cmath>

namespace zox_pieces {

double Corner::points(double width, double height) const {
    double half = std::max(std::min(width, height) / 2.0, 0.0);
    // In an 80 × 40 box, 30 points give 20 and a fraction of 0.5 gives 10.
    if (form == Form::Points)
        return std::clamp(std::isnan(value) ? 0.0 : value, 0.0, half);
    return std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 1.0) * half;
}

} // namespace zox_pieces
