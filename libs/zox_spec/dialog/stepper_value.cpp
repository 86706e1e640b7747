#include "zox_spec/dialog/stepper_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace zox_spec::controls::stepper {

std::string fmt_value(std::uint32_t decimals, double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // A configured count beyond the limit is clamped: a bad setting must not stop the program.
    int precision = static_cast<int>(std::min(decimals, kMaxDecimals));
    // Sign, up to 309 integer digits, the point and the fraction.
    std::vector<char> buf(static_cast<std::size_t>(precision) + 320);
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, precision);
    if (ec != std::errc())
        return {};
    return std::string(buf.data(), end);
}

} // namespace zox_spec::controls::stepper
