#pragma once
// One entry of the keyframe table a backend hands to a platform keyframe animation.

namespace zox_spec {

struct Keyframe {
    double time = 0.0;  // fraction 0..1 of the duration
    double value = 0.0; // progress

    bool operator==(const Keyframe &) const = default;
};

} // namespace zox_spec
