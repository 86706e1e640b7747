#pragma once
// Display-synchronised frame requests: each request is called once, on the
// main thread, at the next frame of the view's window clock.
#include "platform/appkit/ticks.h"
#include "platform/appkit/widget.h"
#include "zox_spec/toolkit/frame_stamp.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zox_toolkit_appkit::frame {

using FrameFn = std::function<void(zox_spec::FrameStamp)>;

// A view keeps one tick callback while requests wait; a request made from
// inside a delivery keeps it for the next frame. A view not realised yet
// waits for its clock instead of losing the request.
void request(platform::appkit::Widget *view, FrameFn callback);

// The stamp of a frame, on the time base of zox_spec::frame_timestamp.
zox_spec::FrameStamp stamp_of(const platform::appkit::FrameTime &time);
// Monotonic microseconds on that time base, in seconds.
double seconds_of(std::int64_t monotonic_us);

// Views with a tick callback waiting for a frame (for tests).
bool waiting(platform::appkit::Widget *view);

} // namespace zox_toolkit_appkit::frame
