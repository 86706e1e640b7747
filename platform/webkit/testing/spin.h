#pragma once
// Waiting on web views in tests and benchmarks: GTK's main loop turned, without
// blocking, until a condition holds or the time runs out.
#include <glib.h>

#include <chrono>
#include <functional>
#include <thread>

namespace platform::webkit::testing {

using Clock = std::chrono::steady_clock;

// Between turns the processor is left to the web processes; benchmarks pass
// no pause, so the wait adds nothing to what they measure.
inline constexpr std::chrono::microseconds kTurnPause{200};

// Turns the loop until `done` holds, calling `after_turn` with the time each
// turn began. Answers false when `done` is still false after `ms` milliseconds.
template <class AfterTurn>
bool spin_until(const std::function<bool()> &done, int ms, std::chrono::microseconds pause,
                AfterTurn &&after_turn) {
    const Clock::time_point start = Clock::now();
    while (!done()) {
        const Clock::time_point now = Clock::now();
        if (now - start > std::chrono::milliseconds(ms))
            return false;
        g_main_context_iteration(nullptr, FALSE);
        after_turn(now);
        if (pause > pause.zero())
            std::this_thread::sleep_for(pause);
    }
    return true;
}

inline bool spin_until(const std::function<bool()> &done, int ms = 10000,
                       std::chrono::microseconds pause = kTurnPause) {
    return spin_until(done, ms, pause, [](Clock::time_point) {});
}

} // namespace platform::webkit::testing
