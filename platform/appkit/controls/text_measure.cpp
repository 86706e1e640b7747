// Text measurement: the size Pango gives a text in a font, outside any widget.
#include "platform/appkit/controls.h"

#include <pango/pangocairo.h>

#include <algorithm>

namespace platform::appkit {
namespace {

// A layout of the text in the font, on one context for every measure.
PangoLayout *layout_of(const FontDesc &font, std::string_view text) {
    // Made on the first measure and kept for the life of the process, so later measures skip the
    // font map lookup.
    static PangoContext *context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoLayout *layout = pango_layout_new(context);
    g_autoptr(PangoFontDescription) d = pango_font_description_new();
    pango_font_description_set_family(d, font.family.empty() ? (font.monospace ? "Monospace" : "Sans")
                                                             : font.family.c_str());
    // An absolute size counts in device units, so the context's resolution doesn't scale it as it
    // would points. A size below 1 is measured as 1.
    pango_font_description_set_absolute_size(d, std::max(font.size, 1.0) * PANGO_SCALE);
    pango_font_description_set_weight(d, PangoWeight(std::clamp(font.weight, 100, 900)));
    pango_layout_set_font_description(layout, d);
    // The length is passed because a string_view need not end in a null byte.
    pango_layout_set_text(layout, text.data(), int(text.size()));
    return layout;
}

} // namespace

TextBlock text_block(const FontDesc &font, std::string_view text, double width) {
    g_autoptr(PangoLayout) layout = layout_of(font, text);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // Without a width only the text's own line breaks start a new line. Pango counts in 1/1024
    // units: 200 becomes 204800.
    if (width > 0)
        pango_layout_set_width(layout, int(width * PANGO_SCALE));
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    return TextBlock{h / double(PANGO_SCALE), pango_layout_get_line_count(layout)};
}

// No width is set, so nothing wraps; a text of several lines gives the width of its widest.
double text_advance(const FontDesc &font, std::string_view text) {
    g_autoptr(PangoLayout) layout = layout_of(font, text);
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    return w / double(PANGO_SCALE);
}

} // namespace platform::appkit
