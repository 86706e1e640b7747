#pragma once
// The font of a canvas text operation; its size travels beside it.
#include "zox_spec/font/font_weight.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zox_spec {

struct CanvasFont {
    std::optional<std::string> family; // absent: the system font
    bool italic = false;
    std::optional<FontWeight> weight;

    // 100..900 for a set weight, 0 without one.
    std::uint16_t css_weight() const { return weight ? zox_spec::css_weight(*weight) : 0; }

    // Whether anything differs from the plain system font.
    bool is_styled() const { return italic || family.has_value() || weight.has_value(); }

    friend bool operator==(const CanvasFont &, const CanvasFont &) = default;
};

} // namespace zox_spec
