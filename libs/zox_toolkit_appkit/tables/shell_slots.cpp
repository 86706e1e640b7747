/*
 * Gives each thread its own ShellSlots, built on first use, and reads the chrome's settle time
 * from it.
 */
#include "zox_toolkit_appkit/tables/shell_slots.h"

namespace zox_toolkit_appkit {

ShellSlots &shell_slots() {
    thread_local ShellSlots slots;
    return slots;
}

bool ui_idle_now(std::chrono::steady_clock::time_point now) {
    auto &at = shell_slots().chrome_settles_at;
    if (!at)
        return true;
    // A now equal to the settle time counts as settled.
    if (now < *at)
        return false;
    at.reset();
    return true;
}

} // namespace zox_toolkit_appkit
