#pragma once
// Presented dialogs and the task executor as the pump, the lifecycle and the
// launch see them. Until the executor lands no request is pending (an answer is
// dropped), and shutting tasks down only raises the flag.
#include "zox_spec/dialog/present_result.h"

#include "zox_async/future/future.h"

#include "zox_reactive/post/spawner.h"

#include <cstdint>

namespace zox_core::present {

void resolve_presentation(std::uint64_t request, const zox_spec::PresentResult &result);
// Starts the future as a main-thread task; the answer cancels it.
zox_reactive::CancelFn task(zox_async::LocalFuture future);
// Stops background tasks, once; later spawns are dropped.
void shutdown_tasks();
bool shutting_down();
// Lets tasks run again (after a remount).
void clear_shutting_down();

} // namespace zox_core::present
