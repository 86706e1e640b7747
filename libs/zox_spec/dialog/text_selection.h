#pragma once
// A text selection in character offsets (Unicode scalar values), converted for
// platforms that count in UTF-8 bytes or UTF-16 code units.
#include <cstddef>
#include <string_view>
#include <utility>

namespace zox_spec {

struct TextSelection {
    std::size_t start = 0;
    std::size_t end = 0; // may lie before start

    // Both ends limited to the character count, smaller first.
    std::pair<std::size_t, std::size_t> clamped(std::string_view text) const;
    std::pair<std::size_t, std::size_t> bytes(std::string_view text) const;
    std::pair<std::size_t, std::size_t> utf16(std::string_view text) const;

    friend bool operator==(const TextSelection &, const TextSelection &) = default;
};

} // namespace zox_spec
