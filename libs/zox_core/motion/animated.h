#pragma once
// An animated number: value, velocity, an animating flag and an ownership slot,
// all reactive handles, so copies name the same value.
#include "zox_reactive/signal.h"

#include <cstdint>
#include <optional>

namespace zox_core::motion {

// Who drives the value: every claim raises the token; a run owns the value
// while the token is the one it got when it began.
struct Slot {
    std::uint64_t token = 0;
    std::optional<double> destination;

    bool operator==(const Slot &) const = default;
};

class Animated {
public:
    // The signals belong to the current owner scope.
    explicit Animated(double value);

    // Takes the value from any animation driving it, and puts it at x at rest.
    void set(double x) const;
    void set_velocity(double v) const;
    // Tracked; stops when the value is disposed.
    double velocity() const;
    // Tracked; stops when the value is disposed.
    double get() const { return value_.get(); }

    // Raises the token and records the destination; answers the new token,
    // nothing when the slot is gone.
    std::optional<std::uint64_t> claim(std::optional<double> destination) const;
    // Untracked; false when the slot is gone.
    bool owned_by(std::uint64_t token) const;

    const zox_reactive::Signal<double> &value_signal() const { return value_; }
    const zox_reactive::Signal<double> &velocity_signal() const { return velocity_; }
    const zox_reactive::Signal<bool> &animating_signal() const { return animating_; }
    const zox_reactive::Signal<Slot> &slot_signal() const { return slot_; }

private:
    zox_reactive::Signal<double> value_;
    zox_reactive::Signal<double> velocity_;
    zox_reactive::Signal<bool> animating_;
    zox_reactive::Signal<Slot> slot_;
};

} // namespace zox_core::motion
