#pragma once
// Reads inside untrack record no dependency.
#include "zox_reactive/kernel/graph.h"

#include <type_traits>
#include <utility>

namespace zox_reactive {

template <class F> decltype(auto) untrack(F &&f) {
    push_untracked();
    using R = std::invoke_result_t<F &&>;
    if constexpr (std::is_void_v<R>) {
        try {
            std::forward<F>(f)();
        } catch (...) {
            pop_observer();
            throw;
        }
        pop_observer();
    } else {
        R result = [&]() -> R {
            try {
                return std::forward<F>(f)();
            } catch (...) {
                pop_observer();
                throw;
            }
        }();
        pop_observer();
        return result;
    }
}

} // namespace zox_reactive
