#pragma once
// The one UTF-8 decoder of the libraries, and the few steps beside it that
// text readers share. Full Unicode work (segmentation, folding,
// normalisation) belongs to ICU.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zox_process::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    char32_t scalar;    // kReplacement for a malformed sequence
    std::size_t length; // bytes consumed, at least 1
    bool valid;
};

// Decodes the scalar at `pos` (pos < text.size()). Overlong forms, surrogates
// and values past U+10FFFF are malformed. A malformed sequence is replaced the
// way ICU and the web's encoding standard replace it: one U+FFFD for each
// maximal subpart, the longest run of bytes that begins some well-formed
// sequence ("\xE2\x82" cut short is one; "\xC0\xAF" is two, as C0 begins none).
Decoded decode_at(std::string_view text, std::size_t pos);

// Every scalar of the text, malformed sequences as U+FFFD.
std::vector<char32_t> decode(std::string_view text);

// The number of scalars decode() gives, without building them.
std::size_t count(std::string_view text);

bool is_valid(std::string_view text);

// Appends the UTF-8 form of `c`; a surrogate or a value past U+10FFFF is written as U+FFFD.
void append(std::string &out, char32_t c);

// Unicode's White_Space property.
bool is_white_space(char32_t c);

} // namespace zox_process::utf8
