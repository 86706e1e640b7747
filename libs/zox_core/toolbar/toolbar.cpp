/*
 * Answers toolbar calls without toolbar state: ids resolve to themselves, values are dropped, and
 * the focused root serves as page window.
 */
#include "zox_core/toolbar/toolbar.h"

#include "zox_core/windows/windows.h"

namespace zox_core::toolbar {

std::uint64_t resolve_slot(std::uint64_t action) {
    return action;
}
bool focus_toolbar_search() {
    return false;
}
std::optional<RNode> current_page_window() {
    return windows::focused_root();
}
void dispatch_toolbar_value(const zox_spec::ToolbarValue &, std::uint64_t) {}

} // namespace zox_core::toolbar
