#pragma once
// Points the thread's frame time base at a recording platform's virtual clock
// for as long as it lives, so gesture times and the executor's timers move
// together when a test advances that clock.
#include "zox_core/testing/recording_platform.h"

#include <functional>

namespace zox_core::testing {

class VirtualFrameTime {
public:
    explicit VirtualFrameTime(RecordingPlatform &platform);
    ~VirtualFrameTime();
    VirtualFrameTime(const VirtualFrameTime &) = delete;
    VirtualFrameTime &operator=(const VirtualFrameTime &) = delete;

private:
    std::function<double()> previous_;
};

} // namespace zox_core::testing
