/*
 * Turns an animation spec into numbers a frame can draw with. A plan function picks how progress
 * runs within one run, timing_of places those runs in time, and progress_at combines the two for a
 * given moment. The timing must be made from the same plan, because a Hold plan is timed by the
 * delay and the others by the duration. Nothing is stored between calls, so the caller keeps both
 * plan and timing for as long as the animation lasts.
 */
#include "zox_toolkit_appkit/motion/plan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zox_toolkit_appkit::motion {
namespace {

using zox_spec::AnimSpec;
using zox_spec::CurveKind;

Plan spring_plan(const AnimSpec &spec) {
    Plan p;
    p.kind = Plan::Kind::Spring;
    // For mass 1, stiffness is omega squared and damping is 2 * ratio * omega. A response of 0.5 s
    // with ratio 1 gives omega 12.57, stiffness 157.9 and damping 25.1. The floor on the response
    // avoids a division by zero.
    double omega = 2 * std::numbers::pi / std::max(spec.curve.response, 1e-6);
    p.stiffness = omega * omega;
    p.damping = 2 * std::max(spec.curve.damping, 0.0) * omega;
    return p;
}

Plan keyframe_plan(const AnimSpec &spec, bool clamp) {
    Plan p;
    p.kind = Plan::Kind::Keyframes;
    p.keyframes = spec.keyframes();
    // The clamp flattens overshoot, so a sample of 1.08 becomes 1.
    if (clamp)
        for (auto &k : p.keyframes)
            k.value = std::clamp(k.value, 0.0, 1.0);
    return p;
}

// Duration 0: nothing, or the start held for the delay.
std::optional<Plan> instant(const AnimSpec &spec) {
    if (spec.duration_ms != 0)
        return std::nullopt;
    Plan p;
    p.kind = spec.delay_ms == 0 ? Plan::Kind::None : Plan::Kind::Hold;
    return p;
}

Plan basic() {
    Plan p;
    p.kind = Plan::Kind::Basic;
    return p;
}

} // namespace

// Our spring is analytic, so over-damped springs are always ours to run.
Plan plan_geometry(const AnimSpec &spec, bool moves_only) {
    // A zero duration wins over the curve, so this test has to come first.
    if (auto p = instant(spec))
        return *p;
    if (spec.curve.kind == CurveKind::Spring && moves_only)
        return spring_plan(spec);
    if (spec.curve.kind == CurveKind::Linear && moves_only)
        return basic();
    return keyframe_plan(spec, false);
}

Plan plan_opacity(const AnimSpec &spec) {
    if (auto p = instant(spec))
        return *p;
    if (spec.curve.kind == CurveKind::Linear)
        return basic();
    if (spec.curve.kind == CurveKind::Spring)
        return spring_plan(spec);
    return keyframe_plan(spec, false);
}

Plan plan_background(const AnimSpec &spec) {
    if (auto p = instant(spec))
        return *p;
    if (spec.curve.kind == CurveKind::Linear)
        return basic();
    // Springs end up here too, as sampled keyframes.
    return keyframe_plan(spec, true);
}

Timing timing_of(const AnimSpec &spec, const Plan &plan, double now) {
    Timing t;
    t.begin = now;
    // A hold starts at once and lasts as long as the delay, with no repeats. Its progress is 0
    // until then.
    if (plan.kind == Plan::Kind::Hold) {
        t.duration = spec.delay_ms / 1000.0;
        return t;
    }
    t.duration = spec.duration_ms / 1000.0;
    t.begin = now + spec.delay_ms / 1000.0;
    t.autoreverse = spec.autoreverse;
    // `repeat` counts the extra legs after the first, and a reversing run has two legs. A repeat
    // of 2 makes 3 legs, so 1.5 reversing runs or 3 plain ones.
    if (spec.repeat == -1)
        t.repeat_count = std::numeric_limits<double>::infinity();
    else if (spec.autoreverse)
        t.repeat_count = (double(spec.repeat) + 1) / 2;
    else
        t.repeat_count = double(spec.repeat) + 1;
    return t;
}

double spring_position(double k, double c, double t) {
    if (t <= 0)
        return 0;
    double w0 = std::sqrt(std::max(k, 0.0));
    if (w0 <= 0)
        return 1;
    double zeta = c / (2 * w0);
    // Near critical damping the other two branches would divide by a root close to zero.
    if (std::abs(zeta - 1) < 1e-6)
        return 1 - std::exp(-w0 * t) * (1 + w0 * t);
    if (zeta < 1) {
        double wd = w0 * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * w0 * t) * (std::cos(wd * t) + zeta * w0 / wd * std::sin(wd * t));
    }
    double r = w0 * std::sqrt(zeta * zeta - 1);
    double s1 = -zeta * w0 + r, s2 = -zeta * w0 - r; // both negative
    // x(0) = 0 and x'(0) = 0 for x = 1 + a e^{s1 t} + b e^{s2 t}.
    double a = s2 / (s1 - s2), b = -s1 / (s1 - s2);
    return 1 + a * std::exp(s1 * t) + b * std::exp(s2 * t);
}

double plan_progress(const Plan &plan, double fraction, double duration) {
    switch (plan.kind) {
    case Plan::Kind::None:
        return 1;
    case Plan::Kind::Hold:
        return 0;
    case Plan::Kind::Basic:
        return std::clamp(fraction, 0.0, 1.0);
    case Plan::Kind::Spring:
        // The spring runs on seconds, so the fraction is scaled back by the duration.
        return spring_position(plan.stiffness, plan.damping, fraction * duration);
    case Plan::Kind::Keyframes: {
        const auto &k = plan.keyframes;
        if (k.empty())
            return 1;
        if (fraction <= k.front().time)
            return k.front().value;
        for (std::size_t i = 1; i < k.size(); ++i) {
            if (fraction <= k[i].time) {
                double span = k[i].time - k[i - 1].time;
                // Two keyframes at the same time form a jump, and the later value is taken.
                // Between (0, 0) and (0.5, 0.8), a fraction of 0.25 gives 0.4.
                double f = span > 0 ? (fraction - k[i - 1].time) / span : 1;
                return k[i - 1].value + (k[i].value - k[i - 1].value) * f;
            }
        }
        return k.back().value;
    }
    }
    return 1;
}

std::optional<double> progress_at(const Plan &plan, const Timing &timing, double t) {
    if (plan.kind == Plan::Kind::None)
        return std::nullopt;
    double local = t - timing.begin;
    double d = timing.duration;
    if (local < 0) // filled backwards: the start shows during the delay
        return plan_progress(plan, 0, d);
    double leg_length = timing.autoreverse ? 2 * d : d;
    double active = timing.repeat_count * leg_length;
    // The test on `d` is needed with endless repeats: infinity times 0 is NaN, which `local >=
    // active` would not catch.
    if (d <= 0 || local >= active)
        return std::nullopt;
    double leg = std::floor(local / d);
    double in_leg = local - leg * d;
    // Odd legs run backwards. With d = 0.2 and local = 0.25, the leg is 1, 0.05 s into it, which
    // mirrors to 0.15 and a fraction of 0.75.
    if (timing.autoreverse && std::fmod(leg, 2.0) == 1.0)
        in_leg = d - in_leg;
    return plan_progress(plan, in_leg / d, d);
}

} // namespace zox_toolkit_appkit::motion
