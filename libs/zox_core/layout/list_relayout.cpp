#include "zox_core/layout/list_relayout.h"

#include "zox_core/tree/tree.h"

namespace zox_core::layout {

// Lists keep no drivers or bound cells in the tree yet: no list has an
// empty-state builder, and there is nothing to lay out again.
bool list_relays_on_resize(Tree &, RNode) {
    return false;
}

void relayout_list_cells(Tree &, RNode) {}

} // namespace zox_core::layout
