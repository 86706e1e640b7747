#pragma once
// A widget's state before a disabled subtree took it over, so enabling can
// give it back exactly.
#include <cstdint>

namespace platform::appkit {

struct PriorState {
    enum class Kind : std::uint8_t { Control, Text, System };
    Kind kind = Kind::System;
    bool sensitive = true;  // a control
    bool editable = true;   // a text view
    bool selectable = true; // a text view's cursor
    bool can_target = true; // whether picks reach it
    bool focusable = false; // whether it takes keyboard focus (a canvas, a focusable container)
    friend bool operator==(const PriorState &, const PriorState &) = default;
};

} // namespace platform::appkit
