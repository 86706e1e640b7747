#pragma once
// A damped spring and exponential decay, advanced over (position, velocity).
#include <cstddef>
#include <vector>

namespace zox_core::motion {

struct MotionState {
    double position = 0;
    double velocity = 0;
};

struct Spring {
    double stiffness = 0;
    double damping = 0;
    double mass = 1;

    // In sub-steps of at most 1 ms, for at most 0.25 s per call.
    void step(MotionState &state, double target, double dt) const;
    // Positions from 0 toward 1, n samples over duration seconds.
    std::vector<double> response(std::size_t n, double duration) const;
};

struct Decay {
    double rate = 0; // the velocity's factor per millisecond

    // Closed form, for at most 250 ms per call.
    void step(MotionState &state, double dt) const;
    double rest(double position, double velocity) const;
};

} // namespace zox_core::motion
