#include "zox_spec/anim/anim_spec.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zox_spec {

AnimSpec AnimSpec::spring(double response, double damping) {
    AnimSpec spec;
    spec.curve = Curve::spring(response, damping);
    const double ms = std::ceil(spec.curve.settle_time() * 1000.0);
    if (!(response > 0.0) || !(ms >= 50.0))
        spec.duration_ms = 50;
    else if (ms >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        spec.duration_ms = std::numeric_limits<std::uint32_t>::max();
    else
        spec.duration_ms = static_cast<std::uint32_t>(ms);
    return spec;
}

double AnimSpec::cycle_progress(double x) const {
    if (x >= 1.0)
        return 1.0;
    const double d = duration_ms / 1000.0;
    return curve.fraction(std::max(x, 0.0) * d, d);
}

AnimSample AnimSpec::sample(double t) const {
    const double a = t - delay_ms / 1000.0;
    if (!(a >= 0.0) || !std::isfinite(a))
        return {0.0, false};
    const double d = duration_ms / 1000.0;
    if (d <= 0.0)
        return {1.0, true};
    const double cycle = std::floor(a / d);
    if (repeat != -1 && cycle >= static_cast<double>(repeat) + 1.0) {
        const bool ended_backwards = autoreverse && repeat % 2 != 0;
        return {ended_backwards ? 0.0 : 1.0, true};
    }
    double local = a - d * cycle;
    if (autoreverse && std::fmod(cycle, 2.0) == 1.0)
        local = d - local;
    const double f = local / d;
    if (f >= 1.0)
        return {1.0, false};
    return {curve.fraction(d * std::max(f, 0.0), d), false};
}

std::vector<Keyframe> AnimSpec::keyframes() const {
    const double d = duration_ms / 1000.0;
    auto n = static_cast<std::uint64_t>(std::ceil(d * 60.0));
    if (n <= 1)
        n = 1;
    std::vector<Keyframe> frames;
    frames.reserve(n + 1);
    for (std::uint64_t i = 0; i <= n; ++i) {
        const double time = static_cast<double>(i) / static_cast<double>(n);
        const double value = time >= 1.0 ? 1.0 : curve.fraction(std::max(time, 0.0) * d, d);
        frames.push_back({time, value});
    }
    return frames;
}

} // namespace zox_spec
