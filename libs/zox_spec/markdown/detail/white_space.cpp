/*
 * Measures and strips white space at either end of UTF-8 text. Both length functions return a byte
 * count, with 0 for none, and the trim loops call them until they get 0. A byte below 0x80 is
 * tested directly; others go through decode.
 */
#include "zox_spec/markdown/detail/white_space.h"

#include "zox_process/text/utf8.h"

namespace zox_spec::markdown::detail {

namespace {

using zox_process::utf8::is_white_space;

// Decodes the well-formed two- or three-byte sequence at `s` (every white
// space above ASCII has one of those lengths), or gives 0.
char32_t decode(std::string_view s, std::size_t n) {
    if (s.size() < n)
        return 0;
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    for (std::size_t i = 1; i < n; ++i)
        if ((b(i) & 0xC0) != 0x80)
            return 0;
    if (n == 2 && (b(0) & 0xE0) == 0xC0)
        return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    // E2 80 83 gives (2 << 12) | (0 << 6) | 3 = 0x2003.
    if (n == 3 && (b(0) & 0xF0) == 0xE0)
        return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return 0;
}

} // namespace

std::size_t leading_space_length(std::string_view text) {
    if (text.empty())
        return 0;
    auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x80)
        return is_white_space(c) ? 1 : 0;
    for (std::size_t n : {2u, 3u}) {
        char32_t v = decode(text, n);
        // The lower bounds refuse overlong forms: C0 A0 decodes to 0x20, which is a space but
        // below 0x80.
        if (v != 0 && v >= (n == 2 ? 0x80u : 0x800u) && is_white_space(v))
            return n;
    }
    return 0;
}

std::size_t trailing_space_length(std::string_view text) {
    if (text.empty())
        return 0;
    auto c = static_cast<unsigned char>(text.back());
    if (c < 0x80)
        return is_white_space(c) ? 1 : 0;
    for (std::size_t n : {2u, 3u}) {
        // Without this the subtraction below would wrap and substr would throw.
        if (text.size() < n)
            break;
        // Trying 2 first cannot split a three-byte character: its last two bytes start with a
        // continuation byte, which decode does not accept as a lead.
        std::string_view tail = text.substr(text.size() - n);
        char32_t v = decode(tail, n);
        if (v != 0 && v >= (n == 2 ? 0x80u : 0x800u) && is_white_space(v))
            return n;
    }
    return 0;
}

std::string_view trim_start(std::string_view text) {
    while (std::size_t n = leading_space_length(text))
        text.remove_prefix(n);
    return text;
}

std::string_view trim_end(std::string_view text) {
    while (std::size_t n = trailing_space_length(text))
        text.remove_suffix(n);
    return text;
}

} // namespace zox_spec::markdown::detail
