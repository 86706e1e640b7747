#pragma once
// Waiting on real web views: GTK's loop alone, or (for views in a tree) GTK's
// loop and the core's posters together, the test platform's clock following
// the real one.
#include "zox_core/testing/test_posters.h"
#include "zox_core/events/event_pump.h"
#include "zox_reactive/batch.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace zox_piece_webview::testing {

// GTK's loop alone, for views outside a tree. Answers false when done is still
// false after ms milliseconds.
inline bool spin_loop_until(const std::function<bool()> &done, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Answers false when done is still false after ms milliseconds.
inline bool spin_gtk_until(const std::function<bool()> &done, int ms = 10000) {
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now - start > std::chrono::milliseconds(ms))
            return false;
        g_main_context_iteration(nullptr, FALSE);
        const auto step = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        if (step > 0) {
            zox_core::testing::test_platform().advance(static_cast<std::uint64_t>(step));
            last = now;
        } else {
            zox_core::testing::test_platform().run_due();
        }
        zox_core::pump_events();
        zox_reactive::flush_sync();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace zox_piece_webview::testing
