/*
 * Maps each decoded character to one identifier character, so different names can give the same
 * result: "A-b" and "A b" both become "a_b".
 */
#include "zox_fonts/names/font_ident.h"

#include "zox_process/text/utf8.h"

namespace zox_fonts {

std::string font_ident(std::string_view name) {
    std::string ident;
    for (char32_t c : zox_process::utf8::decode(name)) {
        if (c >= 'A' && c <= 'Z')
            ident += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            ident += static_cast<char>(c);
        else
            ident += '_';
    }
    // "3 Dots" becomes "3_dots" and then "r3_dots".
    if (ident.empty() || !(ident.front() >= 'a' && ident.front() <= 'z'))
        return "r" + ident;
    return ident;
}

} // namespace zox_fonts
