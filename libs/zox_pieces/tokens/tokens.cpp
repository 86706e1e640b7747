#include "zox_pieces/tokens/tokens.h"

#include <array>

namespace zox_pieces {

namespace {
constexpr std::array<double, 5> kSpace{4.0, 8.0, 12.0, 16.0, 24.0};
constexpr std::array<double, 5> kRadius{4.0, 6.0, 10.0, 14.0, 20.0};
} // namespace

// A step past the table (a value cast from a wider byte) takes the largest.
double length_of(Space space) {
    auto i = static_cast<std::size_t>(space);
    return kSpace[i < kSpace.size() ? i : kSpace.size() - 1];
}

double length_of(Radius radius) {
    auto i = static_cast<std::size_t>(radius);
    return kRadius[i < kRadius.size() ? i : kRadius.size() - 1];
}

} // namespace zox_pieces
