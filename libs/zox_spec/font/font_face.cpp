#include "zox_spec/font/font_face.h"

namespace zox_spec {

std::string FontFace::synthesized_name(FontWeight weight, bool italic) {
    std::string name(font_weight_display_name(weight));
    if (italic)
        name += " Italic";
    return name;
}

} // namespace zox_spec
