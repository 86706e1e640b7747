#pragma once
// A width and a height in points.
#include <iosfwd>
#include <string>

namespace zox_geometry {

struct Size {
    double width = 0.0;
    double height = 0.0;

    // The debug form, e.g. "Size { width: 1.0, height: 2.5 }".
    std::string debug_string() const;

    bool operator==(const Size &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Size &size);

} // namespace zox_geometry
