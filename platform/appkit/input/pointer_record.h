#pragma once
// A pointer event as the monitor sees it, in window coordinates.
#include "platform/appkit/input/records.h"

namespace platform::appkit {

struct PointerRecord {
    enum class Kind { Down, Dragged, Up, Moved, ProximityIn, ProximityOut };
    Kind kind = Kind::Moved;
    ViewKey window = 0;  // the native the event came to
    double x = 0, y = 0; // in that native's coordinates
    std::uint8_t modifiers = 0;
    bool stylus = false;    // a pen or eraser made it
    bool secondary = false; // a secondary-button press stands for Control held
};

} // namespace platform::appkit
