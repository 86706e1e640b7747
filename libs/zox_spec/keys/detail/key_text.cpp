/*
 * Parses key names strictly: an empty optional reports text that does not fit in full, with no
 * partial result.
 */
#include "zox_spec/keys/detail/key_text.h"

#include "zox_process/text/utf8.h"

namespace zox_spec::detail {

std::optional<char32_t> single_scalar(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    const auto d = zox_process::utf8::decode_at(text, 0);
    // The length test turns away trailing bytes: "ab" decodes to "a" with length 1, not 2.
    if (!d.valid || d.length != text.size())
        return std::nullopt;
    return d.scalar;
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
        // Checked after each digit: with max 255, "256" reaches 25, then 256, and fails.
        if (value > max)
            return std::nullopt;
    }
    return value;
}

} // namespace zox_spec::detail
