#pragma once
// An owner scope: it owns reactive nodes, child scopes, context values and
// clean-up callbacks, and disposing it tears all of them down.
#include "zox_reactive/detail/api.h"
#include "zox_reactive/detail/scope_guard.h"
#include "zox_reactive/key.h"
#include "zox_reactive/runtime.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace zox_reactive {

class Scope {
public:
    // A handle that names no scope.
    Scope() = default;
    explicit Scope(ScopeKey key) : key_(key) {}

    // The thread's root scope; the runtime never disposes it.
    static Scope root();
    // Where new nodes and scopes belong.
    static Scope current();
    static Scope create_child(Scope parent);
    static Scope child() { return create_child(current()); }
    // Linked nowhere: only an explicit dispose ends it.
    static Scope detached();

    // Runs f with this scope as the current owner, restoring the previous one
    // afterwards (also when f panics).
    template <class F> decltype(auto) enter(F &&f) const;

    bool is_alive() const;
    // Runs f when the scope is disposed; on a disposed scope f is dropped unrun.
    void on_cleanup(std::move_only_function<void()> f) const;
    // Stores a context value under its type, replacing an earlier one.
    template <class T> void provide(T value) const;
    // The nearest value of type T held by this scope or an ancestor.
    template <class T> std::optional<T> use_context() const;

    // Disposes children first (each completely), then the scope's nodes and their
    // clean-ups, then its own clean-ups. Runs user callbacks: an explicit call,
    // never a destructor. Disposing a gone scope does nothing.
    void dispose() const;

    ScopeKey key() const { return key_; }
    friend bool operator==(const Scope &, const Scope &) = default;

private:
    ScopeKey key_;
};

// The nearest context value of type T, starting at the current scope.
template <class T> std::optional<T> use_context() {
    return Scope::current().use_context<T>();
}

template <class F> decltype(auto) Scope::enter(F &&f) const {
    ScopeKey previous = detail::Api::swap_owner(key_);
    return detail::restoring([previous] { detail::Api::swap_owner(previous); }, std::forward<F>(f));
}

template <class T> void Scope::provide(T value) const {
    detail::Api::provide(key_, std::type_index(typeid(T)), std::make_shared<T>(std::move(value)));
}

template <class T> std::optional<T> Scope::use_context() const {
    std::shared_ptr<void> found = detail::Api::find_context(key_, std::type_index(typeid(T)));
    if (!found)
        return std::nullopt;
    return *static_cast<const T *>(found.get());
}

} // namespace zox_reactive
