/*
 * Decodes and counts UTF-8 by bit patterns, and reads bounded decimals, giving an empty optional
 * for input that does not fit in full.
 */
#include "zox_spec/keys/detail/utf8.h"

namespace zox_spec::detail {

std::optional<char32_t> single_scalar(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    auto b0 = static_cast<unsigned char>(text[0]);
    std::size_t len;
    char32_t c;
    if (b0 < 0x80) {
        len = 1;
        c = b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        // C0 and C1 could begin only overlong forms of ASCII, so the range starts at C2.
        len = 2;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        c = b0 & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() != len)
        return std::nullopt;
    for (std::size_t i = 1; i < len; ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        c = (c << 6) | (b & 0x3F);
    }
    // Reject overlong forms, surrogates and values past U+10FFFF.
    if ((len == 3 && c < 0x800) || (len == 4 && c < 0x10000) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return std::nullopt;
    return c;
}

// Counts the bytes that are not continuation bytes, without validating: C3 A9 is one character and
// counts once, and a stray continuation byte adds nothing.
std::size_t count_scalars(std::string_view text) {
    std::size_t n = 0;
    for (char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80)
            ++n;
    return n;
}

std::optional<unsigned long> parse_unsigned(std::string_view text, unsigned long max) {
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    unsigned long value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned long>(ch - '0');
        if (value > max)
            return std::nullopt;
    }
    return value;
}

} // namespace zox_spec::detail
