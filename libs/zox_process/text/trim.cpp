/*
 * Trims by narrowing a string_view, so nothing is copied and the result points into the caller's
 * buffer. At the front the next character is simply decoded; at the end its first byte must be
 * found by stepping back. The ASCII form compares bytes without decoding.
 */
#include "zox_process/text/trim.h"

#include "zox_process/text/utf8.h"

namespace zox_process::text {

namespace {

bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte length of the White_Space character that ends `text`, or 0.
std::size_t trailing_white_space_length(std::string_view text) {
    if (text.empty())
        return 0;
    // A character is at most four bytes and never begins with a continuation byte.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && is_continuation(text[start]))
        --start;
    const utf8::Decoded d = utf8::decode_at(text, start);
    // The character must end exactly where the text does. In 20 80 the step back reaches the
    // space, but its length is 1, not 2, so the stray byte stays and so does the space.
    return d.valid && start + d.length == text.size() && utf8::is_white_space(d.scalar) ? d.length : 0;
}

} // namespace

std::size_t white_space_length(std::string_view text) {
    if (text.empty())
        return 0;
    const utf8::Decoded d = utf8::decode_at(text, 0);
    return d.valid && utf8::is_white_space(d.scalar) ? d.length : 0;
}

std::string_view trim_white_space_start(std::string_view text) {
    // Stops at 0, which stands for an empty text, a malformed sequence or any other character.
    while (std::size_t n = white_space_length(text))
        text.remove_prefix(n);
    return text;
}

std::string_view trim_white_space_end(std::string_view text) {
    while (std::size_t n = trailing_white_space_length(text))
        text.remove_suffix(n);
    return text;
}

std::string_view trim_white_space(std::string_view text) {
    return trim_white_space_end(trim_white_space_start(text));
}

std::string_view trim_ascii(std::string_view text, std::string_view blanks) {
    const std::size_t begin = text.find_first_not_of(blanks);
    // All blanks, or empty: the result is an empty view positioned at the end of the text.
    if (begin == std::string_view::npos)
        return text.substr(text.size());
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

} // namespace zox_process::text
