#pragma once
// Runs an action when the scope ends, however it ends: the one way the API
// restores what it changed around user code (the observer, the owner, the batch).
#include <utility>

namespace zox_reactive::detail {

template <class F> class ScopeGuard {
public:
    explicit ScopeGuard(F f) : f_(std::move(f)) {}
    ~ScopeGuard() { f_(); }
    ScopeGuard(const ScopeGuard &) = delete;
    ScopeGuard &operator=(const ScopeGuard &) = delete;

private:
    F f_;
};

// Runs f, then restore, also when f throws; gives f's result.
template <class F, class Restore> decltype(auto) restoring(Restore restore, F &&f) {
    ScopeGuard guard(std::move(restore));
    return std::forward<F>(f)();
}

} // namespace zox_reactive::detail
