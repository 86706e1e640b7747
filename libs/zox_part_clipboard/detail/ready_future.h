/*
 * Wraps a value already at hand as a future that hands it out at its first poll.
 */
#pragma once
// A future that is complete from the start.
#include "zox_async/future/future.h"
#include "zox_process/core/panic.h"

#include <optional>
#include <utility>

namespace zox_part_clipboard::detail {

template <class T> class ReadyFuture final : public zox_async::Future<T> {
public:
    explicit ReadyFuture(T value) : value_(std::move(value)) {}

    zox_async::Poll<T> poll(zox_async::Context &) override {
        // An empty optional means an earlier poll already took the value.
        if (!value_)
            zox_process::panic("ready future polled after completion");
        T value = std::move(*value_);
        // Moving out of an optional leaves it engaged, so without this reset a second poll would
        // return a moved-from value.
        value_.reset();
        return zox_async::Poll<T>::ready(std::move(value));
    }

private:
    std::optional<T> value_;
};

template <class T> zox_async::BoxFuture<T> ready(T value) {
    return std::make_unique<ReadyFuture<T>>(std::move(value));
}

} // namespace zox_part_clipboard::detail
