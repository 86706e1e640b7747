/*
 * Decodes, checks and writes UTF-8. decode_at holds the rules for well-formed input; decode, count
 * and is_valid walk a text by adding the length it returns, which is at least 1, so their loops
 * end. is_valid stops at the first malformed sequence, while the other two count it as one
 * replacement and go on. append goes the other way, from scalar to bytes.
 */
#include "zox_process/text/utf8.h"

#include "zox_process/core/assert.h"

#include <cstdint>
#include <cstring>

namespace zox_process::utf8 {

Decoded decode_at(std::string_view text, std::size_t pos) {
    ZOX_ASSERT(pos < text.size());
    // Where char is signed, bytes from 0x80 up would be negative and fail the comparisons below.
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80)
        return {lead, 1, true};
    // The lead fixes how many continuation bytes follow and, for E0, ED, F0
    // and F4, a narrower range for the first of them: that range is what
    // rules out overlong forms, surrogates and values past U+10FFFF.
    std::size_t extra;
    char32_t c;
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 could only begin overlong forms of ASCII, so they join stray continuation bytes
    // and F5 to FF in the one-byte malformed result.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {kReplacement, 1, false};
    }
    // Counts the lead and the continuation bytes accepted so far, which on failure is the length
    // of the malformed run.
    std::size_t length = 1;
    for (std::size_t k = 0; k < extra; ++k, ++length) {
        if (pos + length >= text.size())
            return {kReplacement, length, false};
        const auto next = static_cast<unsigned char>(text[pos + length]);
        // The offending byte is not counted, so decoding resumes at it: E2 41 gives a malformed
        // sequence of length 1, then "A".
        if (next < low || next > high)
            return {kReplacement, length, false};
        // Each byte adds six bits: for E2 82 AC, c goes 0x2, 0x82, 0x20AC.
        c = (c << 6) | (next & 0x3F);
        // The narrowed range holds for the first continuation byte only.
        low = 0x80, high = 0xBF;
    }
    return {c, length, true};
}

std::vector<char32_t> decode(std::string_view text) {
    std::vector<char32_t> out;
    // Each scalar uses at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        Decoded d = decode_at(text, i);
        out.push_back(d.scalar);
        i += d.length;
    }
    return out;
}

std::size_t count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n)
        i += decode_at(text, i).length;
    return n;
}

bool is_valid(std::string_view text) {
    // Whole documents come through here: runs of ASCII, the most of most
    // texts, are passed eight bytes at a time.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    for (std::size_t i = 0; i < text.size();) {
        if (i + 8 <= text.size()) {
            std::uint64_t word;
            // memcpy because i may be unaligned. Byte order does not matter, as the mask is the
            // same for each byte.
            std::memcpy(&word, text.data() + i, sizeof word);
            if ((word & kHighBits) == 0) {
                i += 8;
                continue;
            }
        }
        // Reached for the last few bytes and for blocks with a non-ASCII byte; after one scalar
        // the fast path is tried again from the new position.
        Decoded d = decode_at(text, i);
        if (!d.valid)
            return false;
        i += d.length;
    }
    return true;
}

void append(std::string &out, char32_t c) {
    // Replaced before the length is chosen, so the branches below see only values UTF-8 can
    // encode.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The lead takes the bits above the low six: U+00E9 gives C3 A9.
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

bool is_white_space(char32_t c) {
    // U+200B, the zero width space, lacks the property, so that range ends at 200A.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

} // namespace zox_process::utf8
