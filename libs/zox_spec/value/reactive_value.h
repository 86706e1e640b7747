#pragma once
// A piece input that is either a constant or a shared computed callable (which
// usually reads signals). Reading it tracked subscribes the reader to whatever
// the callable reads; a constant never changes, so a binding over it never re-runs.
#include "zox_reactive/untrack.h"

#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace zox_spec {

template <class T> class Reactive {
public:
    using Compute = std::shared_ptr<const std::function<T()>>;

    Reactive(T value)
        : source_(std::in_place_index<0>, std::move(value)) {} // NOLINT: a constant converts implicitly
    explicit Reactive(Compute compute) : source_(std::in_place_index<1>, std::move(compute)) {}

    static Reactive computed(std::function<T()> f) {
        return Reactive(std::make_shared<const std::function<T()>>(std::move(f)));
    }

    bool is_constant() const { return std::holds_alternative<T>(source_); }

    // Tracked: a constant is copied, a callable is called in the current reactive context.
    T get() const {
        if (const T *value = std::get_if<T>(&source_))
            return *value;
        return (*std::get<Compute>(source_))();
    }
    // The same value, recording no dependency.
    T get_untracked() const {
        if (const T *value = std::get_if<T>(&source_))
            return *value;
        return zox_reactive::untrack([&] { return (*std::get<Compute>(source_))(); });
    }

private:
    std::variant<T, Compute> source_;
};

} // namespace zox_spec
