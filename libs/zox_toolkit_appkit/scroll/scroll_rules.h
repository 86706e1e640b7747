#pragma once
// The scroll view's rules, apart from the widgets: the phase of a gesture,
// where the offset snaps when it ends, the origins that reveal a rectangle or
// a row, and the zoom limits.
#include "zox_spec/props/scroll_props.h"

#include <cstdint>
#include <optional>

namespace zox_toolkit_appkit::scroll {

// Phases as reported: idle, the user scrolls, the content moves on its own.
enum : std::uint8_t { kIdle = 0, kUser = 1, kMoving = 2 };

// What happened, as the phase machine reads it.
enum : std::uint8_t {
    kNoPhase = 0, // a wheel without phases (a classic mouse wheel)
    kMayBegin = 1,
    kBegan = 2,
    kChanged = 3, // or stationary
    kEnded = 4,   // or cancelled
    kLiveStart = 5,
    kLiveEnd = 6,
    kQuiet = 8, // the quiet timer ran out
};
constexpr unsigned kQuietMs = 150;
// Snaps closer than this do not move.
constexpr double kSnapSlack = 0.5;

struct PhaseStep {
    std::uint8_t phase = kIdle; // the phase to go to
    bool gesture_over = false;  // the gesture ended: snap when it was not idle
    bool arm_timer = false;
};
// The next phase from the current one for an event code and a momentum code
// (the momentum code counts only for wheel events, 0..4).
PhaseStep decide(std::uint8_t current, std::uint8_t event, std::uint8_t momentum);

double round_half_away(double v);

// Snapping: 0 none, 1 paging by the viewport, 2 a fixed interval.
struct Snap {
    std::uint8_t mode = 0;
    double interval = 0;
};
Snap snap_of(const zox_spec::ScrollProps &props);
// Where the offset goes when a gesture that began at `start` ends at `offset`;
// nothing when it does not snap. Paging moves at most one page from the
// start; the end of the content wins when it is strictly nearer.
std::optional<double> snap_target(Snap snap, double viewport, double extent, double start, double offset);

// The smallest movement of `current` that shows [start, start + length).
double reveal_origin(double current, double viewport, double start, double length);
// 0 visible, 1 start, 2 centre, 3 and above end.
double row_origin(std::uint8_t position, double current, double viewport, double row_start, double row_end);

// The limits in use: none when zoom is not asked for, or when the minimum is
// above the maximum (with a warning: it comes from an application's props).
std::optional<zox_spec::ZoomLimits> zoom_limits(const std::optional<zox_spec::ZoomLimits> &asked);
double clamp_zoom(double magnification, const zox_spec::ZoomLimits &limits);

} // namespace zox_toolkit_appkit::scroll
