#pragma once
// Recent pointer samples of one drag or pan, giving its velocity from the
// last tenth of a second.
#include "zox_geometry/space/point.h"

#include <deque>
#include <utility>

namespace zox_core::gesture {

class VelocityTracker {
public:
    // Keeps only the samples of the last 0.2 s.
    void push(double time, zox_geometry::Point point);
    void reset() { samples_.clear(); }
    // Points per second over the samples within 0.1 s of now; zero when they span under 1 ms.
    zox_geometry::Point velocity(double now) const;
    std::size_t size() const { return samples_.size(); }

private:
    std::deque<std::pair<double, zox_geometry::Point>> samples_;
};

} // namespace zox_core::gesture
