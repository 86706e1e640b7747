/*
 * Evaluates easing curves for a progress fraction. Easing::value brings the input into [0, 1] and
 * dispatches on the curve kind; curves with a mode are written once in their In form and moded
 * derives the other two, while a bezier is first solved for its parameter. samples tabulates
 * through value, so a table and single lookups agree.
 */
#include "zox_core/motion/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zox_core::motion {

namespace {

constexpr double kTolerance = 1e-6;

// Out is the In curve turned half around the centre, and InOut joins a half-size In to a half-size
// Out. For a power of 2 at t = 0.25, In gives 0.0625, Out 1 - 0.5625 = 0.4375 and InOut 0.25 / 2 =
// 0.125.
template <class In> double moded(Mode mode, double t, In in) {
    switch (mode) {
    case Mode::Out:
        return 1.0 - in(1.0 - t);
    case Mode::InOut:
        return t < 0.5 ? in(2.0 * t) / 2.0 : 1.0 - in(2.0 * (1.0 - t)) / 2.0;
    default:
        return in(t);
    }
}

// Four parabolas of equal curvature that meet at height 1, since 7.5625 is 121/16: at t = 4/11 the
// first gives 121/16 * 16/121 = 1.
double bounce(double t) {
    constexpr double n = 7.5625;
    if (t < 4.0 / 11.0)
        return n * t * t;
    if (t < 8.0 / 11.0) {
        double u = t - 6.0 / 11.0;
        return n * u * u + 0.75;
    }
    if (t < 10.0 / 11.0) {
        double u = t - 9.0 / 11.0;
        return n * u * u + 0.9375;
    }
    double u = t - 21.0 / 22.0;
    return n * u * u + 0.984375;
}

double bezier(const Easing::CubicBezier &b, double t) {
    auto x = [&](double s) {
        double u = 1 - s;
        return 3 * u * u * s * b.x1 + 3 * u * s * s * b.x2 + s * s * s;
    };
    auto y = [&](double s) {
        double u = 1 - s;
        return 3 * u * u * s * b.y1 + 3 * u * s * s * b.y2 + s * s * s;
    };
    auto dx = [&](double s) {
        double u = 1 - s;
        return 3 * u * u * b.x1 + 6 * u * s * (b.x2 - b.x1) + 3 * s * s * (1 - b.x2);
    };
    double s = t;
    for (int i = 0; i < 8; ++i) {
        double err = x(s) - t;
        if (std::abs(err) < kTolerance)
            return y(s);
        double slope = dx(s);
        // A nearly flat x would make the Newton step huge, so bisection takes over.
        if (std::abs(slope) < kTolerance)
            break;
        s = std::clamp(s - err / slope, 0.0, 1.0);
    }
    // Halving relies on x rising with s, which holds when x1 and x2 lie in [0, 1].
    double lo = 0.0, hi = 1.0;
    s = t;
    for (int i = 0; i < 24; ++i) {
        double xs = x(s);
        if (std::abs(xs - t) < kTolerance)
            return y(s);
        if (xs < t)
            lo = s;
        else
            hi = s;
        s = lo + (hi - lo) / 2.0;
    }
    return y(s);
}

} // namespace

double Easing::value(double t) const {
    // NaN counts as the lower bound, as everywhere else in the motion kernels.
    t = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    struct Visit {
        double t;
        double operator()(const Linear &) const { return t; }
        double operator()(const CubicBezier &b) const { return bezier(b, t); }
        double operator()(const Power &e) const {
            return moded(e.mode, t, [p = e.p](double x) { return std::pow(x, p); });
        }
        double operator()(const Sine &e) const {
            return moded(e.mode, t, [](double x) { return 1.0 - std::cos(x * std::numbers::pi / 2.0); });
        }
        double operator()(const Circ &e) const {
            return moded(e.mode, t, [](double x) { return 1.0 - std::sqrt(std::max(1.0 - x * x, 0.0)); });
        }
        double operator()(const Expo &e) const {
            // 2^-10 is about 0.001, so the start is pinned to 0 separately.
            return moded(e.mode, t,
                         [](double x) { return x <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (x - 1.0)); });
        }
        double operator()(const Back &e) const {
            return moded(e.mode, t, [c = e.c](double x) { return x * x * ((c + 1.0) * x - c); });
        }
        double operator()(const Wobble &e) const {
            if (t <= 0.0 || t >= 1.0)
                return t;
            double k = std::isnan(e.k) ? 0.01 : std::max(e.k, 0.01);
            double c = std::cos(std::numbers::pi * t / 2.0);
            return 1.0 - c * c * c * std::cos(k * std::numbers::pi * t);
        }
        double operator()(const Bounce &) const { return bounce(t); }
    };
    return std::visit(Visit{t}, kind);
}

std::vector<double> Easing::samples(std::size_t n) const {
    std::vector<double> out;
    out.reserve(n);
    // At least 1, so a single sample is value(0) and not 0 / 0.
    double span = double(std::max<std::size_t>(n > 0 ? n - 1 : 0, 1));
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(value(double(i) / span));
    return out;
}

} // namespace zox_core::motion
