#pragma once
// White space in the colour texts: Unicode's White_Space set, as the texts of
// environment variables and themes may carry any of it.
#include "zox_process/text/utf8.h"

#include <cstddef>
#include <string_view>

namespace zox_geometry::detail {

// The byte length of the white-space character at `pos`; 0 when there is none.
inline std::size_t space_at(std::string_view text, std::size_t pos) {
    if (pos >= text.size())
        return 0;
    const auto d = zox_process::utf8::decode_at(text, pos);
    return d.valid && zox_process::utf8::is_white_space(d.scalar) ? d.length : 0;
}

inline std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    while (std::size_t n = space_at(text, begin))
        begin += n;
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        std::size_t n = space_at(text, i);
        i += n ? n : zox_process::utf8::decode_at(text, i).length;
        if (!n)
            end = i;
    }
    return text.substr(begin, end - begin);
}

} // namespace zox_geometry::detail
