#include "zox_spec/font/font_weight.h"

#include <algorithm>
#include <array>

namespace zox_spec {

FontWeight font_weight_from_css(std::uint16_t css) {
    const unsigned w = std::clamp<unsigned>(css, 100, 900);
    return static_cast<FontWeight>((w + 50) / 100 - 1);
}

std::string_view font_weight_display_name(FontWeight w) {
    static constexpr std::array<std::string_view, 9> kNames{
        "Ultra Light", "Thin", "Light", "Regular", "Medium", "Semibold", "Bold", "Heavy", "Black"};
    return kNames[font_weight_step(w)];
}

} // namespace zox_spec
