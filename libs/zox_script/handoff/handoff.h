#pragma once
// Steps reach the element tree only on the main thread: the server and the
// player hand each one over and wait, within a budget, for its reply.
#include "zox_script_protocol/reply/reply.h"
#include "zox_script_protocol/step/step.h"

#include "zox_reactive/post/posters.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace zox_script {

// Process-wide; each step execution takes one value.
std::atomic<std::uint32_t> &capture_revision_counter();
std::uint32_t take_capture_revision();

// How jobs reach the main thread: the reactive posters, or a stand-in in tests.
struct MainThread {
    std::function<bool()> has_poster;
    std::function<void(zox_reactive::MainJob)> post;

    static MainThread reactive();
};

// From any thread but the main one: hands the step over, retrying retryable
// replies until the step's budget is spent.
zox_script_protocol::Reply run_step_with_wait(zox_script_protocol::Step step);
zox_script_protocol::Reply run_step_with_wait(zox_script_protocol::Step step, const MainThread &main);
// The same for an asker that may go away: once `asker_gone` answers true, the
// step is given up at once rather than waiting out its budget for nobody.
zox_script_protocol::Reply run_step_with_wait(zox_script_protocol::Step step, const MainThread &main,
                                              const std::function<bool()> &asker_gone);

// On the main thread: one execution, no budget and no retry.
zox_script_protocol::Reply step(zox_script_protocol::Step step);

namespace handoff {

using Seconds = std::chrono::duration<double>;

// Durations past this are treated as this (about 31 years), so no budget or
// timeout overflows a clock.
inline constexpr double kLongestSecs = 1e9;

// The retry budget: `timeout_secs` of the five steps that carry one, when
// positive; otherwise 5 s.
Seconds step_budget(const zox_script_protocol::Step &step);
// ZOX_SCRIPT_MAIN_TIMEOUT_SECS's value (none: unset): a finite positive
// decimal number, else 30 s.
Seconds main_timeout_from(std::optional<std::string_view> text);

} // namespace handoff

} // namespace zox_script
