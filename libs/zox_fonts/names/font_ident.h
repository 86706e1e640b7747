#pragma once
// An identifier made from a font name: lower-case ASCII letters, digits and "_",
// always beginning with a letter.
#include <string>
#include <string_view>

namespace zox_fonts {

std::string font_ident(std::string_view name);

} // namespace zox_fonts
