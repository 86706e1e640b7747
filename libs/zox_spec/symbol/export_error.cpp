/*
 * Words export failures for the reader and computes pixel sizes.
 */
#include "zox_spec/symbol/export_error.h"

#include <cmath>
#include <limits>
#include <ostream>

namespace zox_spec {

std::string ExportError::message() const {
    switch (kind) {
    case Kind::Unavailable:
        return "this export is unavailable on this backend";
    case Kind::TooLarge:
        return "a " + std::to_string(width) + " \u00d7 " + std::to_string(height) +
               " pixel bitmap is too large to render";
    case Kind::Empty:
        return "the drawing has no size or the PDF has no pages";
    case Kind::Failed:
        return "rendering failed: " + detail;
    }
    // Reached only by a kind outside the enumerators.
    return {};
}

std::ostream &operator<<(std::ostream &out, const ExportError &e) {
    return out << e.message();
}

PixelSize export_pixels(double width, double height, double scale) {
    auto side = [&](double points) -> std::uint32_t {
        const double px = std::ceil(points * scale);
        // NaN compares false with everything, so it needs its own test.
        if (std::isnan(px) || px <= 0.0)
            return 0;
        constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
        // Converting a double beyond the target's range is undefined, so large values are capped
        // before the cast; 10.5 points at scale 1.5 are 15.75, giving 16 pixels.
        return px >= kMax ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(px);
    };
    return {side(width), side(height)};
}

} // namespace zox_spec
