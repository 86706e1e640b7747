#pragma once
// Main-thread posters for tests: installed once per process over one
// RecordingPlatform that lives as long as the process, delivering each job
// through run_posted_or_defer as the launch sequence's posters do. Jobs run
// when the test advances that platform's virtual clock.
#include "zox_core/testing/recording_platform.h"

namespace zox_core::testing {

// The platform the test posters post to; installs them on first call. Call it
// first on the thread that runs the loop.
RecordingPlatform &test_platform();

} // namespace zox_core::testing
