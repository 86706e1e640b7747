#pragma once
// Lifecycle phases as the pump routes them. Until the lifecycle lands no
// handler is registered, so a phase reaches nobody.
#include "zox_spec/event/app_state.h"

namespace zox_core::lifecycle {

void dispatch_lifecycle(zox_spec::Lifecycle phase);
// Forgets every lifecycle handler.
void reset_handlers();

} // namespace zox_core::lifecycle
