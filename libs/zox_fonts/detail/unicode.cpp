/*
 * Converts between UTF-8 bytes and code points and recognises white space. Both text walkers rely
 * on decode_one, which reports either the length of a whole sequence or 0: decode_utf8 substitutes
 * a replacement and carries on, while is_valid_utf8 stops there.
 */
#include "zox_fonts/detail/unicode.h"

namespace zox_fonts::detail {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The value is not checked: a surrogate would come out as three bytes that decode_one rejects.
// U+00E9 takes the second branch and gives C3 A9.
void append_utf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// The number of continuation bytes after a lead byte, or -1 when it cannot lead.
int continuation_count(unsigned char lead) {
    if (lead < 0x80)
        return 0;
    // C0 and C1 could only begin overlong forms of ASCII, so they are refused here.
    if (lead >= 0xC2 && lead < 0xE0)
        return 1;
    if (lead >= 0xE0 && lead < 0xF0)
        return 2;
    if (lead >= 0xF0 && lead < 0xF5)
        return 3;
    return -1;
}

// The length of the well-formed sequence at `i`, with its value in `c`; 0 when malformed.
std::size_t decode_one(std::string_view text, std::size_t i, char32_t &c) {
    auto lead = static_cast<unsigned char>(text[i]);
    int extra = continuation_count(lead);
    // The last continuation byte sits at i + extra, so that index itself must lie inside the text.
    if (extra < 0 || i + extra >= text.size())
        return 0;
    // The mask drops the length marker bits of the lead: with two continuation bytes, 0x7F >> 3
    // keeps the low four.
    c = extra == 0 ? lead : lead & (0x7F >> (extra + 1));
    for (int k = 1; k <= extra; ++k) {
        auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    if (extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)))
        return 0;
    if (extra == 3 && (c < 0x10000 || c > 0x10FFFF))
        return 0;
    return extra + 1;
}

} // namespace

std::vector<char32_t> decode_utf8(std::string_view text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        std::size_t length = decode_one(text, i, c);
        out.push_back(length ? c : kReplacement);
        // Stepping one byte after a failure keeps what follows: E2 41 gives U+FFFD and then "A".
        i += length ? length : 1;
    }
    return out;
}

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        std::size_t length = decode_one(text, i, c);
        if (!length)
            return false;
        i += length;
    }
    return true;
}

} // namespace zox_fonts::detail
