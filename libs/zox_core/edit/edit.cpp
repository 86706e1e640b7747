/*
 * Accepts undo and edit requests and does nothing with them.
 */
#include "zox_core/edit/edit.h"

namespace zox_core {

void dispatch_undo_invoke(bool) {}
void dispatch_edit_invoke(zox_spec::EditOp) {}

} // namespace zox_core
