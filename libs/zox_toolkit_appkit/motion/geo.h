#pragma once
// Geometry of a view's layer in decomposed form, and what the view shows in
// the core's terms. Flights interpolate in this space, so a move, a resize, a
// scale and a rotation each run straight from start to end.
#include "zox_geometry/space/point.h"
#include "zox_geometry/space/rect.h"
#include "zox_geometry/space/size.h"
#include "zox_geometry/space/transform.h"

#include <optional>

namespace zox_toolkit_appkit::motion {

struct Geo {
    double cx = 0, cy = 0;        // centre
    double width = 0, height = 0; // bounds size, drawn scaled
    double sx = 1, sy = 1;        // scales
    double rotation = 0;          // radians

    friend bool operator==(const Geo &, const Geo &) = default;
};

// From a layer's position, bounds size, anchor point (fractions of the size)
// and the linear part of its transform.
Geo geo_of(zox_geometry::Point position, zox_geometry::Size bounds, zox_geometry::Point anchor, double m11,
           double m12, double m21, double m22);

// The layer of a base frame carrying a transform about its centre.
Geo geo_from(const zox_geometry::Rect &base, const zox_geometry::Transform &transform);

// Every channel straight from a to b.
Geo lerp(const Geo &a, const Geo &b, double p);

// How far `now` is along the change from `start` to `end`, read on the channel
// that changes most (sizes weigh scales and rotation); none when nothing
// visible changes (0.01 point or less).
std::optional<double> progress(const Geo &start, const Geo &end, const Geo &now);

// The end rotation after unwinding: the start rotation moved by the requested
// change (target minus shown, in degrees) when that lands on the end rotation
// up to whole turns, so whole turns survive; else the end rotation.
double unwound_rotation(double start, double shown_degrees, double target_degrees, double end);

// Whether only the centre and size differ (scales and rotation within 1e-9).
bool moves_only(const Geo &a, const Geo &b);

// What a view shows in the core's terms: its base frame and transform.
struct Shown {
    zox_geometry::Rect frame;
    zox_geometry::Transform transform;

    friend bool operator==(const Shown &, const Shown &) = default;
};

// Frame, translation, scales and rotation from `from` to `to`.
Shown lerp(const Shown &from, const Shown &to, double p);

// A transform's parts: translation, scales, rotation in degrees.
struct Parts {
    double tx = 0, ty = 0, sx = 1, sy = 1, degrees = 0;
};
Parts parts_of(const zox_geometry::Transform &t);
zox_geometry::Transform transform_of(const Parts &p);

} // namespace zox_toolkit_appkit::motion
