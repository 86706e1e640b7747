#include "zox_core/windows/windows.h"

#include "zox_core/frame/frame.h"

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

} // namespace zox_core::windows
