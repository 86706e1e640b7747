#pragma once
// Text metrics in points, with an estimate for when no backend can measure.
#include <string_view>

namespace zox_spec {

struct TextMetrics {
    // The glyphs' ink box, origin at the left end of the ascender line, y down.
    double ink_x = 0.0;
    double ink_y = 0.0;
    double ink_width = 0.0;
    double ink_height = 0.0;
    double advance = 0.0;
    double line_height = 0.0;
    double ascent = 0.0;
    double cap_height = 0.0;

    // 0.6 em per character, a line of 1.2 em; counts characters, not bytes.
    static TextMetrics approximate(std::string_view text, double size);

    bool operator==(const TextMetrics &) const = default;
};

} // namespace zox_spec
