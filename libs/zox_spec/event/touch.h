#pragma once
// One point of a multi-touch event.
#include "zox_geometry/space/point.h"

#include <algorithm>
#include <cstdint>

namespace zox_spec {

// Stationary: still down without moving.
enum class TouchPhase : std::uint8_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

struct Touch {
    zox_geometry::Point position;
    std::uint64_t id = 0;
    double pressure = 1.0; // 0..1; 1 when the device reports none
    TouchPhase phase = TouchPhase::Began;
    std::uint8_t extra = 0; // a further byte of the device; 0 in touches made by automation

    Touch with_pressure(double p) const {
        Touch t = *this;
        t.pressure = std::clamp(p, 0.0, 1.0);
        return t;
    }

    friend bool operator==(const Touch &, const Touch &) = default;
};

} // namespace zox_spec
