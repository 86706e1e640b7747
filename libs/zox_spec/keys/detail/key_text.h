#pragma once
// Small readers of key names, shared by the key and font code.
#include <cstddef>
#include <optional>
#include <string_view>

namespace zox_spec::detail {

// The scalar value when the text is exactly one well-formed UTF-8 character.
std::optional<char32_t> single_scalar(std::string_view text);

// Reads an unsigned decimal with an optional single "+", digits only, no overflow past max.
std::optional<unsigned long> parse_unsigned(std::string_view text, unsigned long max);

} // namespace zox_spec::detail
