#pragma once
// The resolved, range-free style of a text run.
#include "zox_spec/font/font_spec.h"
#include "zox_spec/font/text_line.h"

#include "zox_geometry/color/color.h"

#include <optional>
#include <string>

namespace zox_spec {

struct RunStyle {
    std::optional<zox_geometry::Color> foreground;
    std::optional<zox_geometry::Color> background;
    FontSpec font;
    std::optional<std::string> link;
    std::optional<TextLine> underline; // its colour stays an ink
    std::optional<TextLine> strikethrough;

    friend bool operator==(const RunStyle &a, const RunStyle &b);
};

} // namespace zox_spec
