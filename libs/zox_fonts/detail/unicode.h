#pragma once
// The few Unicode steps the name decoding needs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zox_fonts::detail {

inline constexpr char32_t kReplacement = 0xFFFD;

bool is_white_space(char32_t c);

// Appends the UTF-8 form of a scalar value.
void append_utf8(std::string &out, char32_t c);

// The characters of a UTF-8 text; each byte of a malformed sequence counts as one
// replacement character.
std::vector<char32_t> decode_utf8(std::string_view text);

bool is_valid_utf8(std::string_view text);

} // namespace zox_fonts::detail
