#pragma once
// The flush and what shapes it: batches, turn-end callbacks and hooks, and the
// scheduler hook that asks for a later flush after a write outside a batch.
#include "zox_reactive/detail/api.h"
#include "zox_reactive/detail/scope_guard.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace zox_reactive {

// Runs the pending reactions now, in order; does nothing inside a running flush.
inline void flush_sync() {
    detail::Api::flush_sync();
}
// Flushes even inside a batch, leaving the batch depth as it was.
void flush_now();

// Runs f with flushing deferred to the end of the outermost batch.
template <class F> decltype(auto) batch(F &&f);

// Runs f at the end of the current flush round, or at once when no batch or
// flush is under way.
void at_turn_end(std::move_only_function<void()> f);
// Runs f at every round's turn end for the thread's life.
void on_turn_end(std::function<void()> f);
// Replaces the hook that must cause flush_sync to run soon, outside the caller.
void install_scheduler(std::function<void()> f);

template <class F> decltype(auto) batch(F &&f) {
    detail::Api::enter_batch();
    // The depth comes down however f ends; only a batch that ended normally flushes.
    auto lower = [] { detail::Api::lower_batch(); };
    if constexpr (std::is_void_v<std::invoke_result_t<F &&>>) {
        detail::restoring(lower, std::forward<F>(f));
        detail::Api::flush_after_batch();
    } else {
        std::invoke_result_t<F &&> result = detail::restoring(lower, std::forward<F>(f));
        detail::Api::flush_after_batch();
        return result;
    }
}

} // namespace zox_reactive
