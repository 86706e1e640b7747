#pragma once
// One value from any thread to a future: `oneshot()` makes the connected
// sending half (Deliver) and receiving half (Oneshot).
#include "zox_async/future/future.h"
#include "zox_async/oneshot/deliver.h"
#include "zox_async/oneshot/dropped.h"

#include <expected>
#include <memory>
#include <utility>

namespace zox_async {

template <class T> class Oneshot final : public Future<std::expected<T, Dropped>> {
public:
    using Result = std::expected<T, Dropped>;

    explicit Oneshot(std::shared_ptr<detail::Slot<detail::Stored<T>>> slot) : slot_(std::move(slot)) {}
    Oneshot(Oneshot &&) noexcept = default;
    Oneshot &operator=(Oneshot &&) noexcept = default;

    // Ready with the value once sent; ready with Dropped when the sender went
    // away unsent or the value was already taken.
    Poll<Result> poll(Context &cx) override {
        if (!slot_)
            return Poll<Result>::ready(std::unexpected(Dropped{}));
        auto taken = slot_->take(cx);
        if (taken.is_pending())
            return Poll<Result>::pending();
        auto value = taken.take();
        if (!value)
            return Poll<Result>::ready(std::unexpected(Dropped{}));
        if constexpr (std::is_void_v<T>)
            return Poll<Result>::ready(Result{});
        else
            return Poll<Result>::ready(Result(std::move(*value)));
    }

private:
    std::shared_ptr<detail::Slot<detail::Stored<T>>> slot_;
};

template <class T> std::pair<Deliver<T>, Oneshot<T>> oneshot() {
    auto slot = std::make_shared<detail::Slot<detail::Stored<T>>>();
    return {Deliver<T>(slot), Oneshot<T>(slot)};
}

} // namespace zox_async
