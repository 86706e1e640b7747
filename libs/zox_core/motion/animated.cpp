/*
 * Implements the shared animated value and the token that decides who may drive it. Setting the
 * value or starting a run claims a new token, which makes the previous holder's token stale.
 */
#include "zox_core/motion/animated.h"

namespace zox_core::motion {

Animated::Animated(double value) : value_(value), velocity_(0.0), animating_(false), slot_(Slot{}) {}

void Animated::set(double x) const {
    (void)claim(x);
    // Written after the claim, so an older run already counts as displaced when observers see the
    // new value.
    value_.set_if_changed(x);
    velocity_.set_if_changed(0.0);
    animating_.set_if_changed(false);
}

void Animated::set_velocity(double v) const {
    velocity_.set(v);
}

double Animated::velocity() const {
    return velocity_.get();
}

std::optional<std::uint64_t> Animated::claim(std::optional<double> destination) const {
    // Untracked, so a reactive computation that claims does not come to depend on the slot it then
    // writes.
    std::optional<std::uint64_t> token =
        zox_reactive::untrack([&] { return slot_.try_with([](const Slot &s) { return s.token + 1; }); });
    if (!token)
        return std::nullopt;
    slot_.set(Slot{*token, destination});
    return token;
}

bool Animated::owned_by(std::uint64_t token) const {
    return zox_reactive::untrack(
               [&] { return slot_.try_with([&](const Slot &s) { return s.token == token; }); })
        .value_or(false);
}

} // namespace zox_core::motion
