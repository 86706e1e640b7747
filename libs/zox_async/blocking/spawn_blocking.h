#pragma once
// Runs blocking work (file reads and writes) off the calling thread and hands
// back a future of its result.
#include "zox_async/blocking/blocking.h"
#include "zox_async/blocking/pool.h"

#include <type_traits>
#include <utility>

namespace zox_async {

// When on, spawn_blocking starts no threads: the job runs on its first poll.
// For hosts that must not start threads; off at start.
bool blocking_inline();
void set_blocking_inline(bool on);

// The process-wide pool's thread limit and its live workers.
unsigned blocking_limit();
unsigned blocking_threads();

namespace detail {

template <class F> auto spawn_on(blocking_pool::Pool &pool, F job) -> Blocking<std::invoke_result_t<F &>> {
    using T = std::invoke_result_t<F &>;
    using Result = std::expected<T, BlockingError>;
    auto [deliver, result] = oneshot<Result>();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    pool.submit([job = std::move(job), deliver = std::move(deliver), cancel]() mutable {
        // A cancelled job is dropped unrun; dropping its deliverer closes the
        // slot and wakes whoever still waits.
        if (cancel->load(std::memory_order_acquire))
            return;
        deliver.send(run_caught<T>(job));
    });
    return Blocking<T>(std::move(result), std::move(cancel));
}

} // namespace detail

template <class F>
requires std::is_invocable_v<F &> && std::is_move_constructible_v<F>
auto spawn_blocking(F job) -> Blocking<std::invoke_result_t<F &>> {
    using T = std::invoke_result_t<F &>;
    if (blocking_inline())
        return Blocking<T>(typename Blocking<T>::InlineJob(std::move(job)));
    return detail::spawn_on(blocking_pool::Pool::process(), std::move(job));
}

} // namespace zox_async
