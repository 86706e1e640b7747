#pragma once
// Small UTF-8 helpers over ICU's macros.
#include <cstddef>
#include <string>
#include <string_view>

namespace zox_localization::detail {

struct CodePoint {
    char32_t value; // U+FFFD for a malformed sequence
    std::size_t length;
};

CodePoint next_code_point(std::string_view text, std::size_t at);
bool is_valid_utf8(std::string_view text);
void append_utf8(std::string &out, char32_t cp);

} // namespace zox_localization::detail
