#include "zox_spec/event/gesture.h"

#include <ostream>

namespace zox_spec {

std::optional<PointerKind> pointer_kind_from_name(std::string_view name) {
    if (name == "touch")
        return PointerKind::Touch;
    if (name == "mouse")
        return PointerKind::Mouse;
    if (name == "stylus")
        return PointerKind::Stylus;
    return std::nullopt;
}

std::string_view gesture_kind_name(GestureKind kind) {
    static constexpr std::string_view kNames[] = {"Tap",  "LongPress", "DoubleTap", "Press",  "Touches",
                                                  "Drag", "Hover",     "Pinch",     "Rotate", "Pan"};
    auto i = static_cast<std::size_t>(kind);
    return i < std::size(kNames) ? kNames[i] : std::string_view("?");
}

std::ostream &operator<<(std::ostream &out, GestureKind kind) {
    return out << gesture_kind_name(kind);
}

} // namespace zox_spec
