/*
 * Turns a size such as "1.5 GiB" into a whole number of bytes, or nothing when the text is
 * malformed, the unit unknown, or the result inexact or above 64 bits. The arithmetic runs on
 * 128-bit integers, with the decimal point kept as a separate scale, so no floating-point rounding
 * enters.
 */
#include "zox_script_protocol/memory/memory_size.h"

#include <string>

#include "zox_process/text/trim.h"

namespace zox_script_protocol::memory {

namespace {

// ASCII case is ignored; kb is 1000 and kib 1024, while ki alone is refused. An empty unit means
// bytes.
std::optional<unsigned __int128> unit_factor(std::string_view unit) {
    std::string lower;
    for (char c : unit)
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    constexpr unsigned __int128 k = 1000, ki = 1024;
    if (lower.empty() || lower == "b")
        return 1;
    if (lower == "k" || lower == "kb")
        return k;
    if (lower == "m" || lower == "mb")
        return k * k;
    if (lower == "g" || lower == "gb")
        return k * k * k;
    if (lower == "t" || lower == "tb")
        return k * k * k * k;
    if (lower == "kib")
        return ki;
    if (lower == "mib")
        return ki * ki;
    if (lower == "gib")
        return ki * ki * ki;
    if (lower == "tib")
        return ki * ki * ki * ki;
    return std::nullopt;
}

} // namespace

std::optional<std::uint64_t> parse(std::string_view text) {
    // White space in the Unicode sense, so that "500\u00A0MB" pasted from a
    // document reads like "500 MB".
    text = zox_process::text::trim_white_space(text);
    std::size_t n = 0;
    while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || text[n] == '.'))
        ++n;
    auto number = text.substr(0, n);
    auto factor = unit_factor(zox_process::text::trim_white_space(text.substr(n)));
    if (!factor)
        return std::nullopt;
    auto dot = number.find('.');
    auto integer = number.substr(0, dot);
    std::string_view fraction;
    // ".5 GB" and an empty text end here; "5." and "1.2.3" fail below.
    if (integer.empty())
        return std::nullopt;
    if (dot != std::string_view::npos) {
        fraction = number.substr(dot + 1);
        if (fraction.empty() || fraction.find('.') != std::string_view::npos)
            return std::nullopt;
    }
    constexpr auto kMax = ~static_cast<unsigned __int128>(0);
    unsigned __int128 value = 0;
    unsigned __int128 scale = 1;
    for (char c : integer) {
        unsigned digit = static_cast<unsigned>(c - '0');
        if (value > (kMax - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    for (char c : fraction) {
        unsigned digit = static_cast<unsigned>(c - '0');
        // scale needs its own bound, since in 0.000 value stays 0 while scale grows.
        if (value > (kMax - digit) / 10 || scale > kMax / 10)
            return std::nullopt;
        value = value * 10 + digit;
        scale *= 10;
    }
    // Zero is tested first, as it would be the divisor.
    if (value != 0 && *factor > kMax / value)
        return std::nullopt;
    value *= *factor;
    // Multiplying before dividing keeps the result exact: 1.5 GiB is 15 * 1073741824 / 10 =
    // 1610612736, while "1.5" leaves a remainder of 5 and is refused.
    if (value % scale != 0)
        return std::nullopt;
    value /= scale;
    if (value > UINT64_MAX)
        return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

} // namespace zox_script_protocol::memory
