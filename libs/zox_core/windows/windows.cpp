/*
 * Supplies a window interface with no registry behind it: no window has focus, action ids are 0
 * and most calls do nothing, yet teardown still clears frame data and focused_root still gives the
 * main root.
 */
#include "zox_core/windows/windows.h"

#include "zox_core/frame/frame.h"
#include "zox_core/tree/tree_access.h"

namespace zox_core::windows {

void reset_windows() {}
std::optional<RNode> focused_window() {
    return std::nullopt;
}
void set_launch_options(const zox_spec::WindowOptions &) {}
void adopt_initial_window(RNode, zox_reactive::Scope) {}
void save_remembered_frames() {}
void teardown(RNode root) {
    frame::forget_window(root);
}

std::optional<RNode> focused_root() {
    return with_tree_if_free([](TreeOps &tree) { return tree.root_node(); });
}

std::uint64_t prefs_action() {
    return 0;
}
std::uint64_t about_action() {
    return 0;
}
std::uint64_t updates_action() {
    return 0;
}
std::uint64_t new_window_action() {
    return 0;
}

} // namespace zox_core::windows
