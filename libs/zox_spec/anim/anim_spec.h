#pragma once
// An animation: curve, duration, delay, repeats and reversal.
#include "zox_spec/anim/curve.h"
#include "zox_spec/anim/keyframe.h"

#include <cstdint>
#include <vector>

namespace zox_spec {

struct AnimSample {
    double progress = 0.0;
    bool finished = false;

    bool operator==(const AnimSample &) const = default;
};

struct AnimSpec {
    Curve curve = Curve::spring(0.4, 0.8);
    std::uint32_t duration_ms = 591; // the settle time of the default spring
    std::uint32_t delay_ms = 0;
    std::int32_t repeat = 0;  // extra cycles after the first; -1 = forever
    bool autoreverse = false; // every second cycle runs backwards

    // Lasts as long as the spring takes to settle, at least 50 ms.
    static AnimSpec spring(double response, double damping);

    // Progress within one cycle at linear fraction x.
    double cycle_progress(double x) const;
    // t: seconds since the animation started (frame_timestamp's time base).
    AnimSample sample(double t) const;
    // Sixty samples per second of duration, at least one interval; the last is (1, 1).
    std::vector<Keyframe> keyframes() const;

    bool operator==(const AnimSpec &) const = default;
};

} // namespace zox_spec
