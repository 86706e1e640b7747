#pragma once
// The app module's per-thread slots.
#include "zox_core/state/tls_root.h"

namespace zox_core::app {

struct Group {};

// The thread's group, made on first use.
Group &group();

} // namespace zox_core::app
