#include "zox_spec/event/event.h"

#include <array>

namespace zox_spec {

std::optional<std::uint8_t> Event::position_of(EventKind kind) {
    constexpr int kOpen = -1; // position not fixed yet
    static constexpr std::array<int, std::variant_size_v<Variant>> kPositions = {
        0,     1,     2,     3,     4,     5,  6,  7,  8,  9,  10, 11,     // Tap .. Focus
        12,    15,    16,    17,    18,    19, 20, 21, 22, 23, 24, 25, 26, // TapAt .. Hover
        27,    28,    29,    31,    32,    33, 35, 36,                     // Scrolled .. WindowResized
        38,    39,    40,    41,    42,    43, 44, 45, 46, 49,             // Presented .. SearchSubmitted
        50,    51,    52,    53,    54,    55, 59, 62, 64,                 // Lifecycle .. TreeSelection
        kOpen, kOpen, kOpen, kOpen, kOpen, // Link, TextSelected, Route, CoverClosed, Viewport
    };
    int p = kPositions[static_cast<std::size_t>(kind)];
    if (p == kOpen)
        return std::nullopt;
    return static_cast<std::uint8_t>(p);
}

} // namespace zox_spec
