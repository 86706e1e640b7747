#pragma once
// Reads inside untrack record no dependency.
#include "zox_reactive/detail/api.h"
#include "zox_reactive/detail/scope_guard.h"

#include <utility>

namespace zox_reactive {

template <class F> decltype(auto) untrack(F &&f) {
    detail::Api::push_untracked();
    return detail::restoring([] { detail::Api::pop_observer(); }, std::forward<F>(f));
}

} // namespace zox_reactive
