#pragma once
// Pointer crossings of a view as the hover phases its node receives. The
// hover hooks themselves arrive with pointer input; the mapping is fixed here.
#include "zox_spec/event/gesture.h"

namespace zox_toolkit_appkit::views {

enum class Crossing { Enter, Motion, Leave };

constexpr zox_spec::HoverPhase hover_phase(Crossing c) {
    switch (c) {
    case Crossing::Enter:
        return zox_spec::HoverPhase::Entered;
    case Crossing::Motion:
        return zox_spec::HoverPhase::Moved;
    case Crossing::Leave:
        return zox_spec::HoverPhase::Left;
    }
    return zox_spec::HoverPhase::Moved;
}

} // namespace zox_toolkit_appkit::views
