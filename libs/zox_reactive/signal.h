#pragma once
// Signal<T>: the writable reactive value. A tracked read inside a reaction
// records a dependency; a changing write marks the readers and asks for a flush.
#include "zox_reactive/detail/api.h"
#include "zox_reactive/detail/typed_cell.h"
#include "zox_reactive/runtime.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/untrack.h"

#include "zox_process/core/panic.h"

#include <concepts>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>

namespace zox_reactive {

namespace detail {
[[noreturn]] void panic_disposed_read(const std::source_location &site);

// A tracked read that gives nothing when the node is gone: true/false for a
// void f, otherwise an optional of f's result.
template <class T, class F> auto try_with_value(NodeKey key, F &&f) {
    TypedCell<T> *typed = cell_as<T>(Api::read(key, true));
    using R = std::invoke_result_t<F &&, const T &>;
    if constexpr (std::is_void_v<R>) {
        if (!typed)
            return false;
        typed->with(std::forward<F>(f));
        return true;
    } else {
        if (!typed)
            return std::optional<R>();
        return std::optional<R>(typed->with(std::forward<F>(f)));
    }
}
} // namespace detail

// Equality that suppresses repeated updates: T's own ==, so a NaN never equals
// anything; a type without == always counts as changed.
template <class T> bool same_value(const T &a, const T &b) {
    if constexpr (std::equality_comparable<T>)
        return a == b;
    else
        return false;
}

template <class T> class Signal {
public:
    // A handle that names no signal: reads stop, writes are ignored.
    Signal() = default;
    // Creates the signal under the current owner scope.
    explicit Signal(T value, std::source_location loc = std::source_location::current())
        : key_(detail::Api::create_signal_here(new detail::TypedCell<T>(std::move(value)), loc)), site_(loc) {
    }
    static Signal new_in(Scope scope, T value, std::source_location loc = std::source_location::current()) {
        return Signal(scope, std::move(value), loc);
    }
    // Owned by the root scope: lives as long as the thread's runtime.
    static Signal global(T value, std::source_location loc = std::source_location::current()) {
        return Signal(Scope::root(), std::move(value), loc);
    }

    // Tracked read: f gets a reference to the value. Stops when the signal is disposed.
    template <class F> decltype(auto) with(F &&f) const { return with_cell(true, std::forward<F>(f)); }
    // The same, but nothing when the signal is disposed (true/false for a void f).
    template <class F> auto try_with(F &&f) const {
        return detail::try_with_value<T>(key_, std::forward<F>(f));
    }
    template <class F> decltype(auto) with_untracked(F &&f) const {
        return untrack([&]() -> decltype(auto) { return with_cell(true, std::forward<F>(f)); });
    }
    // Inline: the read's usual path is short, and a call around it is most of its cost.
    [[gnu::always_inline]] T get() const {
        if constexpr (std::is_trivially_copy_constructible_v<T>) {
            detail::TypedCell<T> *typed = detail::own_cell<T>(detail::Api::read(key_, true));
            if (!typed)
                detail::panic_disposed_read(site_);
            return typed->copy_plain();
        } else {
            return with([](const T &v) { return v; });
        }
    }
    T get_untracked() const {
        return with_untracked([](const T &v) { return v; });
    }
    // Records the read without touching the value.
    void track() const { detail::Api::track(key_); }

    // Replaces the value; always a change.
    void set(T value, std::source_location loc = std::source_location::current()) const {
        if constexpr (std::is_trivially_copy_assignable_v<T>) {
            detail::Api::write_plain(key_, loc, [&value](kernel::ValueCell *cell) {
                static_cast<detail::TypedCell<T> *>(cell)->store_plain(value);
            });
            return;
        }
        write_with(loc, [&](T &v) {
            v = std::move(value);
            return true;
        });
    }
    // Replaces the value only when it differs; an equal value notifies nobody.
    void set_if_changed(T value, std::source_location loc = std::source_location::current()) const {
        write_with(loc, [&](T &v) {
            if (same_value(v, value))
                return false;
            v = std::move(value);
            return true;
        });
    }
    // Changes the value in place; always a change.
    template <class F> void update(F &&f, std::source_location loc = std::source_location::current()) const {
        write_with(loc, [&](T &v) {
            std::forward<F>(f)(v);
            return true;
        });
    }

    // Binding interface: an untracked copy, and a write that always notifies.
    T peek() const { return get_untracked(); }
    void write(T value, std::source_location loc = std::source_location::current()) const {
        set(std::move(value), loc);
    }

    NodeKey key() const { return key_; }
    std::source_location site() const { return site_; }
    bool is_alive() const { return detail::Api::node_alive(key_); }
    friend bool operator==(const Signal &a, const Signal &b) { return a.key_ == b.key_; }

private:
    Signal(Scope scope, T value, std::source_location loc)
        : key_(detail::Api::create_signal(new detail::TypedCell<T>(std::move(value)), scope.key(), loc)),
          site_(loc) {}

    template <class F> decltype(auto) with_cell(bool track, F &&f) const {
        detail::TypedCell<T> *typed = detail::own_cell<T>(detail::Api::read(key_, track));
        if (!typed)
            detail::panic_disposed_read(site_);
        return typed->with(std::forward<F>(f));
    }

    // The shared write path: apply returns whether the value counts as changed.
    template <class Apply> void write_with(std::source_location loc, Apply &&apply) const {
        kernel::ValueCell *cell = detail::Api::cell_for_write(key_, &detail::kTypeTag<T>, loc);
        if (!cell)
            return;
        if (cell->is_borrowed() && !cell->is_mutably_borrowed())
            detail::panic_read_in_flight();
        bool changed = static_cast<detail::TypedCell<T> *>(cell)->with_mut(std::forward<Apply>(apply));
        if (changed)
            detail::Api::value_changed(key_);
    }

    NodeKey key_;
    std::source_location site_;
};

} // namespace zox_reactive
