#pragma once
// GTK's gestures and controllers on a view, reporting small records; what
// each one means for the core is decided above.
#include "platform/appkit/widget.h"

#include <functional>

namespace platform::appkit {

enum class NativeGesture { Click, LongPress, Drag, Zoom, Rotate, Scroll, Motion };

struct GestureRecord {
    enum class Phase { Began, Moved, Ended };
    Phase phase = Phase::Moved;
    double x = 0, y = 0;   // in the view
    double dx = 0, dy = 0; // translation of a drag, deltas of a scroll
    double scale = 1;      // of a zoom
    double angle = 0;      // of a rotation since it began, radians, clockwise
    double vx = 0, vy = 0; // a drag's speed when it ends, points per second
    int presses = 0;       // a click's count within the double-click time
    bool fling = false;    // the record carries the speed at a drag's end
    bool wheel = false;    // a scroll from a wheel rather than a touchpad
};

// Adds the gesture once per view; the handler may consume a scroll (true).
void add_gesture(Widget *view, NativeGesture gesture, std::function<bool(const GestureRecord &)> handler);
bool has_gesture(Widget *view, NativeGesture gesture);

} // namespace platform::appkit
