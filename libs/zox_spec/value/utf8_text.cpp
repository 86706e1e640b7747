/*
 * Reads sequence lengths from a lead byte's high bits and forwards validation.
 */
#include "zox_spec/value/utf8_text.h"

#include "zox_process/text/utf8.h"

namespace zox_spec::detail {

std::size_t utf8_sequence_length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    // Continuation bytes and 0xF8 upwards count as one, so walks still advance.
    return 1;
}

bool is_valid_utf8(std::string_view text) {
    return zox_process::utf8::is_valid(text);
}

} // namespace zox_spec::detail
