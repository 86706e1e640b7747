/*
 * Makes the thread's group on first request and returns that one afterwards.
 */
#include "zox_core/app/app_group.h"

namespace zox_core::app {

Group &group() {
    auto &g = tls().app;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

} // namespace zox_core::app
