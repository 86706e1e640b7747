/*
 * Carries a wake-up down one of two paths: a shared callable, or a data word passed to a table of
 * functions. A non-null table selects the raw path. Copies share the callable but clone the raw
 * word, while moves empty the source so that its destructor drops nothing.
 */
#include "zox_async/future/waker.h"

#include <utility>

namespace zox_async {

Waker::Waker() = default;

Waker Waker::from_fn(std::function<void()> wake) {
    return Waker(std::make_shared<const std::function<void()>>(std::move(wake)));
}

Waker Waker::from_raw(RawWaker raw) {
    Waker w;
    w.raw_ = raw;
    return w;
}

Waker::Waker(const Waker &other) : target_(other.target_) {
    if (other.raw_.table)
        raw_ = other.raw_.table->clone(other.raw_.data);
}

Waker::Waker(Waker &&other) noexcept
    : target_(std::move(other.target_)), raw_(std::exchange(other.raw_, {})) {}

Waker &Waker::operator=(const Waker &other) {
    if (this != &other) {
        Waker copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Waker &Waker::operator=(Waker &&other) noexcept {
    if (this != &other) {
        release();
        target_ = std::move(other.target_);
        raw_ = std::exchange(other.raw_, {});
    }
    return *this;
}

Waker::~Waker() {
    release();
}

void Waker::release() noexcept {
    if (raw_.table) {
        auto raw = std::exchange(raw_, {});
        raw.table->drop(raw.data);
    }
    target_.reset();
}

void Waker::wake() const {
    if (raw_.table) {
        raw_.table->wake_by_ref(raw_.data);
        return;
    }
    if (target_ && *target_)
        (*target_)();
}

void Waker::wake_by_value() && {
    if (raw_.table) {
        // The table's wake consumes the data, so raw_ is emptied first; otherwise the destructor
        // would drop the same word again.
        auto raw = std::exchange(raw_, {});
        raw.table->wake(raw.data);
        return;
    }
    wake();
    target_.reset();
}

bool Waker::will_wake(const Waker &other) const {
    if (raw_.table || other.raw_.table)
        return raw_.table == other.raw_.table && raw_.data == other.raw_.data;
    // Compares identity, not behaviour: two from_fn wakers around equal callables differ, while
    // two no-op wakers match.
    return target_ == other.target_;
}

} // namespace zox_async
