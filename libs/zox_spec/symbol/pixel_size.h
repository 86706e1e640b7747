#pragma once
// A size in whole pixels.
#include <cstdint>

namespace zox_spec {

struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const PixelSize &) const = default;
};

} // namespace zox_spec
