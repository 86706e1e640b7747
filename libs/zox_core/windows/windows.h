#pragma once
// The window registry as the tree, the lifecycle and the launch see it. Until
// windows land the registry is empty: nothing to reset or save, no window is
// focused, and the launch window's options are only kept.
#include "zox_core/tree/rnode.h"

#include "zox_spec/support/window_options.h"

#include "zox_reactive/scope.h"

#include <cstdint>
#include <optional>

namespace zox_core::windows {

// Forgets all window records, the initial window, toolbars and window handlers.
void reset_windows();
// The root of the first focused, shown window of the registry.
std::optional<RNode> focused_window();
// Stores the options of the launch window.
void set_launch_options(const zox_spec::WindowOptions &options);
// Registers the launch window and restores its remembered frame.
void adopt_initial_window(RNode root, zox_reactive::Scope scope);
// Writes the frame of every open window that has a restore key.
void save_remembered_frames();
// Forgets a closed window's frame consumers and saves its frame.
void teardown(RNode root);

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
