#pragma once
// The answer of one poll: pending, or ready with the value.
#include <optional>
#include <utility>

namespace zox_async {

template <class T> class Poll {
public:
    static Poll pending() { return Poll(); }
    static Poll ready(T value) { return Poll(std::move(value)); }

    bool is_ready() const { return value_.has_value(); }
    bool is_pending() const { return !value_.has_value(); }
    T &value() & { return *value_; }
    T &&value() && { return std::move(*value_); }
    // Moves the value out; only valid when ready.
    T take() { return std::move(*value_); }

private:
    Poll() = default;
    explicit Poll(T v) : value_(std::move(v)) {}
    std::optional<T> value_;
};

template <> class Poll<void> {
public:
    static Poll pending() { return Poll(false); }
    static Poll ready() { return Poll(true); }
    bool is_ready() const { return ready_; }
    bool is_pending() const { return !ready_; }

private:
    explicit Poll(bool r) : ready_(r) {}
    bool ready_;
};

} // namespace zox_async
