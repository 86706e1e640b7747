#pragma once
// Failures of image decoding and encoding.
#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace zox_spec {

enum class ImageError : std::uint8_t { Undecodable, UnsupportedFormat, Unavailable, Released };

std::string_view message(ImageError e);
std::ostream &operator<<(std::ostream &out, ImageError e);

} // namespace zox_spec
