/*
 * Cleans the radii and side lengths first, then finds the tightest of the four sides and scales
 * all corners by its ratio, which keeps their proportions.
 */
#include "zox_spec/shape/corner_radii.h"

#include <algorithm>
#include <cmath>

namespace zox_spec {
namespace {

double sanitized(double r) {
    return (std::isfinite(r) && r > 0.0) ? r : 0.0;
}
double length(double side) {
    return side > 0.0 ? side : 0.0;
} // NaN counts as 0

} // namespace

CornerRadii CornerRadii::fitted(double width, double height) const {
    const double tl = sanitized(top_left), tr = sanitized(top_right);
    const double br = sanitized(bottom_right), bl = sanitized(bottom_left);
    const double w = length(width), h = length(height);
    double s = 1.0;
    // Starting from 1, s can only shrink. Radii 80 and 120 on a width of 100 give 0.5, hence 40
    // and 60. A zero sum is skipped to avoid dividing by zero.
    auto limit = [&](double sum, double side) {
        if (sum > 0.0)
            s = std::min(s, side / sum);
    };
    limit(tl + tr, w);
    limit(br + bl, w);
    limit(tl + bl, h);
    limit(tr + br, h);
    return {tl * s, tr * s, br * s, bl * s};
}

bool CornerRadii::is_zero() const {
    return top_left <= 0.0 && top_right <= 0.0 && bottom_right <= 0.0 && bottom_left <= 0.0;
}

} // namespace zox_spec
