#pragma once
// The shared middle of a one-shot channel: at most one value, a closed flag
// and the receiver's waker, under one mutex. Wakers are woken after unlocking.
#include "zox_async/future/poll.h"
#include "zox_async/future/waker.h"

#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace zox_async::detail {

// What a slot holds for T; a channel without a value carries an empty marker.
template <class T> using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class V> class Slot {
public:
    // Stores `value` (when given), closes the slot and wakes the receiver.
    void close(std::optional<V> value) {
        std::optional<Waker> waker;
        std::optional<V> replaced;
        {
            std::lock_guard lock(mutex_);
            if (value) {
                replaced = std::move(value_);
                value_ = std::move(value);
            }
            closed_ = true;
            waker = std::exchange(waker_, std::nullopt);
        }
        if (waker)
            waker->wake();
    }

    // Ready with the value, ready with nothing once closed and empty, or
    // pending with the context's waker stored in place of the one before.
    Poll<std::optional<V>> take(Context &cx) {
        std::optional<Waker> old;
        std::lock_guard lock(mutex_);
        if (value_)
            return Poll<std::optional<V>>::ready(std::exchange(value_, std::nullopt));
        if (closed_)
            return Poll<std::optional<V>>::ready(std::nullopt);
        old = std::exchange(waker_, cx.waker());
        return Poll<std::optional<V>>::pending();
    }

private:
    std::mutex mutex_;
    std::optional<V> value_;
    bool closed_ = false;
    std::optional<Waker> waker_;
};

} // namespace zox_async::detail
