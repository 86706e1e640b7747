#pragma once
// Timing curves shared by native animations and the framework's own engine, so
// both compute the same progress.
#include <cstdint>

namespace zox_spec {

enum class CurveKind : std::uint8_t { Linear, EaseIn, EaseOut, EaseInOut, Spring };

struct Curve {
    CurveKind kind = CurveKind::Linear;
    double response = 0.0; // Spring: period in seconds
    double damping = 0.0;  // Spring: damping ratio (1 = critical)

    constexpr Curve() = default;
    constexpr Curve(CurveKind k) : kind(k) {}
    static constexpr Curve spring(double response, double damping) {
        Curve c(CurveKind::Spring);
        c.response = response;
        c.damping = damping;
        return c;
    }

    // Progress at elapsed time t of an animation lasting `duration` seconds; a
    // spring ignores the duration and may overshoot 1.
    double fraction(double t, double duration) const;
    bool is_settled(double t, double duration) const;

    // Seconds after which a spring stays within 1/1000 of its target (0 for the
    // other curves and for a spring whose response is not positive).
    double settle_time() const;

    friend constexpr bool operator==(const Curve &a, const Curve &b) {
        if (a.kind != b.kind)
            return false;
        return a.kind != CurveKind::Spring || (a.response == b.response && a.damping == b.damping);
    }
};

} // namespace zox_spec
