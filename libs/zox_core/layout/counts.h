#pragma once
// A layout's f64 → count conversion: floored, NaN and anything below 0 give 0,
// and values past the range saturate, so no infinite or NaN quotient reaches a cast.
#include <cmath>
#include <cstddef>
#include <limits>

namespace zox_core::layout {

inline std::size_t saturating_count(double value) {
    if (!(value > 0.0)) // NaN too
        return 0;
    const double floored = std::floor(value);
    constexpr double limit = double(std::numeric_limits<std::size_t>::max());
    if (floored >= limit)
        return std::numeric_limits<std::size_t>::max();
    return std::size_t(floored);
}

} // namespace zox_core::layout
