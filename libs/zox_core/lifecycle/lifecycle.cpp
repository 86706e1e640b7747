#include "zox_core/lifecycle/lifecycle.h"

namespace zox_core::lifecycle {

void dispatch_lifecycle(zox_spec::Lifecycle) {}
void reset_handlers() {}

} // namespace zox_core::lifecycle
