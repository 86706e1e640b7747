/*
 * Builds printable forms of texts and numbers. debug_quoted walks the text one decoded scalar at a
 * time and writes either an escape or the original bytes. The numbers go through std::to_chars,
 * which ignores the locale, and debug_number leaves to display_number whatever needs no exponent.
 */
#include "zox_process/text/debug_text.h"

#include "zox_process/text/escape.h"
#include "zox_process/text/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace zox_process::text {

std::string debug_quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    char hex[16];
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded d = utf8::decode_at(text, i);
        // Advances one byte whatever d.length says, so each byte of a cut sequence is shown: E2 82
        // comes out as \xe2\x82.
        if (!d.valid) {
            // A byte that is not UTF-8 is shown, not passed on to the reader's terminal.
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[i]));
            out += hex;
            ++i;
            continue;
        }
        const char32_t c = d.scalar;
        if (const std::string_view escape = short_escape(c); !escape.empty()) {
            out += escape;
        } else if (c == 0) {
            out += "\\0";
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) {
            std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(c));
            out += hex;
        } else {
            out.append(text.substr(i, d.length));
        }
        i += d.length;
    }
    out.push_back('"');
    return out;
}

std::string display_number(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Fixed notation of 1e308 needs 309 digits.
    char buffer[400];
    // Without a precision, to_chars writes the fewest digits that read back as the same double.
    // Tiny values are longer than huge ones: 5e-324 takes 326 characters.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::string debug_number(double value) {
    double magnitude = std::fabs(value);
    // Zero lies below 1e-4 too, but is kept out so that it prints as 0.0 and not with an exponent.
    if (std::isfinite(value) && value != 0.0 && (magnitude < 1e-4 || magnitude >= 1e16)) {
        // Very small and very large values read better with an exponent: 1e21, 1.5e-7.
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
        std::string text(buffer, result.ptr);
        // to_chars gives the exponent a sign and at least two digits, so 1e+21 becomes 1e21 and
        // 1.5e-07 becomes 1.5e-7.
        std::size_t e = text.find('e');
        std::string exponent = text.substr(e + 1);
        bool negative = exponent.front() == '-';
        exponent.erase(0, exponent.find_first_not_of("+-"));
        // The min keeps the last digit even if the exponent were all zeros.
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        return text.substr(0, e) + "e" + (negative ? "-" : "") + exponent;
    }
    std::string text = display_number(value);
    // NaN and inf have no point either, and must not gain a fraction.
    if (std::isfinite(value) && text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

} // namespace zox_process::text
