#pragma once
// Where canvas text sits relative to its drawing point.
#include <cstdint>

namespace zox_spec {

struct TextAnchor {
    std::uint8_t horizontal = 0; // 0 left edge, 1 centre, 2 right edge
    std::uint8_t vertical = 0;   // 0 top of the line box, 1 centre, 2 baseline, 3 bottom

    // horizontal × 4 + vertical, 0..11.
    constexpr std::uint8_t packed() const { return static_cast<std::uint8_t>(horizontal * 4 + vertical); }
    // Rounds halves away from zero, clamps to 0..11; NaN reads as 0.
    static TextAnchor unpack(double packed);

    friend constexpr bool operator==(const TextAnchor &, const TextAnchor &) = default;
};

} // namespace zox_spec
