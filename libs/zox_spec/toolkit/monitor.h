#pragma once
// One display as the toolkit reports it, in top-left desktop coordinates.
#include "zox_geometry/space/rect.h"

#include <string>

namespace zox_spec {

struct Monitor {
    std::string id;
    std::string name;
    zox_geometry::Rect frame;
    zox_geometry::Rect visible_frame; // without the menu bar and the dock
    double scale = 1.0;               // pixels per point
    bool primary = false;

    friend bool operator==(const Monitor &, const Monitor &) = default;
};

} // namespace zox_spec
