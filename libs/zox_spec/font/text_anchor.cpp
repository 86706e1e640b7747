#include "zox_spec/font/text_anchor.h"

#include <cmath>

namespace zox_spec {

TextAnchor TextAnchor::unpack(double packed) {
    double v = std::round(packed);
    if (std::isnan(v) || v < 0.0)
        v = 0.0;
    if (v > 11.0)
        v = 11.0;
    const auto n = static_cast<std::uint8_t>(v);
    return TextAnchor{static_cast<std::uint8_t>(n / 4), static_cast<std::uint8_t>(n % 4)};
}

} // namespace zox_spec
