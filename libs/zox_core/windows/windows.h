#pragma once
// The window registry as the tree sees it. Until windows land the registry is
// empty: nothing to reset, and no window is focused.
#include "zox_core/tree/rnode.h"

#include <optional>

namespace zox_core::windows {

// Forgets all window records, the initial window, toolbars and window handlers.
void reset_windows();
// The root of the first focused, shown window of the registry.
std::optional<RNode> focused_window();

} // namespace zox_core::windows
