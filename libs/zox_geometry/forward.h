#pragma once
// Forward declarations of the geometry values, for headers that only pass them along.

namespace zox_geometry {

struct Angle;
struct Color;
struct Hsl;
struct Insets;
struct Oklab;
struct Oklch;
struct Point;
struct Rect;
struct Size;
struct Tint;
struct Transform;
enum class LayoutDirection : unsigned char;

} // namespace zox_geometry
