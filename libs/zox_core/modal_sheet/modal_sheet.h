#pragma once
// The sheet chrome the core composes around a cover's content when the toolkit
// has no sheet of its own: a dimmed backdrop over the whole window and,
// centred on it, a rounded sheet that holds the content.
#include "zox_core/build/piece.h"

#include <functional>

namespace zox_core::modal_sheet {

struct ComposedSheet {
    AnyPiece content;
    // Called for a tap on the backdrop; without one such taps do nothing.
    std::function<void()> on_dismiss = {};
    bool large = false;

    // An outer container laid out by SheetLayout holding the backdrop, then the
    // sheet with the content built into it; answers the outer node.
    RNode build(BuildCx cx) &&;
};

} // namespace zox_core::modal_sheet
