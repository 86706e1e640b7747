#include "zox_localization/detail/plain_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace zox_localization::detail {

std::string plain_number(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

std::string plain_fixed(double value, std::size_t fraction_digits) {
    if (!std::isfinite(value))
        return plain_number(value);
    int digits = static_cast<int>(std::min<std::size_t>(fraction_digits, 65535));
    std::vector<char> buf(static_cast<std::size_t>(digits) + 400);
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, digits);
    return std::string(buf.data(), r.ptr);
}

} // namespace zox_localization::detail
