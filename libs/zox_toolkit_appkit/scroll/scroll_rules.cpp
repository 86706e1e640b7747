/*
 * Holds the scrolling arithmetic and phase decisions as functions of their arguments, without
 * touching a widget. On each input scroll.cpp calls decide, and when that says the gesture is over
 * it asks snap_target where to settle. The zoom pair works in order: zoom_limits checks the limits
 * once, and clamp_zoom then relies on minimum not being above maximum.
 */
#include "zox_toolkit_appkit/scroll/scroll_rules.h"

#include "zox_process/log/log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zox_toolkit_appkit::scroll {

// The order of the tests matters. The ends come before running momentum, and momentum before the
// event switch, so a coasting input with event kNoPhase counts as kMoving and not as the user's
// wheel.
PhaseStep decide(std::uint8_t current, std::uint8_t event, std::uint8_t momentum) {
    PhaseStep s;
    s.phase = current;
    if (event == kLiveStart) {
        s.phase = kUser;
    } else if (event == kLiveEnd || event == kQuiet || momentum == kEnded) {
        s.phase = kIdle;
        s.gesture_over = true;
    } else if (momentum == kBegan || momentum == kChanged) {
        s.phase = kMoving;
    } else {
        switch (event) {
        case kNoPhase:
            s.phase = kUser;
            s.arm_timer = true;
            break;
        case kMayBegin:
            break;
        case kBegan:
        case kChanged:
            s.phase = kUser;
            break;
        case kEnded:
            // The phase stays as it is, since momentum may follow the lifted fingers; the timer
            // ends the gesture if nothing does.
            s.arm_timer = true;
            break;
        default:
            break;
        }
    }
    return s;
}

double round_half_away(double v) {
    return std::round(v); // std::round rounds halves away from zero
}

Snap snap_of(const zox_spec::ScrollProps &props) {
    // Paging wins when an interval is given as well.
    if (props.paging)
        return {1, 0};
    if (props.snap_interval)
        return {2, *props.snap_interval};
    return {};
}

// Returns nothing for mode 0 and for a page or interval that is not positive and finite, which
// also keeps the divisions below valid.
std::optional<double> snap_target(Snap snap, double viewport, double extent, double start, double offset) {
    double target = 0;
    if (snap.mode == 0)
        return std::nullopt;
    if (snap.mode == 1) {
        double page = viewport;
        if (!(page > 0) || !std::isfinite(page))
            return std::nullopt;
        double start_page = round_half_away(start / page);
        // With pages of 300, a gesture from 310 to 1000 starts on page 1 and would round to page
        // 3, but is limited to page 2, so the target is 600.
        double current = std::clamp(round_half_away(offset / page), start_page - 1, start_page + 1);
        target = current * page;
    } else {
        double step = snap.interval;
        if (!(step > 0) || !std::isfinite(step))
            return std::nullopt;
        target = round_half_away(offset / step) * step;
    }
    double end = std::isnan(extent) || extent < 0 ? 0.0 : extent;
    target = std::clamp(target, 0.0, end);
    // Lets the last, partly filled page be reached: with the end at 700 and the offset at 690, the
    // target 600 is 90 away and the end only 10, so 700 wins.
    if (std::abs(end - offset) < std::abs(target - offset))
        target = end;
    return target;
}

// The two bounds align the start or the end of the range with the viewport. With viewport 200,
// current 100 and a range from 350 to 400, the bounds are 350 and 200, giving 200. min and max put
// them in order when the range is longer than the viewport.
double reveal_origin(double current, double viewport, double start, double length) {
    double a = start, b = start + length - viewport;
    return std::clamp(current, std::min(a, b), std::max(a, b));
}

double row_origin(std::uint8_t position, double current, double viewport, double row_start, double row_end) {
    switch (position) {
    case 0: {
        double b = row_end - viewport;
        return std::clamp(current, std::min(row_start, b), std::max(row_start, b));
    }
    case 1:
        return row_start;
    case 2: {
        constexpr double kHuge = 8.988465674311579e307;
        // Halving before adding keeps the sum of very large ends from overflowing. Ordinarily a
        // row from 400 to 440 in a viewport of 200 has its middle at 420 and gives 320.
        double middle = std::abs(row_start) > kHuge || std::abs(row_end) > kHuge ? row_start / 2 + row_end / 2
                                                                                 : (row_start + row_end) / 2;
        return middle - viewport / 2;
    }
    default:
        return row_end - viewport;
    }
}

std::optional<zox_spec::ZoomLimits> zoom_limits(const std::optional<zox_spec::ZoomLimits> &asked) {
    if (!asked)
        return std::nullopt;
    // Written as a negated comparison so that a NaN limit is turned down too, since it compares
    // false with anything.
    if (!(asked->minimum <= asked->maximum)) {
        zox_process::log::warn("zox-toolkit-appkit",
                               "scroll view: zoom minimum " + std::to_string(asked->minimum) +
                                   " is above its maximum " + std::to_string(asked->maximum) +
                                   "; zoom is not allowed");
        return std::nullopt;
    }
    return asked;
}

// std::clamp needs minimum not above maximum, so pass limits that came through zoom_limits.
double clamp_zoom(double magnification, const zox_spec::ZoomLimits &limits) {
    return std::clamp(magnification, limits.minimum, limits.maximum);
}

} // namespace zox_toolkit_appkit::scroll
