#pragma once
// A grab of screen pixels as luminance, row by row, which is all that deciding
// "text is there" or "this changed" needs.
#include <cstdint>
#include <vector>

namespace editor_bench {

struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

} // namespace editor_bench
