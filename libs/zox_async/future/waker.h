#pragma once
// A handle that tells an executor to poll its task again. Copies share the
// same target; waking from any thread is allowed.
//
// Two forms: a shared callable (`from_fn`), and a raw form of one 64-bit word
// and a static table of four operations (`from_raw`), for executors whose
// wakers must allocate nothing when made, cloned or dropped.
#include <cstdint>
#include <functional>
#include <memory>

namespace zox_async {

struct RawWakerTable;

// A data word and the table that knows what it means.
struct RawWaker {
    std::uint64_t data = 0;
    const RawWakerTable *table = nullptr;
};

// The four operations of a raw waker, in the order clone, wake, wake by
// reference, drop. All must be callable from any thread.
struct RawWakerTable {
    RawWaker (*clone)(std::uint64_t data);
    void (*wake)(std::uint64_t data);
    void (*wake_by_ref)(std::uint64_t data);
    void (*drop)(std::uint64_t data);
};

class Waker {
public:
    // A waker that does nothing when woken.
    Waker();
    static Waker noop() { return Waker(); }
    // Wraps a thread-safe callable.
    static Waker from_fn(std::function<void()> wake);
    // Takes ownership of the raw waker: its drop runs when this waker goes.
    static Waker from_raw(RawWaker raw);

    Waker(const Waker &other);
    Waker(Waker &&other) noexcept;
    Waker &operator=(const Waker &other);
    Waker &operator=(Waker &&other) noexcept;
    ~Waker();

    // Wakes by reference; the waker stays usable.
    void wake() const;
    // Wakes by value: a raw waker's own wake, which consumes it.
    void wake_by_value() &&;
    // True when both wake the same target (a copy of this waker).
    bool will_wake(const Waker &other) const;

private:
    explicit Waker(std::shared_ptr<const std::function<void()>> target) : target_(std::move(target)) {}
    void release() noexcept;

    std::shared_ptr<const std::function<void()>> target_;
    RawWaker raw_; // a null table: the callable form
};

// What a poll receives from its executor.
class Context {
public:
    explicit Context(const Waker &waker) : waker_(waker) {}
    // The context keeps a reference: a temporary waker would be gone by the first poll.
    explicit Context(Waker &&) = delete;
    const Waker &waker() const { return waker_; }

private:
    const Waker &waker_;
};

} // namespace zox_async
