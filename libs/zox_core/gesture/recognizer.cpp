/*
 * Turns raw presses, taps and drags into the events a node receives, appending them to the
 * caller's action list together with requests for timers. A press sets the state that later calls
 * read: its position, its long-press token and whether it has moved. A timer comes back through
 * long_press_due or tap_due with its token, and a token that is no longer current does nothing, so
 * timers need no explicit cancelling. The NodeState methods are separate bookkeeping that turns
 * drag and pan samples into velocities. All times passed in must share one clock.
 */
#include "zox_core/gesture/recognizer.h"

#include <cmath>

namespace zox_core::gesture {

using zox_geometry::Point;
using zox_spec::Event;
using zox_spec::GesturePhase;
using zox_spec::Touch;
using zox_spec::TouchPhase;

namespace {

// Taps closer than this in time and distance make a double tap.
constexpr double kDoubleTapSeconds = 0.3;
// Both limits are inclusive: taps 0.3 s and 40 points apart still pair.
constexpr double kDoubleTapDistance = 40.0;
// A drag that starts further out than this arms no long press; one that moves beyond the second cancels it.
constexpr double kLongPressStartSlop = 5.0;
constexpr double kLongPressMoveSlop = 10.0;
// Below this the axis of a locked drag is not decided yet.
constexpr double kAxisSlop = 3.0;

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

void emit(Actions &out, Event e) {
    out.push_back(Emit{std::move(e)});
}

Event one_touch(Point p, TouchPhase phase) {
    Touch t;
    t.position = p;
    t.id = 0;
    t.pressure = 1.0;
    t.phase = phase;
    return Event::Touches{{t}};
}

Event drag(Point p, Point d, GesturePhase phase) {
    return Event::Drag{p, d, phase};
}

// Movement along the locked axis against movement across it.
std::pair<double, double> along_across(Axis axis, Point d) {
    return axis == Axis::Horizontal ? std::pair{std::abs(d.x), std::abs(d.y)}
                                    : std::pair{std::abs(d.y), std::abs(d.x)};
}

} // namespace

// Shared end of a press for native releases and emulated drags. Zeroing the token disarms a
// running long-press timer, and last_press_end lets tap_at see that a press was just reported.
// After a fired long press, a release at 2.0 makes tap_at drop one tap arriving before 2.3.
void Recognizer::end_press(double t) {
    press_position.reset();
    long_press_token = 0;
    last_press_end = t;
    if (long_press_fired)
        taps_ignored_before = t + kDoubleTapSeconds;
}

void Recognizer::press(bool down, Point p, double t, Actions &out) {
    if (down) {
        press_position = p;
        moved = false;
        long_press_fired = false;
        if (emulate_long_press) {
            long_press_token = next_token();
            out.push_back(ArmLongPress{long_press_token});
        }
        emit(out, Event::Press{p, true});
        return;
    }
    // A release without a press in progress is dropped, for example one that arrives after cancel
    // has already reported the end.
    if (!press_position)
        return;
    end_press(t);
    emit(out, Event::Press{p, false});
}

void Recognizer::tap_at(Point p, double t, Actions &out) {
    if (t < taps_ignored_before) {
        taps_ignored_before = 0; // the tap that closes a long press is swallowed once
        return;
    }
    // A tap that no press preceded gets a synthetic down and up. If a press is still held or ended
    // within the last 0.3 s, the node has already seen it, and a second pair would report it
    // twice.
    if (emulate_press && !press_position && t - last_press_end > kDoubleTapSeconds) {
        emit(out, Event::Press{p, true});
        emit(out, Event::Press{p, false});
        last_press_end = t;
    }
    if (!(emulate_double_tap && wants_double_tap)) {
        emit(out, Event::TapAt{p});
        return;
    }
    // With both kinds wanted, a single tap is held back until its timer or the next tap decides.
    // Taps at 1.0 and 1.2 close together give one DoubleTap and no TapAt.
    if (wants_tap) {
        if (std::optional<PendingTap> pending = std::exchange(pending_tap, std::nullopt)) {
            if (t - pending->time <= kDoubleTapSeconds && distance(pending->at, p) <= kDoubleTapDistance) {
                emit(out, Event::DoubleTap{p});
                return;
            }
            // The second tap came too late or too far away, so the first is released as a single
            // tap and the new one waits in its place under a fresh token.
            emit(out, Event::TapAt{pending->at});
        }
        std::uint64_t token = next_token();
        pending_tap = PendingTap{p, t, token};
        out.push_back(ArmTap{token});
        return;
    }
    // Without wants_tap nothing is delayed: each tap goes out at once, with DoubleTap ahead of it
    // when it completes a pair. A completed pair is not remembered, so a third quick tap starts a
    // new pair.
    std::optional<PreviousTap> previous = std::exchange(previous_tap, std::nullopt);
    if (previous && t - previous->time <= kDoubleTapSeconds &&
        distance(previous->at, p) <= kDoubleTapDistance)
        emit(out, Event::DoubleTap{p});
    else
        previous_tap = PreviousTap{p, t};
    emit(out, Event::TapAt{p});
}

void Recognizer::drag_at(GesturePhase phase, Point p, Point d, double t, Actions &out) {
    double dist = std::hypot(d.x, d.y);
    if (phase == GesturePhase::Began) {
        if (emulates_press_or_long_press()) {
            // The translation is subtracted to recover where the pointer went down: position (103,
            // 50) with translation (3, 0) gives (100, 50).
            Point start{p.x - d.x, p.y - d.y};
            press_position = start;
            moved = dist > kLongPressStartSlop;
            long_press_fired = false;
            if (emulate_press)
                emit(out, Event::Press{start, true});
            if (dist <= kLongPressStartSlop && emulate_long_press) {
                long_press_token = next_token();
                out.push_back(ArmLongPress{long_press_token});
            }
        }
        if (emulate_touches)
            emit(out, one_touch(p, TouchPhase::Began));
        if (!axis) {
            emit(out, drag(p, d, phase));
        } else if (dist < kAxisSlop) {
            // Too short to judge direction, so the first event is stored and nothing is emitted
            // until a later event settles the lock.
            lock = AxisLock::Undecided;
            held_position = p;
            held_translation = d;
        } else {
            auto [along, across] = along_across(*axis, d);
            // A tie counts as along the axis, so a translation of (4, 4) is accepted for either
            // axis.
            lock = along < across ? AxisLock::Rejected : AxisLock::Accepted;
            if (lock == AxisLock::Accepted)
                emit(out, drag(p, d, phase));
        }
        return;
    }
    if (phase == GesturePhase::Changed) {
        if (emulates_press_or_long_press() && dist > kLongPressMoveSlop && !moved) {
            // Moving too far only disarms the long press; the press itself stays in progress until
            // the drag ends.
            moved = true;
            long_press_token = 0;
        }
        if (emulate_touches)
            emit(out, one_touch(p, TouchPhase::Moved));
        if (!axis) {
            emit(out, drag(p, d, phase));
            return;
        }
        auto [along, across] = along_across(*axis, d);
        switch (lock) {
        case AxisLock::Accepted:
            emit(out, drag(p, d, phase));
            break;
        case AxisLock::Undecided:
            if (dist < kAxisSlop)
                break;
            if (along >= across) {
                lock = AxisLock::Accepted;
                // The stored first event is replayed as Began, so the receiver sees a start before
                // its first Changed.
                emit(out, drag(held_position, held_translation, GesturePhase::Began));
                emit(out, drag(p, d, phase));
            } else {
                lock = AxisLock::Rejected;
            }
            break;
        case AxisLock::None:
        case AxisLock::Rejected:
            break;
        }
        return;
    }
    // Ended, and every phase byte that is neither Began nor Changed.
    if (emulates_press_or_long_press() && press_position) {
        // This must run before the release is emitted even when only long press is emulated, since
        // it also clears the press and opens the window that swallows the closing tap.
        end_press(t);
        if (emulate_press)
            emit(out, Event::Press{p, false});
    }
    if (emulate_touches)
        emit(out, one_touch(p, TouchPhase::Ended));
    Event ended = drag(p, d, phase); // delivered with the phase byte it came with
    if (!axis) {
        emit(out, std::move(ended));
        return;
    }
    // Resetting the lock makes stray Changed events on a locked axis silent until the next Began.
    AxisLock taken = std::exchange(lock, AxisLock::None);
    auto [along, across] = along_across(*axis, d);
    if (taken == AxisLock::Accepted) {
        emit(out, std::move(ended));
    } else if (taken == AxisLock::Undecided && dist >= kAxisSlop && along >= across) {
        // The drag passed the slop only in its final event, so start and end are emitted together.
        // One that ends still under 3 points, or across the axis, emits nothing.
        emit(out, drag(held_position, held_translation, GesturePhase::Began));
        emit(out, std::move(ended));
    }
}

// Tokens count up from 1, so 0 can mean disarmed. The token is cleared on firing, so one press
// gives at most one long press, while press_position stays set for the release that follows.
void Recognizer::long_press_due(std::uint64_t token, Actions &out) {
    if (token == 0 || token != long_press_token || moved || !press_position)
        return;
    long_press_token = 0;
    long_press_fired = true;
    emit(out, Event::LongPress{*press_position});
}

// The token differs when a later tap has replaced the pending one, and pending_tap is empty when a
// double tap used it up or cancel dropped it.
void Recognizer::tap_due(std::uint64_t token, Actions &out) {
    if (!pending_tap || pending_tap->token != token)
        return;
    Point at = pending_tap->at;
    pending_tap.reset();
    emit(out, Event::TapAt{at});
}

// Repeats the bookkeeping of end_press, but reports the release at the press position because no
// pointer event supplies one. A held tap is discarded without being emitted, and a locked drag
// stays silent until its next Began.
void Recognizer::cancel(double now, Actions &out) {
    std::optional<Point> at = std::exchange(press_position, std::nullopt);
    long_press_token = 0;
    last_press_end = now;
    if (long_press_fired)
        taps_ignored_before = now + kDoubleTapSeconds;
    if (at)
        emit(out, Event::Press{*at, false});
    pending_tap.reset();
    lock = AxisLock::None;
}

void NodeState::track_drag(GesturePhase phase, Point translation, double time, std::optional<Point> carried) {
    if (phase == GesturePhase::Began) {
        // Old samples must go first, or the velocity would span two separate drags.
        drag_tracker.reset();
        native_drag_velocity.reset();
    }
    if (carried)
        native_drag_velocity = carried;
    drag_tracker.push(time, translation);
    // The native velocity is taken out on each sample but used only when that sample ends the
    // drag; otherwise the tracker's estimate is stored.
    std::optional<Point> native = std::exchange(native_drag_velocity, std::nullopt);
    bool ends = phase != GesturePhase::Began && phase != GesturePhase::Changed;
    drag_velocity = ends && native ? *native : drag_tracker.velocity(time);
}

void NodeState::track_pan(GesturePhase phase, Point delta, double time) {
    if (phase == GesturePhase::Began) {
        pan_tracker.reset();
        native_pan_velocity.reset();
        pan_translation = {};
    }
    // Pan events carry increments while the tracker needs positions, so they are summed: deltas of
    // 5 and 5 are pushed as 5 and 10, and if 0.05 s apart they give 100 points per second.
    pan_translation = {pan_translation.x + delta.x, pan_translation.y + delta.y};
    pan_tracker.push(time, pan_translation);
    std::optional<Point> native = std::exchange(native_pan_velocity, std::nullopt);
    bool ends = phase != GesturePhase::Began && phase != GesturePhase::Changed;
    pan_velocity = ends && native ? *native : pan_tracker.velocity(time);
}

} // namespace zox_core::gesture
