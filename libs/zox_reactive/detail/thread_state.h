#pragma once
// The library's one thread-local state root: this thread's kernel runtime and,
// beside it, the hooks the backend installs per thread.
#include "zox_reactive/forward.h"

namespace zox_reactive::detail {

struct Hooks;

// Set while this thread's state exists: the fast path of every access.
extern thread_local constinit kernel::Runtime *current_runtime;
kernel::Runtime &create_thread_state();

inline kernel::Runtime &runtime() {
    if (kernel::Runtime *rt = current_runtime) [[likely]]
        return *rt;
    return create_thread_state();
}
Hooks &hooks();
// False once the thread's state was destroyed (at thread exit).
bool runtime_usable();

} // namespace zox_reactive::detail
