#include "zox_spec/dialog/text_selection.h"

#include "zox_process/text/utf8.h"

#include <algorithm>

namespace zox_spec {

namespace {

// Calls f(byte offset, sequence length) for each character; a malformed
// sequence counts as the one U+FFFD it decodes to.
template <class F> void each_char(std::string_view text, F &&f) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = zox_process::utf8::decode_at(text, i).length;
        f(i, n);
        i += n;
    }
}

std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    each_char(text, [&](std::size_t, std::size_t) { ++n; });
    return n;
}

} // namespace

std::pair<std::size_t, std::size_t> TextSelection::clamped(std::string_view text) const {
    std::size_t n = char_count(text);
    std::size_t a = std::min(start, n), b = std::min(end, n);
    return {std::min(a, b), std::max(a, b)};
}

std::pair<std::size_t, std::size_t> TextSelection::bytes(std::string_view text) const {
    auto [a, b] = clamped(text);
    std::size_t byte_a = text.size(), byte_b = text.size(), index = 0;
    each_char(text, [&](std::size_t at, std::size_t) {
        if (index == a)
            byte_a = at;
        if (index == b)
            byte_b = at;
        ++index;
    });
    return {byte_a, byte_b};
}

std::pair<std::size_t, std::size_t> TextSelection::utf16(std::string_view text) const {
    auto [a, b] = clamped(text);
    std::size_t units = 0, index = 0, units_a = 0, units_b = 0;
    each_char(text, [&](std::size_t, std::size_t n) {
        if (index == a)
            units_a = units;
        if (index == b)
            units_b = units;
        units += n == 4 ? 2 : 1; // four-byte sequences lie above U+FFFF
        ++index;
    });
    if (a == index)
        units_a = units;
    if (b == index)
        units_b = units;
    return {units_a, units_b};
}

} // namespace zox_spec
