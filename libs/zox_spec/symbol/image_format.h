#pragma once
// Recognition of encoded images by their first bytes, and their pixel size from
// the header, without decoding.
#include "zox_spec/symbol/pixel_size.h"

#include <cstdint>
#include <optional>
#include <span>

namespace zox_spec {

enum class ImageFormat : std::uint8_t { Png, Jpeg, Webp, Gif, Bmp, Tiff, Heif };

std::optional<ImageFormat> sniff_image_format(std::span<const std::uint8_t> bytes);
// Nothing for TIFF and HEIF, whose size is not read from the header, and for a
// header cut short.
std::optional<PixelSize> image_dimensions(std::span<const std::uint8_t> bytes);

} // namespace zox_spec
