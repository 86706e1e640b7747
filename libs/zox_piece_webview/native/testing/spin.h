#pragma once
// Waiting on real web views in a tree: GTK's loop and the core's posters
// together, the test platform's clock following the real one.
#include "platform/webkit/testing/spin.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/testing/test_posters.h"
#include "zox_reactive/batch.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace zox_piece_webview::testing {

// Answers false when done is still false after ms milliseconds; the pause
// between turns as in platform::webkit::testing::spin_until.
inline bool spin_gtk_until(const std::function<bool()> &done, int ms = 10000,
                           std::chrono::microseconds pause = platform::webkit::testing::kTurnPause) {
    using platform::webkit::testing::Clock;
    Clock::time_point last = Clock::now();
    return platform::webkit::testing::spin_until(done, ms, pause, [&](Clock::time_point now) {
        const auto step = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        if (step > 0) {
            zox_core::testing::test_platform().advance(static_cast<std::uint64_t>(step));
            last = now;
        } else {
            zox_core::testing::test_platform().run_due();
        }
        zox_core::pump_events();
        zox_reactive::flush_sync();
    });
}

} // namespace zox_piece_webview::testing
