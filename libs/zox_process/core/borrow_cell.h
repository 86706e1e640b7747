#pragma once
// Exclusive or shared access to per-thread state, checked at run time.
// Re-entrant use is a programming error and stops with the fixed messages.
#include "zox_process/core/panic.h"

#include <cstdint>
#include <utility>

namespace zox_process {

inline constexpr const char *kAlreadyBorrowed = "already borrowed";
inline constexpr const char *kAlreadyMutablyBorrowed = "already mutably borrowed";
inline constexpr const char *kThreadLocalDestroyed =
    "cannot access a Thread Local Storage value during or after destruction";

template <class T> class BorrowCell {
public:
    BorrowCell() = default;
    explicit BorrowCell(T value) : value_(std::move(value)) {}
    BorrowCell(const BorrowCell &) = delete;
    BorrowCell &operator=(const BorrowCell &) = delete;

    // Runs f with exclusive access; any nested borrow panics.
    template <class F> decltype(auto) with_mut(F &&f) {
        if (state_ != 0)
            panic(kAlreadyBorrowed); // any outstanding borrow blocks exclusive use
        state_ = -1;
        Release release{state_, 0};
        return std::forward<F>(f)(value_);
    }

    // Runs f with shared access; nested shared borrows are fine.
    template <class F> decltype(auto) with(F &&f) const {
        if (state_ < 0)
            panic(kAlreadyMutablyBorrowed);
        ++state_;
        Release release{state_, state_ - 1};
        return std::forward<F>(f)(static_cast<const T &>(value_));
    }

    bool is_borrowed() const { return state_ != 0; }
    bool is_mutably_borrowed() const { return state_ < 0; }

private:
    struct Release {
        std::int32_t &state;
        std::int32_t restore;
        ~Release() { state = restore; }
    };

    T value_{};
    mutable std::int32_t state_ = 0; // >0 shared borrows, -1 exclusive
};

// A thread-local state root that knows whether it is still alive, so that a use
// from an at-exit hook stops cleanly instead of touching a destroyed object.
template <class T> class ThreadRoot {
public:
    ThreadRoot() { alive_ = true; }
    ~ThreadRoot() { alive_ = false; }
    ThreadRoot(const ThreadRoot &) = delete;
    ThreadRoot &operator=(const ThreadRoot &) = delete;

    static bool alive() { return alive_; }
    T &get() { return value_; }

private:
    T value_{};
    static thread_local bool alive_; // trivially destructible
};

template <class T> thread_local bool ThreadRoot<T>::alive_ = false;

// The calling thread's T, made on first use. A use once the thread's storage
// is torn down (from an exit hook, a late callback) stops with the message.
template <class T> T &thread_root(const char *message) {
    thread_local ThreadRoot<T> root;
    if (!ThreadRoot<T>::alive())
        panic(message);
    return root.get();
}

} // namespace zox_process
