/*
 * Turns a canvas font into a platform request, either by resolving it on the spot or by looking it
 * up among the fonts installed for a job. canvas_font makes that choice from the installed flag,
 * so install_fonts must run before the painting that relies on it and remove_fonts after it.
 */
#include "zox_toolkit_appkit/draw/fonts.h"

#include "zox_toolkit_appkit/draw/slots.h"

#include "zox_process/log/log.h"

#include <bit>

namespace zox_toolkit_appkit::draw {
namespace pg = platform::graphics;

namespace {

OffscreenFonts &offscreen_fonts() {
    return drawing_slots().fonts;
}

int weight_of(const zox_spec::CanvasFont &font) {
    return font.weight ? int(zox_spec::css_weight(*font.weight)) : 400;
}

} // namespace

// Comparing bit patterns makes the size match exact: 12.0 matches only 12.0, with no tolerance.
std::uint64_t size_bits(double size) {
    return std::bit_cast<std::uint64_t>(size);
}

pg::FontRequest resolve_font(const zox_spec::CanvasFont &font, double size) {
    pg::FontRequest r;
    r.size = size;
    r.weight = weight_of(font);
    r.italic = font.italic;
    if (font.family) {
        if (pg::family_available(*font.family))
            r.family = *font.family;
        else
            ZOX_LOG_AT(zox_process::log::Level::Warn, "zox_toolkit_appkit",
                       "unknown font family \"" + *font.family +
                           "\" — drawing canvas text in the system font");
    }
    return r;
}

pg::FontRequest canvas_font(const zox_spec::CanvasFont &font, double size) {
    OffscreenFonts &installed = offscreen_fonts();
    if (installed.installed) {
        std::uint64_t bits = size_bits(size);
        for (const CollectedFont &f : installed.fonts)
            if (f.size_bits == bits && f.font == font)
                return f.request;
        // No family is looked up here, so a miss during a job neither queries the font map nor
        // logs.
        pg::FontRequest r;
        r.size = size;
        r.weight = weight_of(font);
        return r;
    }
    return resolve_font(font, size);
}

void install_fonts(std::vector<CollectedFont> fonts) {
    // The flag is set even for an empty list, which still keeps canvas_font from resolving fonts
    // itself.
    offscreen_fonts() = OffscreenFonts{true, std::move(fonts)};
}

void remove_fonts() {
    offscreen_fonts() = OffscreenFonts{};
}

bool fonts_installed() {
    return offscreen_fonts().installed;
}

std::size_t installed_font_count() {
    return offscreen_fonts().fonts.size();
}

} // namespace zox_toolkit_appkit::draw
