#pragma once
// Undo, redo and edit actions from the menus. Until the edit services land no
// handler is installed, so they do nothing.
#include "zox_spec/event/app_state.h"

namespace zox_core {

void dispatch_undo_invoke(bool redo);
void dispatch_edit_invoke(zox_spec::EditOp op);

} // namespace zox_core
