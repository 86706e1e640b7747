#pragma once
// The process's memory footprint and the profiler's statistics. The sampler
// itself comes with the task services; until then the profiler never starts,
// so no statistics exist and the exit summary has no profile line.
#include <cstdint>
#include <optional>

namespace zox_core::memory_profile {

struct Stats {
    std::optional<std::uint64_t> min;
    std::optional<std::uint64_t> max;
    std::optional<std::uint64_t> last;
    unsigned __int128 sum = 0;
    std::uint64_t count = 0;
    bool finished = false;
};

// The resident size in bytes (Linux has no physical-footprint figure); none when it cannot be read.
std::optional<std::uint64_t> footprint();
// Starts sampling once a second.
void start();
// Records the final reading unless finished, marks the statistics finished and
// answers them; none when the profiler never started.
std::optional<Stats> finish(std::optional<std::uint64_t> reading);

} // namespace zox_core::memory_profile
