#pragma once
// Lifecycle phases reach the handlers registered for them, in registration
// order inside one reactive batch; the frame clock follows the background
// phases, termination saves remembered frames and stops tasks, and DidExit is
// delivered at most once per process, with the exit summary logged.
#include "zox_core/lifecycle/lifecycle_state.h"
#include "zox_core/memory_profile/memory_profile.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zox_core::lifecycle {

void on_lifecycle(zox_spec::Lifecycle phase, std::function<void()> handler);

// The launch options' name and version, before WillLaunch.
void note_launch(std::optional<std::string> name, std::optional<std::string> version);
void dispatch_lifecycle(zox_spec::Lifecycle phase);
// The frame clock and the handlers, without the termination work.
void dispatch_handlers(zox_spec::Lifecycle phase);
// Whether the running backend ever delivers the phase.
bool lifecycle_supported(zox_spec::Lifecycle phase);
// Warns once per phase about handlers that will never run.
void warn_if_unsupported(zox_spec::Lifecycle phase);
void warn_unsupported_registrations();
// Forgets handlers and warnings and re-arms DidExit and the tasks.
void reset_handlers();
// The process's memory footprint in bytes.
std::optional<std::uint64_t> resident_memory();
// Delivers DidExit when the process exits, if the run loop never returned.
void deliver_exit_at_process_exit();
bool exit_hook_registered();
// Whether DidExit was delivered in this process.
bool exited();

// The parts of the exit summary.
struct ExitFacts {
    std::optional<std::string> name;
    std::optional<std::string> version;
    std::optional<std::uint64_t> uptime_secs; // none: no launch record
    std::optional<std::uint64_t> memory;      // bytes
    std::optional<memory_profile::Stats> profile;
};
// "01:02:05"; "an unknown time" without a figure.
std::string format_uptime(std::optional<std::uint64_t> seconds);
// "84.31" (decimal megabytes), "unknown" without a figure.
std::string format_megabytes(std::optional<std::uint64_t> bytes);
std::string exit_summary(const ExitFacts &facts);
// Takes the last reading into unfinished statistics and finishes them.
void record_final_sample(memory_profile::Stats &stats, std::optional<std::uint64_t> reading);

} // namespace zox_core::lifecycle
