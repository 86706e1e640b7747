#pragma once
// The only ways to reach the thread's tree, and what runs when an access ends:
// after every outermost access the pending pump runs, then the deferred jobs.
// A nested access is a programming error ("already borrowed"); work that must
// reach the tree from inside an access is deferred or requested instead.
#include "zox_core/state/tls_root.h"
#include "zox_core/tree/tree_ops.h"

#include "zox_process/core/panic.h"

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace zox_core {

inline constexpr const char *kNoTree = "zox: no tree installed on this thread";

namespace detail {
// Pumps when a pump was requested, then runs the deferred jobs.
void access_epilogue();
} // namespace detail

// Runs f on the tree; stops when there is none or it is already borrowed.
template <class F> decltype(auto) with_tree(F &&f) {
    auto &cell = tls().tree.tree;
    using R = std::invoke_result_t<F &&, TreeOps &>;
    auto run = [&](std::unique_ptr<TreeOps> &tree) -> R {
        if (!tree)
            zox_process::panic(kNoTree);
        return std::forward<F>(f)(*tree);
    };
    if constexpr (std::is_void_v<R>) {
        cell.with_mut(run);
        detail::access_epilogue();
    } else {
        R result = cell.with_mut(run);
        detail::access_epilogue();
        return result;
    }
}

// Nothing (false for a void f) when the tree is busy or absent; the epilogue only when f ran.
template <class F> auto try_with_tree(F &&f) {
    using R = std::invoke_result_t<F &&, TreeOps &>;
    auto &cell = tls().tree.tree;
    bool usable = !cell.is_borrowed() && cell.with([](const std::unique_ptr<TreeOps> &t) { return bool(t); });
    if constexpr (std::is_void_v<R>) {
        if (!usable)
            return false;
        with_tree(std::forward<F>(f));
        return true;
    } else {
        if (!usable)
            return std::optional<R>();
        return std::optional<R>(with_tree(std::forward<F>(f)));
    }
}

// Like try_with_tree, with no epilogue at all: no pump, no deferred jobs.
template <class F> auto with_tree_if_free(F &&f) {
    using R = std::invoke_result_t<F &&, TreeOps &>;
    auto &cell = tls().tree.tree;
    bool usable = !cell.is_borrowed() && cell.with([](const std::unique_ptr<TreeOps> &t) { return bool(t); });
    if constexpr (std::is_void_v<R>) {
        if (!usable)
            return false;
        cell.with_mut([&](std::unique_ptr<TreeOps> &t) { std::forward<F>(f)(*t); });
        return true;
    } else {
        if (!usable)
            return std::optional<R>();
        return std::optional<R>(
            cell.with_mut([&](std::unique_ptr<TreeOps> &t) { return std::forward<F>(f)(*t); }));
    }
}

// A tree is installed, or the tree is in use; false once the thread's storage is gone.
bool has_tree();
// Not in use and holding no tree; true once the thread's storage is gone.
bool tree_absent();
// A shared read: stops when the tree is in use.
bool is_mounted();
// The backend's support level through the tree.
zox_spec::Support capability(std::uint8_t ordinal);

void install_tree(std::unique_ptr<TreeOps> tree);
void uninstall_tree();
// Resets all per-thread framework state so a fresh tree can be installed here.
void prepare_remount();

// The queue is pumped when the current access ends.
void request_pump();
void run_deferred();
// Runs the job now, or at the end of the current access when the tree is busy;
// drops it once the thread's storage is gone.
void run_posted_or_defer(DeferredJob job);
// Runs the job; a panic is logged, the reactive runtime recovers, the observer hears of it.
void contain_posted_panic(DeferredJob job);

using ContainedPanicObserver = void (*)();
// Process-wide, first one wins.
void set_contained_panic_observer(ContainedPanicObserver observer);
void notify_contained_panic();

} // namespace zox_core
