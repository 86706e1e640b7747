#pragma once
// Main-thread posters for tests: the launch sequence's own posters, pointed at
// one RecordingPlatform that lives as long as the process. The process keeps
// the first posters installed, so tests and launches share the same ones and
// each points them at its own platform; jobs run when the test advances that
// platform's virtual clock.
#include "zox_core/testing/recording_platform.h"

namespace zox_core::testing {

// The platform the test posters post to; points the posters at it on every
// call (a launch in an earlier test may have pointed them elsewhere). Call it
// first on the thread that runs the loop, in each test's set-up.
RecordingPlatform &test_platform();

} // namespace zox_core::testing
