// The PNG reader on arbitrary bytes: one pixel at each corner, then the whole image.
#include "zox_script/png/png.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    if (auto png = zox_script::png::Png::read(bytes)) {
        (void)png->pixel(0, 0);
        if (png->width > 0 && png->height > 0)
            (void)png->pixel(png->width - 1, png->height - 1);
    }
    (void)zox_script::png::decode(bytes);
    return 0;
}
