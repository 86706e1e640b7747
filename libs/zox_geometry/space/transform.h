#pragma once
// A two-dimensional affine transform in its stored order: x' = m11 x + m21 y + tx,
// y' = m12 x + m22 y + ty. The default is the identity.

namespace zox_geometry {

struct Transform {
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    bool operator==(const Transform &) const = default;
};

} // namespace zox_geometry
