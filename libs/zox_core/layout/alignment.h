#pragma once
// Nine positions numbered row by row: 0 top-leading ... 4 center ... 8 bottom-trailing.
#include <cstdint>

namespace zox_core::layout {

enum class Alignment : std::uint8_t {
    TopLeading = 0,
    Top = 1,
    TopTrailing = 2,
    Leading = 3,
    Center = 4,
    Trailing = 5,
    BottomLeading = 6,
    Bottom = 7,
    BottomTrailing = 8,
};

// 0, 0.5 or 1 for the column of the position.
constexpr double horizontal_factor(Alignment a) {
    return double(std::uint8_t(a) % 3) * 0.5;
}
// 0, 0.5 or 1 for the row of the position.
constexpr double vertical_factor(Alignment a) {
    return double(std::uint8_t(a) / 3) * 0.5;
}

} // namespace zox_core::layout
