#pragma once
// The display-synchronised frame clock of a widget's window: tick callbacks at
// each refresh (none while the window is hidden), and the clock's times.
#include "platform/appkit/widget.h"

#include <cstdint>
#include <functional>

namespace platform::appkit {

struct FrameTime {
    std::int64_t frame_us = 0;     // the frame clock's frame time (monotonic microseconds)
    std::int64_t predicted_us = 0; // predicted presentation time; 0 when unknown
};

// Called at each frame of the widget's clock, inside the panic guard, until it
// answers false. A widget without a clock yet (not realised) starts ticking
// once it gets one.
using TickFn = std::function<bool(const FrameTime &)>;
unsigned add_tick(Widget *w, TickFn tick);
void remove_tick(Widget *w, unsigned id);

bool has_frame_clock(Widget *w);
// The time animations should use now: the clock's frame time, or the monotonic
// time for a widget without a clock.
std::int64_t frame_time_us(Widget *w);
std::int64_t monotonic_us();

} // namespace platform::appkit
