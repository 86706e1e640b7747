#pragma once
// The description of a bitmap the backend holds (decoded or rendered).
#include "zox_spec/symbol/image_format.h"
#include "zox_spec/symbol/pixel_size.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace zox_spec {

struct BitmapInfo {
    PixelSize pixels;
    double scale = 1.0;
    std::optional<ImageFormat> format = std::nullopt;
    bool has_alpha = false;

    // "BitmapInfo { pixels: PixelSize { width: 2, height: 1 }, scale: 2.0, format: Some(Png), has_alpha: true
    // }".
    std::string debug_string() const;

    friend bool operator==(const BitmapInfo &, const BitmapInfo &) = default;
};

std::ostream &operator<<(std::ostream &out, const BitmapInfo &info);

} // namespace zox_spec
