#pragma once
// The writing direction a layout follows.

namespace zox_geometry {

enum class LayoutDirection : unsigned char {
    LeftToRight = 0,
    RightToLeft = 1,
};

} // namespace zox_geometry
