/*
 * Gives each thread its own image state, created on first use.
 */
#include "zox_core/image/image_group.h"

namespace zox_core::image {

Group &group() {
    auto &g = tls().image;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

} // namespace zox_core::image
