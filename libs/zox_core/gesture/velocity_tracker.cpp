/*
 * Keeps a short, time-ordered queue of samples and divides the displacement between the oldest and
 * newest recent ones by the time between them. Callers must push with non-decreasing times,
 * because trimming looks only at the front.
 */
#include "zox_core/gesture/velocity_tracker.h"

namespace zox_core::gesture {

using zox_geometry::Point;

void VelocityTracker::push(double time, Point point) {
    samples_.emplace_back(time, point);
    while (!samples_.empty() && time - samples_.front().first > 0.2)
        samples_.pop_front();
}

Point VelocityTracker::velocity(double now) const {
    auto recent = [now](const auto &s) { return now - s.first <= 0.1; };
    auto oldest = samples_.begin();
    while (oldest != samples_.end() && !recent(*oldest))
        ++oldest;
    if (oldest == samples_.end())
        return {};
    auto newest = samples_.rbegin();
    // Needs no end check, since the forward search has already found a recent sample.
    while (!recent(*newest))
        ++newest;
    double dt = newest->first - oldest->first;
    if (dt < 0.001)
        return {};
    return {(newest->second.x - oldest->second.x) / dt, (newest->second.y - oldest->second.y) / dt};
}

} // namespace zox_core::gesture
