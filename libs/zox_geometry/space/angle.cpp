/*
 * Converts between the stored degrees and radians by the ratio of pi to 180.
 */
#include "zox_geometry/space/angle.h"

#include <numbers>

namespace zox_geometry {

double Angle::radians() const {
    return degrees * std::numbers::pi / 180.0;
}

Angle Angle::from_radians(double radians) {
    return Angle{radians * 180.0 / std::numbers::pi};
}

} // namespace zox_geometry
