#pragma once
// Reactions: effects, bindings and watches. Each runs once when created and
// again in the flush after a source it read changed.
#include "zox_reactive/detail/api.h"
#include "zox_reactive/signal.h"
#include "zox_reactive/untrack.h"

#include "zox_process/core/borrow_cell.h"

#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <type_traits>
#include <utility>

namespace zox_reactive {

inline constexpr std::uint8_t kBindingPriority = 0;
inline constexpr std::uint8_t kDefaultPriority = 1;

// The handle of a reaction's node.
class Effect {
public:
    // A priority-1 reaction running f with tracking on; runs once at once.
    template <class F>
    requires std::invocable<F &>
    explicit Effect(F f, std::source_location loc = std::source_location::current());
    explicit Effect(NodeKey key) : key_(key) {}

    NodeKey key() const { return key_; }
    bool is_alive() const { return detail::Api::node_alive(key_); }
    friend bool operator==(const Effect &, const Effect &) = default;

private:
    NodeKey key_;
};

// A reaction of the given priority running a boxed closure; runs once at once.
NodeKey create_reaction(std::function<void()> f, std::uint8_t priority = kDefaultPriority,
                        std::source_location loc = std::source_location::current());

namespace detail {

template <class F> class EffectBody final : public kernel::ReactionBody {
public:
    explicit EffectBody(F f) : f_(std::move(f)) { plain_destroy_ = std::is_trivially_destructible_v<F>; }
    void run() override { f_(); }

private:
    F f_;
};

template <class T, class Compute, class Apply> class BindBody final : public kernel::ReactionBody {
public:
    BindBody(std::optional<T> seed, Compute compute, Apply apply)
        : compute_(std::move(compute)), apply_(std::move(apply)), last_(std::move(seed)) {
        plain_destroy_ = std::is_trivially_destructible_v<Compute> &&
                         std::is_trivially_destructible_v<Apply> &&
                         std::is_trivially_destructible_v<decltype(last_)>;
    }

    void run() override {
        T next = compute_();
        if constexpr (std::is_scalar_v<T>) {
            // Comparing and storing a scalar runs no user code, so no borrow of
            // the last value can overlap another: it needs no borrow check.
            if (last_ && same_value(*last_, next))
                return;
            Api::untracked_in_run([&] { apply_(static_cast<const T &>(next)); });
            last_ = next; // after apply, so an apply that re-enters sees the old value
        } else {
            bool same =
                last_.with([&](const std::optional<T> &last) { return last && same_value(*last, next); });
            if (same)
                return;
            Api::untracked_in_run([&] { apply_(static_cast<const T &>(next)); });
            // Stored after apply, so an apply that re-enters sees the old value.
            last_.with_mut([&](std::optional<T> &last) { last = std::move(next); });
        }
    }

private:
    Compute compute_;
    Apply apply_;
    std::conditional_t<std::is_scalar_v<T>, std::optional<T>, zox_process::BorrowCell<std::optional<T>>>
        last_;
};

template <class T, class Source, class Callback> class WatchBody final : public kernel::ReactionBody {
public:
    WatchBody(Source source, Callback callback)
        : source_(std::move(source)), callback_(std::move(callback)) {}

    void run() override {
        T next = source_();
        bool had = last_.with_mut([&](std::optional<T> &last) {
            bool was = last.has_value();
            last = std::move(next);
            return was;
        });
        if (!had)
            return; // the first run only records what it read
        last_.with([&](const std::optional<T> &last) { Api::untracked_in_run([&] { callback_(*last); }); });
    }

private:
    Source source_;
    Callback callback_;
    zox_process::BorrowCell<std::optional<T>> last_;
};

} // namespace detail

template <class F>
requires std::invocable<F &> Effect::Effect(F f, std::source_location loc)
    : key_(detail::Api::create_reaction(new detail::EffectBody<F>(std::move(f)), kDefaultPriority, loc)) {}

// A binding (priority 0): computes a value with tracking on and, when it
// differs from the last applied one, applies it untracked. The first run applies.
template <class Compute, class Apply>
Effect bind(Compute compute, Apply apply, std::source_location loc = std::source_location::current()) {
    using T = std::decay_t<std::invoke_result_t<Compute &>>;
    auto *body = new detail::BindBody<T, Compute, Apply>(std::nullopt, std::move(compute), std::move(apply));
    return Effect(detail::Api::create_reaction(body, kBindingPriority, loc));
}

// The same, with the last applied value starting as the seed the caller already
// applied, so an equal first value applies nothing.
template <class T, class Compute, class Apply>
Effect bind_seeded(T seed, Compute compute, Apply apply,
                   std::source_location loc = std::source_location::current()) {
    using V = std::decay_t<std::invoke_result_t<Compute &>>;
    auto *body = new detail::BindBody<V, Compute, Apply>(std::optional<V>(std::move(seed)),
                                                         std::move(compute), std::move(apply));
    return Effect(detail::Api::create_reaction(body, kBindingPriority, loc));
}

// A watch (priority 1): reads the source with tracking on; from the second run
// on, calls the callback untracked with the new value, without comparing.
template <class Source, class Callback>
Effect watch(Source source, Callback callback, std::source_location loc = std::source_location::current()) {
    using T = std::decay_t<std::invoke_result_t<Source &>>;
    auto *body = new detail::WatchBody<T, Source, Callback>(std::move(source), std::move(callback));
    return Effect(detail::Api::create_reaction(body, kDefaultPriority, loc));
}

} // namespace zox_reactive
