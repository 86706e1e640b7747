#pragma once
// Font specs as platform fonts. One point is one logical pixel, so sizes are
// absolute (Pango's points at 96 dpi would be 4/3 larger).
#include "platform/appkit/text.h"
#include "zox_spec/font/font_spec.h"

namespace zox_toolkit_appkit::text {

// The size and CSS weight of each text style, one fixed table.
struct TextStyleFont {
    double size;
    int weight;
};
TextStyleFont text_style_font(zox_spec::FontKind kind);

// Weight steps 0..8 as CSS weights 100..900.
int css_weight(zox_spec::FontWeight weight);

// Stops with "labels realize on the main thread" off the toolkit's thread.
// An unknown family logs a warning and falls back to the system font.
platform::appkit::FontDesc font_desc(const zox_spec::FontSpec &spec);

// Marks the calling thread as the one the toolkit's fonts are made on.
void set_font_thread();

} // namespace zox_toolkit_appkit::text
