#pragma once
// Per-corner radii of a rounded rectangle, clockwise from the top left.

namespace zox_spec {

struct CornerRadii {
    double top_left = 0.0;
    double top_right = 0.0;
    double bottom_right = 0.0;
    double bottom_left = 0.0;

    static constexpr CornerRadii all(double r) { return {r, r, r, r}; }

    // Scaled down by one common factor so that adjacent corners never overlap in a
    // rectangle of that size; radii that are not positive finite numbers count as 0.
    CornerRadii fitted(double width, double height) const;

    // Every radius ≤ 0 (a NaN radius makes this false).
    bool is_zero() const;

    bool operator==(const CornerRadii &) const = default;
};

} // namespace zox_spec
