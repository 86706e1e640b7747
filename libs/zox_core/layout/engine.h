#pragma once
// The measure and place passes over the element tree (a first cut: the
// container layouts, baselines, label spacing, frame patches and reports, and
// list cells come with the layout engine).
#include "zox_core/layout/layout.h"

namespace zox_core {
class Tree;
}

namespace zox_core::layout {

// The node's size under the proposal, from its cache or its layout; (0, 0) for a stale node.
Size measure_node(Tree &tree, RNode node, Proposal proposal);
// Places the node and its subtree; the toolkit is told a native, non-root
// view's frame only when an edge moved by more than 0.25 point.
void place_node(Tree &tree, RNode node, Rect rect, bool is_root, double origin_x, double origin_y);

} // namespace zox_core::layout
