/*
 * Creates the thread's menu slots on first use and returns them.
 */
#include "zox_core/menu/menu_group.h"

namespace zox_core::menu {

Group &group() {
    auto &g = tls().menu;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

} // namespace zox_core::menu
