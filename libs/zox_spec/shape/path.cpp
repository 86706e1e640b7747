/*
 * Feeds the points of each segment into one box; a path without points gives the zero rectangle.
 */
#include "zox_spec/shape/path.h"

#include "zox_spec/shape/detail/box.h"

namespace zox_spec {

zox_geometry::Rect Path::bounds() const {
    detail::Box box;
    for (const PathSeg &seg : segments)
        seg.for_each_point([&](zox_geometry::Point p) { box.add(p); });
    return box.rect();
}

} // namespace zox_spec
