/*
 * Writes doubles as plain ASCII text, without exponent or grouping. Non-finite values get fixed
 * words; finite ones are either spelled from their shortest round-trip digits or rounded to a
 * given number of fraction digits.
 */
#include "zox_localization/detail/plain_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace zox_localization::detail {

std::string shortest_fixed(double value) {
    // Scientific form gives the shortest round-trip digits; fixed form would
    // spell out the binary value (1e30 is not 1000000000000000019884624838656).
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    bool negative = s.starts_with('-');
    if (negative)
        s.remove_prefix(1);
    auto e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e))
        if (c != '.')
            digits += c;
    // atoi() accepts the sign and leading zero of "+01" or "-02".
    int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
    // digits = d1 d2 d3 ... meaning d1.d2d3... x 10^exponent
    std::string out;
    int point = exponent + 1; // digits before the decimal point
    if (point <= 0) {
        // 0.05 arrives as 5e-02: point is -1, so one zero goes between "0." and "5".
        out = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= static_cast<int>(digits.size())) {
        out = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        // 12.5 arrives as 1.25e+01: digits "125" and point 2 give "12" and "5".
        out = digits.substr(0, static_cast<std::size_t>(point)) + "." +
              digits.substr(static_cast<std::size_t>(point));
    }
    // Without this test the zeros of a whole number such as 100 would be stripped too.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    return negative ? "-" + out : out;
}

std::string plain_number(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    return shortest_fixed(value);
}

std::string plain_fixed(double value, std::size_t fraction_digits) {
    if (!std::isfinite(value))
        return plain_number(value);
    int digits = static_cast<int>(std::min<std::size_t>(fraction_digits, 65535));
    // The largest double has 309 integer digits; 400 extra characters also hold the sign and
    // point, so to_chars() cannot run out of room.
    std::vector<char> buf(static_cast<std::size_t>(digits) + 400);
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, digits);
    return std::string(buf.data(), r.ptr);
}

} // namespace zox_localization::detail
