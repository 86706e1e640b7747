#pragma once
// A small PNG reader for pixel sampling of window captures: 8- and 16-bit
// grey, grey-alpha, RGB and RGBA, not interlaced. One pixel decompresses only
// the rows down to its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zox_script::png {

using Rgba = std::array<std::uint8_t, 4>;

// Decoded lengths past this are refused, so a crafted header cannot ask for
// more memory than any capture needs.
inline constexpr std::uint64_t kMaxImageBytes = std::uint64_t(1) << 30;

struct Png {
    std::vector<std::uint8_t> idat;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t channels = 0;
    std::uint32_t sample_bytes = 0;

    static std::expected<Png, std::string> read(std::span<const std::uint8_t> bytes);
    // Nothing when (x, y) lies outside the image.
    std::expected<std::optional<Rgba>, std::string> pixel(std::uint64_t x, std::uint64_t y) const;

    static Rgba rgba_of(std::uint32_t channels, std::uint32_t sample_bytes, const std::uint8_t *pixel);
};

struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba; // four bytes per pixel, rows top to bottom
};

std::expected<Image, std::string> decode(std::span<const std::uint8_t> bytes);

// At least `wanted` bytes unless the data ends first (possibly more).
std::expected<std::vector<std::uint8_t>, std::string> inflate_up_to(std::span<const std::uint8_t> data,
                                                                    std::uint64_t wanted);
std::expected<std::vector<std::uint8_t>, std::string> inflate(std::span<const std::uint8_t> data);

} // namespace zox_script::png
