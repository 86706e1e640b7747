#include "zox_spec/anim/curve.h"

#include <algorithm>
#include <cmath>

namespace zox_spec {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kLn1000 = 6.907755278982137;

// NaN counts as no damping.
double zeta_of(double damping) {
    return damping > 0.0 ? damping : 0.0;
}

double spring_progress(double t, double response, double damping) {
    if (t <= 0.0)
        return 0.0;
    if (response <= 0.0)
        return 1.0;
    const double zeta = zeta_of(damping);
    const double omega = kTwoPi / response;
    if (std::abs(zeta - 1.0) < 0.001)
        return 1.0 - std::exp(-omega * t) * (omega * t + 1.0);
    if (zeta < 1.0) {
        const double wd = omega * std::sqrt(1.0 - zeta * zeta);
        return 1.0 -
               std::exp(-zeta * omega * t) * (std::cos(wd * t) + (zeta * omega / wd) * std::sin(wd * t));
    }
    const double r = std::sqrt(zeta * zeta - 1.0);
    const double s1 = omega * (zeta - r);
    const double s2 = omega * (zeta + r);
    return 1.0 - (s1 * std::exp(-s2 * t) - s2 * std::exp(-s1 * t)) / (s1 - s2);
}

} // namespace

double Curve::settle_time() const {
    if (kind != CurveKind::Spring || !(response > 0.0))
        return 0.0;
    const double zeta = zeta_of(damping);
    const double omega = kTwoPi / response;
    double t;
    if (std::abs(zeta - 1.0) < 0.001) {
        t = 9.233 / omega;
    } else if (zeta < 1.0) {
        t = (kLn1000 - std::log(std::sqrt(1.0 - zeta * zeta))) / (omega * std::max(zeta, 0.001));
    } else {
        const double r = std::sqrt(zeta * zeta - 1.0);
        const double s1 = omega * (zeta - r);
        const double s2 = omega * (zeta + r);
        t = (std::log(s2 / (s2 - s1)) + kLn1000) / s1;
    }
    return std::min(t, 30.0 * response);
}

double Curve::fraction(double t, double duration) const {
    if (kind == CurveKind::Spring)
        return spring_progress(t, response, damping);
    // A NaN duration counts as none, as for is_settled.
    const double f = duration > 0.0 ? std::clamp(t / duration, 0.0, 1.0) : 1.0;
    switch (kind) {
    case CurveKind::Linear:
        return f;
    case CurveKind::EaseIn:
        return f * f;
    case CurveKind::EaseOut:
        return 1.0 - (1.0 - f) * (1.0 - f);
    case CurveKind::EaseInOut:
        return f * f * (3.0 - 2.0 * f);
    case CurveKind::Spring:
        break;
    }
    return f;
}

bool Curve::is_settled(double t, double duration) const {
    if (kind == CurveKind::Spring) {
        if (!(response > 0.0))
            return t >= 0.0;
        return t >= settle_time();
    }
    return t >= (duration > 0.0 ? duration : 0.0);
}

} // namespace zox_spec
