#pragma once
// Unicode white space at the ends of UTF-8 text, for the Markdown line tests
// and the URI lists of drops. Invalid bytes are never white space.
#include <string_view>

namespace zox_spec::markdown::detail {

// The length of the white-space character that starts `text`, or 0.
std::size_t leading_space_length(std::string_view text);
// The length of the white-space character that ends `text`, or 0.
std::size_t trailing_space_length(std::string_view text);

std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
inline std::string_view trim(std::string_view text) {
    return trim_end(trim_start(text));
}

// Empty or white space only.
inline bool is_blank(std::string_view text) {
    return trim_start(text).empty();
}

} // namespace zox_spec::markdown::detail
