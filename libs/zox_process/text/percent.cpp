/*
 * Decodes in one pass that gives up at the first bad byte, so the caller gets the whole text or
 * nothing.
 */
#include "zox_process/text/percent.h"

#include "zox_process/text/hex.h"

namespace zox_process::text {

std::optional<std::string> percent_decoded(std::string_view text, bool slash_allowed) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            const int hi = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
            const int lo = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                return std::nullopt;
            c = static_cast<char>(hi * 16 + lo);
            // Only an escaped slash is refused; a literal one passes.
            if (c == '/' && !slash_allowed)
                return std::nullopt;
            // The output is not decoded again: "%2541" gives "%41".
            i += 2;
        }
        // Tested after decoding, so it catches a raw NUL and "%00" alike.
        if (c == '\0')
            return std::nullopt;
        out += c;
    }
    return out;
}

} // namespace zox_process::text
