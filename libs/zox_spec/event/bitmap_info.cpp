#include "zox_spec/event/bitmap_info.h"

#include "zox_process/text/debug_text.h"

#include <ostream>

namespace zox_spec {

namespace {

std::string_view format_name(ImageFormat format) {
    static constexpr std::string_view kNames[] = {"Png", "Jpeg", "Webp", "Gif", "Bmp", "Tiff", "Heif"};
    auto i = static_cast<std::size_t>(format);
    return i < std::size(kNames) ? kNames[i] : std::string_view("?");
}

} // namespace

std::string BitmapInfo::debug_string() const {
    return "BitmapInfo { pixels: PixelSize { width: " + std::to_string(pixels.width) +
           ", height: " + std::to_string(pixels.height) +
           " }, scale: " + zox_process::text::debug_number(scale) +
           ", format: " + (format ? "Some(" + std::string(format_name(*format)) + ")" : std::string("None")) +
           ", has_alpha: " + (has_alpha ? "true" : "false") + " }";
}

std::ostream &operator<<(std::ostream &out, const BitmapInfo &info) {
    return out << info.debug_string();
}

} // namespace zox_spec
