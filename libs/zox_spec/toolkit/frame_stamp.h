#pragma once
// One display frame.
#include <optional>

namespace zox_spec {

struct FrameStamp {
    std::optional<double> target; // the target presentation time, seconds
    double timestamp = 0.0;       // seconds

    friend bool operator==(const FrameStamp &, const FrameStamp &) = default;
};

} // namespace zox_spec
