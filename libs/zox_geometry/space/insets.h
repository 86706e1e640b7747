#pragma once
// Edge lengths in points. Leading and trailing follow the layout direction.

namespace zox_geometry {

struct Insets {
    double top = 0.0;
    double leading = 0.0;
    double bottom = 0.0;
    double trailing = 0.0;

    bool operator==(const Insets &) const = default;
};

} // namespace zox_geometry
