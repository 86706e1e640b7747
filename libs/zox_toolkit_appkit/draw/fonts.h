#pragma once
// The fonts of canvas text. A painting job carries the fonts its list needs,
// resolved on the main thread (where an unknown family is reported); while
// they are installed the painter takes them from here.
#include "platform/graphics/text.h"

#include "zox_spec/font/canvas_font.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zox_toolkit_appkit::draw {

struct CollectedFont {
    std::uint64_t size_bits = 0; // the size's 64-bit pattern
    zox_spec::CanvasFont font;
    platform::graphics::FontRequest request;
};

// The Pango request for canvas text, resolved now: the family is kept when the
// font map lists it, else a warning is logged and the system font is used.
platform::graphics::FontRequest resolve_font(const zox_spec::CanvasFont &font, double size);
// The font for a Text operation on this thread: an installed one first; while
// a job's fonts are installed and none matches, the system font of the weight.
platform::graphics::FontRequest canvas_font(const zox_spec::CanvasFont &font, double size);

// OFFSCREEN_FONTS of this thread; filled only for the duration of one job.
void install_fonts(std::vector<CollectedFont> fonts);
void remove_fonts();
bool fonts_installed();
std::size_t installed_font_count();

std::uint64_t size_bits(double size);

} // namespace zox_toolkit_appkit::draw
