#pragma once
// The nine-step weight scale, CSS 100 to 900.
#include <cstdint>
#include <optional>
#include <string_view>

namespace zox_spec {

enum class FontWeight : std::uint8_t {
    UltraLight,
    Thin,
    Light,
    Regular,
    Medium,
    Semibold,
    Bold,
    Heavy,
    Black,
};

// An absent optional weight travels as this byte.
inline constexpr std::uint8_t kNoFontWeight = 255;

constexpr std::uint8_t font_weight_step(FontWeight w) {
    return static_cast<std::uint8_t>(w);
}
constexpr std::uint16_t css_weight(FontWeight w) {
    return static_cast<std::uint16_t>(100 * (font_weight_step(w) + 1));
}

// Clamped to 100..900, then rounded to the nearest step (halves go up).
FontWeight font_weight_from_css(std::uint16_t css);

// "Ultra Light", "Thin", …, "Black".
std::string_view font_weight_display_name(FontWeight w);

// The byte form: the step, or 255 when absent; a byte above 8 reads back as absent.
constexpr std::uint8_t font_weight_byte(std::optional<FontWeight> w) {
    return w ? font_weight_step(*w) : kNoFontWeight;
}
constexpr std::optional<FontWeight> font_weight_from_byte(std::uint8_t b) {
    if (b > 8)
        return std::nullopt;
    return static_cast<FontWeight>(b);
}

} // namespace zox_spec
