#pragma once
// Accumulates the bounding box of points; a NaN coordinate never wins a comparison.
#include "zox_geometry/space/point.h"
#include "zox_geometry/space/rect.h"

#include <cmath>
#include <limits>

namespace zox_spec::detail {

class Box {
public:
    void add(zox_geometry::Point p) {
        any_ = true;
        min_x_ = std::fmin(min_x_, p.x);
        min_y_ = std::fmin(min_y_, p.y);
        max_x_ = std::fmax(max_x_, p.x);
        max_y_ = std::fmax(max_y_, p.y);
    }
    // The zero rectangle when no point was added.
    zox_geometry::Rect rect() const {
        if (!any_)
            return {};
        return {min_x_, min_y_, max_x_ - min_x_, max_y_ - min_y_};
    }

private:
    bool any_ = false;
    double min_x_ = std::numeric_limits<double>::max();
    double min_y_ = std::numeric_limits<double>::max();
    double max_x_ = -std::numeric_limits<double>::max();
    double max_y_ = -std::numeric_limits<double>::max();
};

} // namespace zox_spec::detail
