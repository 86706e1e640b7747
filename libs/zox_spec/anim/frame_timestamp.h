#pragma once
// The time base of frame stamps and animation sampling.

namespace zox_spec {

// Seconds on the monotonic clock since a process-wide origin fixed by the first call.
double frame_timestamp();

} // namespace zox_spec
