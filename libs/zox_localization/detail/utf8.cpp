/*
 * Decodes, checks and encodes UTF-8 with ICU's macros, using int32_t offsets inside. Decoding and
 * encoding replace bad input with U+FFFD, while the validity check reports it.
 */
#include "zox_localization/detail/utf8.h"

#include <unicode/utf8.h>

namespace zox_localization::detail {

// `at` must be below text.size(). A malformed sequence still has a length of at least one, so a
// scanning loop moves on.
CodePoint next_code_point(std::string_view text, std::size_t at) {
    auto i = static_cast<int32_t>(at);
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const uint8_t *>(text.data()), i, static_cast<int32_t>(text.size()), c);
    return {c < 0 ? U'\uFFFD' : static_cast<char32_t>(c), static_cast<std::size_t>(i) - at};
}

bool is_valid_utf8(std::string_view text) {
    int32_t i = 0;
    auto n = static_cast<int32_t>(text.size());
    while (i < n) {
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const uint8_t *>(text.data()), i, n, c);
        if (c < 0)
            return false;
    }
    return true;
}

void append_utf8(std::string &out, char32_t cp) {
    char buf[4];
    int32_t len = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<uint8_t *>(buf), len, 4, static_cast<UChar32>(cp), error);
    // Surrogates and values above U+10FFFF land here.
    if (error)
        out += "\xEF\xBF\xBD";
    else
        out.append(buf, static_cast<std::size_t>(len));
}

} // namespace zox_localization::detail
