#pragma once
// Context menus, drag sources and drop targets as decorations. The platform
// calls them at any time; each runs inside the scope that installed it while
// that scope lives. Every context menu is built in a scope of its own, ended
// when the next one is built or the piece goes.
#include "zox_pieces/decorators/builder.h"
#include "zox_pieces/decorators/scoped_transfer.h"
#include "zox_pieces/menus/menu_entry.h"

#include "zox_spec/toolbar/menu_item.h"
#include "zox_spec/transfer/target.h"

namespace zox_pieces {

using MenuFn = zox_spec::MenuBuilder;

// Builds the inner node N, gives it the scoped menu callback natively and as a
// composed menu, and answers N.
RNode op_context_menu_fn_body(Builder inner, BuildCx cx, MenuFn menu);

// For Decorated::push: a menu computed for the clicked point, or entries
// lowered for each opening (their actions forgotten with that opening's scope).
Wrap op_context_menu(MenuFn menu);
Wrap op_context_menu(MenuSource entries);
Wrap op_drag_source(DragProvider provider);
Wrap op_drop_target(zox_spec::transfer::Target target);

} // namespace zox_pieces
