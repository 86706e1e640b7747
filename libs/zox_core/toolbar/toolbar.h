#pragma once
// Toolbar values and slots as the pump routes them. Until toolbars land no slot
// retargets an action and no value handler is registered.
#include "zox_core/tree/rnode.h"

#include "zox_spec/toolbar/toolbar_item.h"

#include <cstdint>
#include <optional>

namespace zox_core::toolbar {

// The action a toolbar slot currently targets, or the id itself.
std::uint64_t resolve_slot(std::uint64_t action);
// Focuses the search field of the focused window's toolbar; false when it has none.
bool focus_toolbar_search();
// The window of the page being built; the main root while there is one window.
std::optional<RNode> current_page_window();
// Mirrors the value into the toolbar model and runs its value handler.
void dispatch_toolbar_value(const zox_spec::ToolbarValue &value, std::uint64_t item);

} // namespace zox_core::toolbar
