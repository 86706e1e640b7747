/*
 * Advances position and velocity through time, a spring by small numeric steps and a decay by its
 * exact formula. Inputs are bounded first, so a NaN time step counts as zero.
 */
#include "zox_core/motion/spring.h"

#include <algorithm>
#include <cmath>

namespace zox_core::motion {

namespace {

// NaN counts as the lower bound of a clamp: std::clamp would pass it through.
double clamp_low_nan(double v, double lo, double hi) {
    return std::isnan(v) ? lo : std::clamp(v, lo, hi);
}

double decay_rate(double r) {
    // Staying below 1 keeps ln r away from zero, by which the decay formulas divide.
    return clamp_low_nan(r, 0.0, 0.999999);
}

} // namespace

void Spring::step(MotionState &state, double target, double dt) const {
    double remaining = clamp_low_nan(dt, 0.0, 0.25);
    if (remaining == 0.0)
        return;
    double m = std::isnan(mass) ? 1e-6 : std::max(mass, 1e-6);
    double x = state.position, v = state.velocity;
    while (remaining > 0.0) {
        double h = std::min(remaining, 0.001);
        double a = (-stiffness * (x - target) - damping * v) / m;
        // The new velocity moves the position; using the old one would feed energy into the
        // oscillation.
        v += h * a;
        x += h * v;
        remaining -= h;
    }
    state = {x, v};
}

std::vector<double> Spring::response(std::size_t n, double duration) const {
    std::vector<double> out;
    out.reserve(n);
    MotionState s;
    double h = duration / double(std::max<std::size_t>(n > 0 ? n - 1 : 0, 1));
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0)
            step(s, 1.0, h);
        out.push_back(s.position);
    }
    return out;
}

void Decay::step(MotionState &state, double dt) const {
    double r = decay_rate(rate);
    double ms = clamp_low_nan(dt * 1000.0, 0.0, 250.0);
    if (r == 0.0) {
        // ln 0 is minus infinity: the value stops where it is.
        state.velocity = 0.0;
        return;
    }
    // At rate 0.998, velocity 1000 and 16 ms, f is about 0.968 and the position moves by about
    // 15.7.
    double f = std::pow(r, ms);
    state.position += (f - 1.0) * state.velocity / std::log(r) / 1000.0;
    state.velocity *= f;
}

double Decay::rest(double position, double velocity) const {
    double r = decay_rate(rate);
    if (r == 0.0)
        return position;
    // The limit of step as f reaches 0: from position 0 in the same example, about 499.5.
    return position + velocity / std::log(r) / -1000.0;
}

} // namespace zox_core::motion
