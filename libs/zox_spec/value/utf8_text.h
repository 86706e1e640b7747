#pragma once
// UTF-8 checks and offset walks shared by the dialog, selection and resource code.
#include <cstddef>
#include <string_view>

namespace zox_spec::detail {

// Whether the bytes are well-formed UTF-8 (no overlongs, surrogates or values above U+10FFFF).
bool is_valid_utf8(std::string_view text);

// The length in bytes of the sequence that begins with this lead byte (1 for stray bytes).
std::size_t utf8_sequence_length(unsigned char lead);

} // namespace zox_spec::detail
