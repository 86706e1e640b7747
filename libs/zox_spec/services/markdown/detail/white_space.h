#pragma once
// Unicode white space at the ends of UTF-8 text, for the Markdown line tests:
// the names this parser reads by, over zox_process's one trim. Invalid bytes
// are never white space.
#include "zox_process/text/trim.h"

#include <cstddef>
#include <string_view>

namespace zox_spec::markdown::detail {

// The length of the white-space character that starts `text`, or 0.
inline std::size_t leading_space_length(std::string_view text) {
    return zox_process::text::white_space_length(text);
}

inline std::string_view trim_start(std::string_view text) {
    return zox_process::text::trim_white_space_start(text);
}
inline std::string_view trim_end(std::string_view text) {
    return zox_process::text::trim_white_space_end(text);
}
inline std::string_view trim(std::string_view text) {
    return zox_process::text::trim_white_space(text);
}

// Empty or white space only.
inline bool is_blank(std::string_view text) {
    return trim_start(text).empty();
}

} // namespace zox_spec::markdown::detail
