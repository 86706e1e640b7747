#pragma once
// Runs the main loop of a GUI test until a condition holds or time runs out.
#include <glib.h>

#include <functional>

namespace zox_toolkit_appkit::testing {

inline bool run_until(const std::function<bool()> &done, int ms = 2000) {
    gint64 end = g_get_monotonic_time() + gint64(ms) * 1000;
    while (!done()) {
        if (g_get_monotonic_time() > end)
            return false;
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(500);
    }
    return true;
}

inline void run_for(int ms) {
    run_until([] { return false; }, ms);
}

} // namespace zox_toolkit_appkit::testing
