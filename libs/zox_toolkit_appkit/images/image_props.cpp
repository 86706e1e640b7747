/*
 * Turns a decoder's metadata into image properties, reading the date and orientation from EXIF
 * text while passing the entries on unchanged.
 */
#include "zox_toolkit_appkit/images/image_props.h"

#include <charconv>
#include <cmath>

namespace zox_toolkit_appkit::images {

std::optional<std::uint16_t> parse_u16(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint16_t v = 0;
    // The whole text must be one number in range: "6" passes, while "6 " stops early and "65536"
    // overflows, so both give nothing.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

zox_spec::ImageProperties properties_of(const platform::graphics::ImageMeta &meta) {
    zox_spec::ImageProperties p;
    // 72.4 is left out, 73 is kept.
    if (meta.dpi && std::abs(*meta.dpi - 72) > 0.5)
        p.dpi = meta.dpi;
    p.exif = meta.exif;
    for (const auto &[key, value] : meta.exif) {
        if (key == "DateTimeOriginal")
            p.original_date = value;
        else if (key == "Orientation")
            if (auto o = parse_u16(value))
                p.orientation = o;
    }
    return p;
}

} // namespace zox_toolkit_appkit::images
