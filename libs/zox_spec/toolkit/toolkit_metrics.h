#pragma once
// The backend's standard control metrics, one constant record for the process;
// pieces that default to standard sizes (padding, cards) read them.
#include "zox_geometry/space/insets.h"

namespace zox_spec {

struct ToolkitMetrics {
    zox_geometry::Insets padding{16.0, 16.0, 16.0, 16.0}; // default padding, points
    double card_radius = 10.0;                            // corner radius of a card, points

    friend bool operator==(const ToolkitMetrics &, const ToolkitMetrics &) = default;
};

} // namespace zox_spec
