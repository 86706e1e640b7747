#pragma once
// Drives one future to completion on the calling thread, sleeping between
// polls until its waker fires. For tests and for threads with no executor;
// never for the main thread, whose executor must keep turning.
#include "zox_async/future/future.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace zox_async {

namespace detail {

struct Parker {
    std::mutex mutex;
    std::condition_variable cv;
    bool woken = false;

    static Waker waker_for(const std::shared_ptr<Parker> &parker) {
        return Waker::from_fn([parker] {
            std::lock_guard lock(parker->mutex);
            parker->woken = true;
            parker->cv.notify_all();
        });
    }
    // Waits for a wake until `deadline`; false when it did not come.
    bool park_until(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex);
        bool woke = cv.wait_until(lock, deadline, [&] { return woken; });
        woken = false;
        return woke;
    }
};

} // namespace detail

template <class T> T block_on(Future<T> &future) {
    auto parker = std::make_shared<detail::Parker>();
    Waker waker = detail::Parker::waker_for(parker);
    Context cx(waker);
    for (;;) {
        Poll<T> poll = future.poll(cx);
        if (poll.is_ready()) {
            if constexpr (std::is_void_v<T>)
                return;
            else
                return poll.take();
        }
        parker->park_until(std::chrono::steady_clock::time_point::max());
    }
}

// Like block_on, but gives up (nothing) when the future is not ready within `timeout`.
template <class T>
requires(!std::is_void_v<T>) std::optional<T> block_on_for(Future<T> &future,
                                                           std::chrono::steady_clock::duration timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    auto parker = std::make_shared<detail::Parker>();
    Waker waker = detail::Parker::waker_for(parker);
    Context cx(waker);
    for (;;) {
        Poll<T> poll = future.poll(cx);
        if (poll.is_ready())
            return poll.take();
        if (!parker->park_until(deadline))
            return std::nullopt;
    }
}

} // namespace zox_async
