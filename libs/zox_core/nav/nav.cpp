#include "zox_core/nav/nav.h"

namespace zox_core::nav {

void clear_controllers() {}
void maybe_notify_route_change() {}
void sync_system_back() {}
void system_back() {}

} // namespace zox_core::nav
