#include "zox_reactive/post/spawner.h"

#include "zox_reactive/kernel/runtime.h"

namespace zox_reactive {

void install_spawner(Spawner f) {
    auto hook = std::make_shared<Spawner>(std::move(f));
    with_rt([&](Runtime &rt) { std::swap(rt.spawner, hook); });
}

CancelFn spawn_local(zox_async::LocalFuture future) {
    std::shared_ptr<Spawner> hook = with_rt([](Runtime &rt) { return rt.spawner; });
    if (!hook || !*hook)
        zox_process::panic("zox-reactive: no spawner installed (backend not started)");
    return (*hook)(std::move(future));
}

} // namespace zox_reactive
