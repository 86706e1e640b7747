#pragma once
// An opt-in record of how far start-up has come, for timing it from outside:
// when ZOX_START_LOG names a file, each stage appends "<stage> <nanoseconds of
// CLOCK_MONOTONIC>" to it, a clock that other processes on the machine share.
namespace zoxapp {

// Does nothing unless ZOX_START_LOG is set; `stage` is one word.
void note_start_stage(const char *stage);

} // namespace zoxapp
