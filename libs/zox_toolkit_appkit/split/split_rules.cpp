/*
 * Divider arithmetic on plain lengths: a fraction is of the extent left after the divider, and
 * Divider::resized takes no step without room, so the first placing waits for it.
 */
#include "zox_toolkit_appkit/split/split_rules.h"

#include <algorithm>
#include <cmath>

namespace zox_toolkit_appkit::split {

double clamp_fraction(double fraction) {
    // std::fmax returns its other operand for a NaN, so 0.0 comes out.
    return std::fmin(std::fmax(fraction, 0.0), 1.0);
}

double usable(double extent, double divider) {
    return std::max(extent - divider, 0.0);
}

std::optional<double> placement(double usable_extent, double fraction) {
    if (!(usable_extent > 0.0))
        return std::nullopt;
    return usable_extent * clamp_fraction(fraction);
}

double constrain(double proposed, double extent, double divider, double minimum) {
    double lo = std::max(proposed, minimum);
    // Extent 100, divider 10 and minimum 80 give hi 10 and the result 10: when both minimums do
    // not fit, the upper bound wins.
    double hi = std::max(std::max(extent - divider, 0.0) - minimum, 0.0);
    return std::min(lo, hi);
}

Divider::Step Divider::resized(double usable_extent, double first_pane) {
    Step step;
    if (!(usable_extent > 0.0))
        return step;
    if (!placed) {
        placed = true;
        step.place = placement(usable_extent, fraction);
        return step;
    }
    if (placing)
        return step;
    double now = clamp_fraction(first_pane / usable_extent);
    if (std::abs(now - fraction) > kReportStep) {
        fraction = now;
        step.report = now;
    }
    return step;
}

} // namespace zox_toolkit_appkit::split
