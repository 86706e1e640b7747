/*
 * The thread_local root is set up on first call, and its alive flag is tested before get().
 */
#include "zox_localization/detail/thread_state.h"

namespace zox_localization::detail {

ThreadState &thread_state() {
    thread_local zox_process::ThreadRoot<ThreadState> root;
    if (!zox_process::ThreadRoot<ThreadState>::alive())
        zox_process::panic(zox_process::kThreadLocalDestroyed);
    return root.get();
}

} // namespace zox_localization::detail
