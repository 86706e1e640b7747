#pragma once
// The thread's hook for local asynchronous tasks (the core's task executor).
#include "zox_async/future/future.h"

#include <functional>
#include <memory>

namespace zox_reactive {

using CancelFn = std::function<void()>;
// Starts a local future and returns the function that cancels it.
using Spawner = std::function<CancelFn(zox_async::LocalFuture)>;

// Sets this thread's spawner, replacing an earlier one.
void install_spawner(Spawner f);
// Hands the future to the thread's spawner. Stops when none is installed.
CancelFn spawn_local(zox_async::LocalFuture future);

namespace detail {
// What the backend installs per thread, kept beside the kernel in the thread's state.
struct Hooks {
    std::shared_ptr<Spawner> spawner;
};
} // namespace detail

} // namespace zox_reactive
