#pragma once
// The size of a cover shown as a sheet over a window of the given size.
#include "zox_geometry/space/size.h"

#include <algorithm>

namespace zox_toolkit_appkit::views {

inline zox_geometry::Size sheet_size(double window_width, double window_height, bool half_height,
                                     bool large) {
    double width = std::clamp(window_width - 40, 320.0, large ? 1040.0 : 640.0);
    double height = half_height ? window_height * 0.5 : window_height - 80;
    height = std::clamp(height, half_height ? 160.0 : 300.0, large ? 880.0 : 620.0);
    return {width, height};
}

} // namespace zox_toolkit_appkit::views
