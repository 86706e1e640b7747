#include "zox_reactive/post/spawner.h"

#include "zox_reactive/detail/thread_state.h"

#include "zox_process/core/panic.h"

namespace zox_reactive {

void install_spawner(Spawner f) {
    auto hook = std::make_shared<Spawner>(std::move(f));
    std::swap(detail::hooks().spawner, hook);
    // the replaced hook dies here
}

CancelFn spawn_local(zox_async::LocalFuture future) {
    std::shared_ptr<Spawner> hook = detail::hooks().spawner; // kept alive while it runs
    if (!hook || !*hook)
        zox_process::panic("zox-reactive: no spawner installed (backend not started)");
    return (*hook)(std::move(future));
}

} // namespace zox_reactive
