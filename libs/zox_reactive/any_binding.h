#pragma once
// AnyBinding<T>: a handle through which a control accepts any two-way binding.
// The binding object lives in a signal, so the control can be re-pointed.
#include "zox_reactive/erased_binding.h"
#include "zox_reactive/signal.h"
#include "zox_reactive/untrack.h"

#include <memory>
#include <optional>
#include <source_location>
#include <utility>

namespace zox_reactive {

template <class T> class AnyBinding {
public:
    using Object = std::shared_ptr<const ErasedBinding<T>>;

    AnyBinding() = default;
    // Wraps a signal; the holder signal is created under the current scope.
    explicit AnyBinding(Signal<T> source, std::source_location loc = std::source_location::current())
        : AnyBinding(Object(std::make_shared<SignalBinding<T>>(source, loc)), loc) {}
    explicit AnyBinding(Object object, std::source_location loc = std::source_location::current())
        : holder_(std::move(object), loc), site_(loc) {}

    // Tracked on the source, not on the holder.
    T get() const { return object_untracked()->erased_read(); }
    T get_untracked() const { return object_untracked()->erased_peek(); }
    // Nothing when the holder is disposed; otherwise a tracked read of the source.
    std::optional<T> try_get() const {
        std::optional<Object> object = holder_.try_with([](const Object &o) { return o; });
        if (!object)
            return std::nullopt;
        return (*object)->erased_read();
    }
    void set(T value) const { object_untracked()->erased_write(std::move(value)); }
    // Writes only when the value differs from the current one (a NaN always writes).
    void set_if_changed(T value) const {
        Object object = object_untracked();
        bool same = untrack([&] { return same_value(object->erased_peek(), value); });
        if (!same)
            object->erased_write(std::move(value));
    }

    // The signal holding the binding object; setting it re-points the handle.
    Signal<Object> holder() const { return holder_; }
    std::source_location site() const { return site_; }

private:
    Object object_untracked() const { return holder_.get_untracked(); }

    Signal<Object> holder_;
    std::source_location site_;
};

} // namespace zox_reactive
