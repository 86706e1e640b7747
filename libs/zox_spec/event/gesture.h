#pragma once
// The kinds and phases of pointer input that events carry.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace zox_spec {

enum class GestureKind : std::uint8_t {
    Tap = 0,
    LongPress = 1,
    DoubleTap = 2,
    Press = 3,
    Touches = 4,
    Drag = 5,
    Hover = 6,
    Pinch = 7,
    Rotate = 8,
    Pan = 9,
};

enum class GesturePhase : std::uint8_t { Began = 0, Changed = 1, Ended = 2 };

enum class HoverPhase : std::uint8_t { Entered = 0, Moved = 1, Left = 2 };

// 0 idle, 1 the user scrolls, 2 the content moves on its own.
enum class ScrollPhase : std::uint8_t { Idle = 0, Scrolling = 1, Momentum = 2 };

enum class PointerKind : std::uint8_t { Touch = 0, Mouse = 1, Stylus = 2 };

// "touch", "mouse" or "stylus", exactly; nothing for any other text.
std::optional<PointerKind> pointer_kind_from_name(std::string_view name);

// "Tap", "LongPress", ...
std::string_view gesture_kind_name(GestureKind kind);
std::ostream &operator<<(std::ostream &out, GestureKind kind);

} // namespace zox_spec
