/*
 * Creates the thread's navigation Group on first use and returns it.
 */
#include "zox_core/nav/nav_group.h"

namespace zox_core::nav {

Group &group() {
    auto &g = tls().nav;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

} // namespace zox_core::nav
