/*
 * Creates the thread's shortcut slots on first use and returns them afterwards.
 */
#include "zox_core/shortcuts/shortcuts_group.h"

namespace zox_core::shortcuts {

Group &group() {
    auto &g = tls().shortcuts;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

} // namespace zox_core::shortcuts
