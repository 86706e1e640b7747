/*
 * Creates the calling thread's handler lists on first use.
 */
#include "zox_core/urls/urls_group.h"

namespace zox_core::urls {

Group &group() {
    auto &g = tls().urls;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

} // namespace zox_core::urls
