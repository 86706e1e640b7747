#pragma once
// The paint of a fill or stroke: a solid ink or a gradient whose stops are inks.
// Gradient geometry is in unit coordinates of the painted shape's bounding box.
#include "zox_spec/ink/ink.h"

#include "zox_geometry/color/color.h"

#include <cstddef>
#include <variant>
#include <vector>

namespace zox_spec::ink {

struct UnitPoint {
    double x = 0.0; // 0 the box's left edge, 1 its right edge
    double y = 0.0; // 0 the top, 1 the bottom

    bool operator==(const UnitPoint &) const = default;
};

struct GradientStop {
    double offset = 0.0; // 0..1 along the gradient; stops keep the order given
    Ink ink;

    bool operator==(const GradientStop &) const = default;
};

struct ColorStop {
    double offset = 0.0;
    zox_geometry::Color color;

    bool operator==(const ColorStop &) const = default;
};

// The end colours continue beyond the first and last stop.
struct LinearGradient {
    std::vector<GradientStop> stops;
    UnitPoint start;
    UnitPoint end;

    // Two fixed stops running left to right, or top to bottom.
    static LinearGradient horizontal(zox_geometry::Color from, zox_geometry::Color to);
    static LinearGradient vertical(zox_geometry::Color from, zox_geometry::Color to);

    bool operator==(const LinearGradient &) const = default;
};

// The radius is scaled by the box's width horizontally and its height vertically.
struct RadialGradient {
    std::vector<GradientStop> stops;
    UnitPoint center;
    double radius = 0.0;

    bool operator==(const RadialGradient &) const = default;
};

// Sweeps a full turn around the centre, beginning at the start angle (degrees).
struct ConicGradient {
    std::vector<GradientStop> stops;
    UnitPoint center;
    double start_angle = 0.0;

    // Interpolated channel by channel (not premultiplied); transparent black
    // without stops.
    zox_geometry::Color color_at(double angle_degrees) const;

    bool operator==(const ConicGradient &) const = default;
};

class Paint {
public:
    // In tag order: 0 Solid, 1 Linear, 2 Radial, 3 Conic.
    using Variant = std::variant<Ink, LinearGradient, RadialGradient, ConicGradient>;

    Paint() : value_(Ink{}) {}
    Paint(Ink ink) : value_(std::move(ink)) {}
    Paint(zox_geometry::Color color) : value_(Ink(color)) {}
    Paint(LinearGradient g) : value_(std::move(g)) {}
    Paint(RadialGradient g) : value_(std::move(g)) {}
    Paint(ConicGradient g) : value_(std::move(g)) {}

    const Variant &value() const { return value_; }
    std::size_t tag() const { return value_.index(); }
    const Ink *solid() const { return std::get_if<Ink>(&value_); }
    // The stops of a gradient; null for a solid paint.
    const std::vector<GradientStop> *stops() const;

    // Whether the paint follows the palette (an ink that is not Fixed anywhere in it).
    bool is_dynamic() const;
    // The same paint with every ink replaced by its fixed colour under the palette.
    Paint resolve(const Palette &palette) const;

    bool operator==(const Paint &) const = default;

private:
    Variant value_;
};

// Each stop resolved against the current palette, fetched anew for every stop.
std::vector<ColorStop> resolved_stops(const std::vector<GradientStop> &stops);
// (offset, colour) pairs as fixed-ink stops, same order.
std::vector<GradientStop> ink_stops(const std::vector<ColorStop> &stops);

} // namespace zox_spec::ink

namespace zox_spec {
using ink::ColorStop;
using ink::ConicGradient;
using ink::GradientStop;
using ink::ink_stops;
using ink::LinearGradient;
using ink::Paint;
using ink::RadialGradient;
using ink::resolved_stops;
using ink::UnitPoint;
} // namespace zox_spec
