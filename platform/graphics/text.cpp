/*
 * Measures and draws text with a Pango layout that is kept per thread and reused between calls.
 * Both measure_text and draw_text go through layout_for, which refreshes the context from the
 * cairo target and resets text or font only when they differ from the last call. Family queries
 * use the same thread's font map through a set of lower-cased names.
 */
#include "platform/graphics/text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace platform::graphics {

namespace {

std::string folded(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// This thread's font map and layout context, with hinting off so that text
// keeps its shape under any scale.
struct ThreadText {
    PangoFontMap *map = nullptr;
    PangoContext *context = nullptr;
    PangoLayout *layout = nullptr; // reused: text and font are set anew each time
    std::optional<FontRequest> layout_font;
    // Mirrors the text held by the layout. Both start out empty, so skipping the first set for an
    // empty text is correct.
    std::string layout_text;
    std::optional<std::set<std::string>> families;

    ThreadText() {
        map = pango_cairo_font_map_new();
        context = pango_font_map_create_context(map);
        cairo_font_options_t *options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
    }
    ~ThreadText() {
        if (layout)
            g_object_unref(layout);
        g_object_unref(context);
        g_object_unref(map);
    }
    // Lists the families on first use and keeps the result for the life of the thread, so fonts
    // installed later are not noticed. Only the array is freed here; the family objects belong to
    // the map.
    const std::set<std::string> &family_set() {
        if (!families) {
            families.emplace();
            g_autofree PangoFontFamily **list = nullptr;
            int n = 0;
            pango_font_map_list_families(map, &list, &n);
            for (int i = 0; i < n; ++i)
                families->insert(folded(pango_font_family_get_name(list[i])));
        }
        return *families;
    }
};

// Built on a thread's first call and destroyed when that thread ends, so the reference must not be
// handed to another thread.
ThreadText &thread_text() {
    thread_local ThreadText t;
    return t;
}

// The returned layout is borrowed from the thread's state, and the next call on the same thread
// may change it.
PangoLayout *layout_for(cairo_t *cr, std::string_view text, const FontRequest &font) {
    ThreadText &t = thread_text();
    pango_cairo_update_context(cr, t.context);
    // The layout notices a changed context by itself (its serial); the same text
    // in the same font keeps its lines, so measuring and then drawing lays out once.
    if (!t.layout)
        t.layout = pango_layout_new(t.context);
    if (t.layout_text != text) {
        pango_layout_set_text(t.layout, text.data(), int(text.size()));
        t.layout_text.assign(text);
    }
    // Compares the request as given, before clamping. A NaN size never equals itself, so such a
    // request sets the font again on each call, with size 0.
    if (t.layout_font != font) {
        g_autoptr(PangoFontDescription) d = pango_font_description_new();
        pango_font_description_set_family(d, font.family ? font.family->c_str() : "system-ui,sans-serif");
        pango_font_description_set_style(d, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_font_description_set_weight(d, PangoWeight(std::clamp(font.weight, 100, 900)));
        double size = std::isfinite(font.size) ? std::max(font.size, 0.0) : 0.0;
        // An absolute size bypasses the resolution in dots per inch: size 20 becomes 20 × 1024 =
        // 20480 Pango units.
        pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
        pango_layout_set_font_description(t.layout, d);
        t.layout_font = font;
    }
    return t.layout;
}

} // namespace

bool family_available(std::string_view family) {
    return thread_text().family_set().contains(folded(family));
}

// Names come back lower-cased and sorted, as the set stores them.
std::vector<std::string> font_families() {
    const auto &s = thread_text().family_set();
    return {s.begin(), s.end()};
}

TextBox measure_text(cairo_t *cr, std::string_view text, const FontRequest &font) {
    g_return_val_if_fail(cr != nullptr, TextBox());
    PangoLayout *layout = layout_for(cr, text, font);
    PangoRectangle logical;
    // Uses the logical rectangle, not the ink one, so spaces and line height count. Pango units
    // are divided back to context units below.
    pango_layout_get_extents(layout, nullptr, &logical);
    TextBox box{double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE,
                double(pango_layout_get_baseline(layout)) / PANGO_SCALE};
    return box;
}

void draw_text(cairo_t *cr, std::string_view text, const FontRequest &font, double x, double y) {
    g_return_if_fail(cr != nullptr);
    PangoLayout *layout = layout_for(cr, text, font);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    // Clears the current point left by the move, so the caller's next path doesn't start from the
    // text. A path the caller had pending is dropped too.
    cairo_new_path(cr);
}

} // namespace platform::graphics
