#pragma once
// An angle, kept in degrees.

namespace zox_geometry {

struct Angle {
    double degrees = 0.0;

    double radians() const;
    static Angle from_radians(double radians);

    bool operator==(const Angle &) const = default;
};

} // namespace zox_geometry
