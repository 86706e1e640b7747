#pragma once
// The properties a decoded file reported: resolution and EXIF entries.
#include "platform/graphics/bitmap.h"

#include "zox_spec/toolkit/app_services.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zox_toolkit_appkit::images {

// The dpi only when it differs from 72 by more than a half; "DateTimeOriginal"
// gives the date, "Orientation" the orientation when it reads as a 16-bit number.
zox_spec::ImageProperties properties_of(const platform::graphics::ImageMeta &meta);
// An unsigned 16-bit decimal number, a leading "+" allowed.
std::optional<std::uint16_t> parse_u16(std::string_view text);

} // namespace zox_toolkit_appkit::images
