#include "zox_core/toolbar/toolbar.h"

namespace zox_core::toolbar {

std::uint64_t resolve_slot(std::uint64_t action) {
    return action;
}
void dispatch_toolbar_value(const zox_spec::ToolbarValue &, std::uint64_t) {}

} // namespace zox_core::toolbar
