#include "zox_core/layout/list_relayout.h"

#include "zox_core/tree/tree.h"

namespace zox_core::layout {

// The empty-state supplement fills the height the list leaves, so it follows
// height changes too.
bool list_relays_on_resize(Tree &tree, RNode list) {
    list::SharedDriver driver = tree.list_driver(list);
    return driver && driver->supplements.empty;
}

void relayout_list_cells(Tree &tree, RNode list) {
    // The keys are copied first: laying a cell out reaches the toolkit and the engine.
    for (zox_spec::NativeView cell : tree.list_cell_keys(list))
        tree.list_layout_cell(list, cell);
}

} // namespace zox_core::layout
