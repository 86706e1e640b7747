#pragma once
// Image codecs: decoding through gdk-pixbuf, PNG through libpng, JPEG, TIFF
// and BMP through gdk-pixbuf's writers, GIF through giflib, EXIF through libexif.
#include "platform/graphics/bitmap.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace platform::graphics {

// The largest image we decode: a side and a pixel count.
inline constexpr std::uint32_t kMaxSide = 16384;
inline constexpr std::uint64_t kMaxPixels = 67'108'864;
bool size_allowed(std::uint64_t width, std::uint64_t height);

// Nothing for bytes no loader takes, and for images larger than the limits
// (refused from the header, before any pixels are made). At a pixel size, the
// loader scales while decoding (vector images render at that size).
std::optional<BitmapRef> decode(std::span<const std::uint8_t> bytes,
                                std::optional<std::pair<int, int>> at_size = std::nullopt);
std::optional<BitmapRef> load_file(const std::filesystem::path &path,
                                   std::optional<std::pair<int, int>> at_size = std::nullopt);

// The bitmap redrawn at that pixel size (each side at least 1).
std::optional<BitmapRef> scaled(const Bitmap &bitmap, int width, int height);

std::optional<std::vector<std::uint8_t>> encode_png(cairo_surface_t *surface);
// Quality 0..1; absent: the writer's default.
std::optional<std::vector<std::uint8_t>> encode_jpeg(cairo_surface_t *surface, std::optional<double> quality);
std::optional<std::vector<std::uint8_t>> encode_tiff(cairo_surface_t *surface);
std::optional<std::vector<std::uint8_t>> encode_bmp(cairo_surface_t *surface);
// 256 colours, quantised; fully transparent pixels stay transparent.
std::optional<std::vector<std::uint8_t>> encode_gif(cairo_surface_t *surface);

// Every EXIF entry of the bytes as (tag name, value text); numbers as decimal text.
std::vector<std::pair<std::string, std::string>> read_exif(std::span<const std::uint8_t> bytes);

} // namespace platform::graphics
