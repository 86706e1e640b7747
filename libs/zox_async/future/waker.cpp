#include "zox_async/future/waker.h"

namespace zox_async {

Waker::Waker() = default;

Waker Waker::from_fn(std::function<void()> wake) {
    return Waker(std::make_shared<const std::function<void()>>(std::move(wake)));
}

void Waker::wake() const {
    if (target_ && *target_)
        (*target_)();
}

} // namespace zox_async
