#pragma once
// Text through Pango at absolute sizes: one point of font size is one unit of
// the context. Each thread keeps its own font map, so painting threads never
// share Pango state.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
typedef struct _cairo cairo_t;
}

namespace platform::graphics {

struct FontRequest {
    std::optional<std::string> family; // absent: the system font
    bool italic = false;
    int weight = 400; // 100..900
    double size = 12;
    friend bool operator==(const FontRequest &, const FontRequest &) = default;
};

// Logical extents of one layout: width and height of the line box, and the
// baseline below its top.
struct TextBox {
    double width = 0, height = 0, baseline = 0;
};

// Whether this thread's font map lists the family (case-insensitive).
bool family_available(std::string_view family);
std::vector<std::string> font_families();

TextBox measure_text(cairo_t *cr, std::string_view text, const FontRequest &font);
// Draws with the line box's top-left corner at (x, y) in the current source.
void draw_text(cairo_t *cr, std::string_view text, const FontRequest &font, double x, double y);

} // namespace platform::graphics
