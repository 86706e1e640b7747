#pragma once
// The window registry as the tree sees it. Until windows land the registry is
// empty: nothing to reset, and no window is focused.
#include "zox_core/tree/rnode.h"

#include <cstdint>
#include <optional>

namespace zox_core::windows {

// Forgets all window records, the initial window, toolbars and window handlers.
void reset_windows();
// The root of the first focused, shown window of the registry.
std::optional<RNode> focused_window();
// The focused window's root; the main root while there are no other windows
// (none while the tree is absent or busy).
std::optional<RNode> focused_root();

// The reserved action ids of the standard Settings, About, Check for Updates
// and New Window entries; 0 while the registry has issued none.
std::uint64_t prefs_action();
std::uint64_t about_action();
std::uint64_t updates_action();
std::uint64_t new_window_action();

} // namespace zox_core::windows
