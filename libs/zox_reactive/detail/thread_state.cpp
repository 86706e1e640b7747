/*
 * Builds a thread's runtime and hooks on first use and publishes the runtime's address in
 * current_runtime, so later runtime() calls skip state_root().
 */
#include "zox_reactive/detail/thread_state.h"

#include "zox_reactive/kernel/runtime.h"
#include "zox_reactive/post/spawner.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_process/core/panic.h"

namespace zox_reactive::detail {

namespace {

struct ThreadState {
    kernel::Runtime runtime;
    Hooks hooks;
};

using Root = zox_process::ThreadRoot<ThreadState>;
// alive() is false both before creation and after destruction; this tells them apart.
thread_local bool created = false;

struct StateRoot {
    Root root;
    // Runs before root is destroyed, so a later runtime() call finds null and reaches the check in
    // state_root().
    ~StateRoot() { current_runtime = nullptr; }
};

StateRoot &state_root() {
    if (created && !Root::alive())
        zox_process::panic(zox_process::kThreadLocalDestroyed);
    static thread_local StateRoot holder;
    created = true;
    current_runtime = &holder.root.get().runtime;
    return holder;
}

} // namespace

thread_local constinit kernel::Runtime *current_runtime = nullptr;

kernel::Runtime &create_thread_state() {
    return state_root().root.get().runtime;
}

Hooks &hooks() {
    return state_root().root.get().hooks;
}

bool runtime_usable() {
    // Not yet created counts as usable, since the first access can still create it.
    return !created || Root::alive();
}

} // namespace zox_reactive::detail
