#pragma once
// The process-wide test switches that make animations finish at once and
// report reduced motion, so automated runs are fast and deterministic.
#include <optional>
#include <string_view>

namespace zox_core::testing {

// ZOX_TEST_FAST exactly "1", or else ZOX_REDUCE_MOTION exactly "1"; read once per process.
bool forced_reduce_motion();
// The forced switch, or else this thread's reduce-motion setting.
bool fast_animations();

// The rule over the two variables' values (absent when unset); pure.
bool forced_by(std::optional<std::string_view> test_fast, std::optional<std::string_view> reduce_motion);

} // namespace zox_core::testing
