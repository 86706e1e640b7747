#include "zox_core/windows/windows.h"

namespace zox_core::windows {

void reset_windows() {}
std::optional<RNode> focused_window() {
    return std::nullopt;
}

} // namespace zox_core::windows
