#pragma once
// The sheet chrome the core draws around a cover's content when the toolkit
// has no sheet of its own. For now it shows the content as it is.
#include "zox_core/build/piece.h"

namespace zox_core::modal_sheet {

struct ComposedSheet {
    AnyPiece content;
    RNode build(BuildCx cx) && { return std::move(content).build(cx); }
};

} // namespace zox_core::modal_sheet
