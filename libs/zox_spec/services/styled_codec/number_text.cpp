#include "zox_spec/services/styled_codec/number_text.h"

#include <charconv>

namespace zox_spec::styled {

std::string shortest_decimal(double value) {
    // The widest fixed form of a double (the smallest subnormal) is under 800 characters.
    char buffer[1100];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc{})
        return "0";
    std::string text(buffer, result.ptr);
    if (text == "-0")
        return "0";
    return text;
}

} // namespace zox_spec::styled
