#pragma once
// What the place pass needs of a list node: whether its bound cells follow every
// resize (a list with an empty-state builder does), and laying them out again.
#include "zox_core/tree/rnode.h"

namespace zox_core {
class Tree;
}

namespace zox_core::layout {

bool list_relays_on_resize(Tree &tree, RNode list);
void relayout_list_cells(Tree &tree, RNode list);

} // namespace zox_core::layout
