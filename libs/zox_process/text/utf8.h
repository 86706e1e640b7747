#pragma once
// The few UTF-8 steps that text readers across the libraries share. Full
// Unicode work (segmentation, folding, normalisation) belongs to ICU.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zox_process::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    char32_t scalar;    // kReplacement for a malformed sequence
    std::size_t length; // bytes consumed: 1 for a malformed sequence
    bool valid;
};

// Decodes the scalar at `pos` (pos < text.size()). Overlong forms, surrogates
// and values past U+10FFFF are malformed; each such byte stands for one U+FFFD.
Decoded decode_at(std::string_view text, std::size_t pos);

// Every scalar of the text, malformed bytes as U+FFFD.
std::vector<char32_t> decode(std::string_view text);

bool is_valid(std::string_view text);

// Appends the UTF-8 form of `c`; a surrogate or a value past U+10FFFF is written as U+FFFD.
void append(std::string &out, char32_t c);

// Unicode's White_Space property.
bool is_white_space(char32_t c);

} // namespace zox_process::utf8
