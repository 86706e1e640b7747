#pragma once
// Trimming the ends of a text, in the two senses the formats need: Unicode's
// White_Space for texts people type or paste, and ASCII blanks for formats
// that define their own white space.
#include <cstddef>
#include <string_view>

namespace zox_process::text {

// The byte length of the White_Space character that starts `text`; 0 when
// there is none. A malformed sequence is never white space.
std::size_t white_space_length(std::string_view text);

std::string_view trim_white_space(std::string_view text);
std::string_view trim_white_space_start(std::string_view text);
std::string_view trim_white_space_end(std::string_view text);

// The blanks of the C locale.
inline constexpr std::string_view kAsciiBlanks = " \t\n\v\f\r";

// Trims the bytes of `blanks` (ASCII) from both ends.
std::string_view trim_ascii(std::string_view text, std::string_view blanks = kAsciiBlanks);

} // namespace zox_process::text
