#pragma once
// The font and size in points that the rich-text codecs treat as unstyled.
#include "zox_spec/font/font.h"

namespace zox_spec::styled_codec {

struct BaseFont {
    Font font;
    double size = 16.0;

    bool operator==(const BaseFont &) const = default;
};

// What the StyledText entry points pass.
inline constexpr double kEntryPointSize = 16.0;

} // namespace zox_spec::styled_codec
