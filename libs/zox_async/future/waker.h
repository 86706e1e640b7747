#pragma once
// A handle that tells an executor to poll its task again. Copies share the
// same target; waking from any thread is allowed.
#include <functional>
#include <memory>

namespace zox_async {

class Waker {
public:
    // A waker that does nothing when woken.
    Waker();
    static Waker noop() { return Waker(); }
    // Wraps a thread-safe callable.
    static Waker from_fn(std::function<void()> wake);

    void wake() const;
    // True when both wake the same target (a copy of this waker).
    bool will_wake(const Waker& other) const { return target_ == other.target_; }

private:
    explicit Waker(std::shared_ptr<const std::function<void()>> target) : target_(std::move(target)) {}
    std::shared_ptr<const std::function<void()>> target_;
};

// What a poll receives from its executor.
class Context {
public:
    explicit Context(const Waker& waker) : waker_(waker) {}
    const Waker& waker() const { return waker_; }

private:
    const Waker& waker_;
};

} // namespace zox_async
