#pragma once
// Toolbar values and slots as the pump routes them. Until toolbars land no slot
// retargets an action and no value handler is registered.
#include "zox_spec/toolbar/toolbar_item.h"

#include <cstdint>

namespace zox_core::toolbar {

// The action a toolbar slot currently targets, or the id itself.
std::uint64_t resolve_slot(std::uint64_t action);
// Mirrors the value into the toolbar model and runs its value handler.
void dispatch_toolbar_value(const zox_spec::ToolbarValue &value, std::uint64_t item);

} // namespace zox_core::toolbar
