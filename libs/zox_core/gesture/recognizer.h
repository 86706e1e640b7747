#pragma once
// One node's gesture recognizer: turns the pointer events a toolkit delivers
// into taps, double taps, presses, long presses, touches and axis-locked drags,
// asking for its tap and long-press timers through actions.
#include "zox_core/gesture/velocity_tracker.h"

#include "zox_spec/event/event.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace zox_core::gesture {

enum class Axis : std::uint8_t { Horizontal, Vertical };

struct Emit {
    zox_spec::Event event;
};
struct ArmLongPress {
    std::uint64_t token = 0;
};
struct ArmTap {
    std::uint64_t token = 0;
};
using Action = std::variant<Emit, ArmLongPress, ArmTap>;
using Actions = std::vector<Action>;

enum class AxisLock : std::uint8_t { None, Undecided, Accepted, Rejected };

struct Recognizer {
    // Native presses from the toolkit.
    void press(bool down, zox_geometry::Point p, double t, Actions &out);
    void tap_at(zox_geometry::Point p, double t, Actions &out);
    void drag_at(zox_spec::GesturePhase phase, zox_geometry::Point p, zox_geometry::Point d, double t,
                 Actions &out);
    void long_press_due(std::uint64_t token, Actions &out);
    void tap_due(std::uint64_t token, Actions &out);
    // Ends a press in progress because its subtree was disabled.
    void cancel(double now, Actions &out);

    bool emulates_press_or_long_press() const { return emulate_press || emulate_long_press; }
    std::uint64_t next_token() { return ++token_counter; }

    std::optional<zox_geometry::Point> press_position;
    struct PendingTap {
        zox_geometry::Point at;
        double time = 0;
        std::uint64_t token = 0;
    };
    std::optional<PendingTap> pending_tap;
    struct PreviousTap {
        zox_geometry::Point at;
        double time = 0;
    };
    std::optional<PreviousTap> previous_tap;
    AxisLock lock = AxisLock::None;
    zox_geometry::Point held_position; // the undecided drag's first event
    zox_geometry::Point held_translation;
    double last_press_end = 0;
    double taps_ignored_before = 0;
    std::uint64_t long_press_token = 0;
    std::uint64_t token_counter = 0;
    bool emulate_press = false;
    bool emulate_long_press = false;
    bool emulate_double_tap = false;
    bool emulate_touches = false;
    bool wants_tap = false;
    bool wants_double_tap = false;
    bool wants_drag = false;
    bool moved = false;
    bool long_press_fired = false;
    std::optional<Axis> axis;

private:
    void end_press(double t);
};

// What the gesture module keeps per node: the recognizer and its velocity state.
struct NodeState {
    Recognizer recognizer;
    std::optional<zox_geometry::Point> native_drag_velocity;
    std::optional<zox_geometry::Point> native_pan_velocity;
    VelocityTracker drag_tracker;
    VelocityTracker pan_tracker;
    zox_geometry::Point pan_translation;
    zox_geometry::Point drag_velocity;
    zox_geometry::Point pan_velocity;

    void track_drag(zox_spec::GesturePhase phase, zox_geometry::Point translation, double time,
                    std::optional<zox_geometry::Point> carried);
    void track_pan(zox_spec::GesturePhase phase, zox_geometry::Point delta, double time);
};

} // namespace zox_core::gesture
