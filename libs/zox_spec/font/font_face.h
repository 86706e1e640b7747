#pragma once
// One face of an installed font family.
#include "zox_spec/font/font_weight.h"

#include <string>

namespace zox_spec {

struct FontFace {
    std::string name;
    bool italic = false;
    FontWeight weight = FontWeight::Regular;

    // The weight's display name, plus " Italic" when italic.
    static std::string synthesized_name(FontWeight weight, bool italic);

    friend bool operator==(const FontFace &, const FontFace &) = default;
};

} // namespace zox_spec
