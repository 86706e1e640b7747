/*
 * Makes frame time follow a platform's millisecond clock in seconds, 1500 becoming 1.5, until
 * destruction restores the earlier source.
 */
#include "zox_core/testing/virtual_frame_time.h"

#include "zox_core/frame/frame.h"
#include "zox_core/state/tls_root.h"

namespace zox_core::testing {

VirtualFrameTime::VirtualFrameTime(RecordingPlatform &platform)
    : previous_(frame::set_time_source([&platform] { return double(platform.now_ms()) / 1000.0; })) {}

VirtualFrameTime::~VirtualFrameTime() {
    // Skipped once the thread's state is gone, as at thread exit.
    if (!tls_gone())
        frame::set_time_source(std::move(previous_));
}

} // namespace zox_core::testing
