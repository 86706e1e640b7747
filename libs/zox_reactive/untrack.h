#pragma once
// Reads inside untrack record no dependency.
#include "zox_reactive/detail/api.h"

#include <utility>

namespace zox_reactive {

template <class F> decltype(auto) untrack(F &&f) {
    return detail::Api::untracked(std::forward<F>(f));
}

} // namespace zox_reactive
