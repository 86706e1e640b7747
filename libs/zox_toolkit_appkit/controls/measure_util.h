#pragma once
#include "platform/appkit/widget.h"
#include "zox_geometry/space/size.h"

#include <algorithm>
#include <cmath>

namespace zox_toolkit_appkit::controls {

// The natural ("fitting") size rounded up, raised to the minimums.
inline zox_geometry::Size fitting(platform::appkit::Widget *view, double min_width = 0,
                                  double min_height = 0) {
    double w = std::ceil(double(platform::appkit::measure_width(view).natural));
    double h = std::ceil(double(platform::appkit::measure_height(view).natural));
    return {std::max(w, min_width), std::max(h, min_height)};
}

} // namespace zox_toolkit_appkit::controls
