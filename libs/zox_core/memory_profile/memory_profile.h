#pragma once
// The memory profiler: while the application runs, a background thread reads
// the process's footprint once a second and keeps the minimum, maximum, sum
// and count; the exit summary appends its one-line report. Off unless
// ZOX_MEMORY_PROFILE is exactly "1".
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zox_core::memory_profile {

struct Stats {
    std::optional<std::uint64_t> min;
    std::optional<std::uint64_t> max;
    std::optional<std::uint64_t> last; // none when the latest reading failed
    unsigned __int128 sum = 0;
    std::uint64_t count = 0;
    bool finished = false;

    // One reading; a failed one (none) only clears the last sample.
    void record(std::optional<std::uint64_t> sample);
};

// Records the reading as the final sample and marks the statistics finished;
// finished statistics take nothing more.
void record_final(Stats &stats, std::optional<std::uint64_t> reading);

// The resident size from /proc/self/status (VmRSS, in KiB) in bytes (Linux has
// no physical-footprint figure); none when it cannot be read.
std::optional<std::uint64_t> footprint();

// Starts the process's profiler when ZOX_MEMORY_PROFILE is "1"; at most once per process.
void start();
// Records the exit summary's own reading, stops the sampler and answers the
// statistics; none when the profiler never started.
std::optional<Stats> finish(std::optional<std::uint64_t> reading);

// "Memory profile: min … MB, max … MB, avg … MB, end … MB (n samples; 1s interval)".
std::string report(const Stats &stats);
// "123.46" for 123,456,789 bytes; "unknown" for none.
std::string megabytes(std::optional<std::uint64_t> bytes);

// The profiler itself, with its reader, interval and thread starter given.
class Profiler {
public:
    using Reader = std::function<std::optional<std::uint64_t>()>;
    // Starts `body` on a new detached thread; false when the system refused.
    using ThreadStarter = std::function<bool(std::function<void()> body)>;

    explicit Profiler(Reader reader, std::chrono::milliseconds interval = std::chrono::seconds(1),
                      ThreadStarter starter = {});

    // Takes the first sample and starts the sampler; later calls do nothing.
    // Stops with "failed to spawn thread" when no thread can start.
    void start();
    std::optional<Stats> finish(std::optional<std::uint64_t> reading);

private:
    struct State;
    std::shared_ptr<State> state_; // the sampler thread holds it too
};

} // namespace zox_core::memory_profile
