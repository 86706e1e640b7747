/*
 * Writes doubles as the shortest fixed-notation decimals that read back to the same value. The
 * debug form starts from the display form and appends ".0" to finite whole numbers, so 2 gives
 * "2.0" while inf stays "inf".
 */
#include "zox_geometry/detail/number_text.h"

#include <charconv>
#include <cmath>

namespace zox_geometry::detail {

std::string display_number(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Fixed notation of 1e308 needs 309 digits.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::string debug_number(double value) {
    std::string text = display_number(value);
    if (std::isfinite(value) && text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

} // namespace zox_geometry::detail
