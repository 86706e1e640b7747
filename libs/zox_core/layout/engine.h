#pragma once
// The measure and place passes over the element tree. Everything a layout
// reaches while they run goes through LayoutOps, which the engine implements
// over the tree and its toolkit.
#include "zox_core/layout/layout.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>

namespace zox_core {
class Tree;
}

namespace zox_core::layout {

// The node's size under the proposal, from its cache or its layout; (0, 0) for a stale node.
Size measure_node(Tree &tree, RNode node, Proposal proposal);
// Places the node and its subtree. A native, non-root view is told its frame only
// when an edge moved by more than 0.25 point; `origin_*` is where the node's
// parent's (0, 0) lies in the space of the nearest ancestor with a native view.
void place_node(Tree &tree, RNode node, Rect rect, bool is_root, double origin_x, double origin_y);

// Lays a subtree out on its own, as a root: measured with the proposal, then
// placed at (0, 0) with the proposed lengths (the measured ones where open).
// Answers the size placed. Cell hosts do not use it: a cell is measured with an
// open height but placed at the height its row kind settles.
Size layout_subtree(Tree &tree, RNode node, Proposal proposal);

// Called with a node's new size when its frame changes; a patch it answers is
// applied to the node's view under the frame's animation. It must not use the tree.
using FramePatch = std::shared_ptr<const std::function<std::optional<std::any>(Size)>>;
// Installs or replaces the node's callback.
void patch_on_frame(RNode node, FramePatch callback);
void stop_frame_patches(RNode node);
// The node hears Resized whenever its frame changes.
void report_frames(RNode node);
void stop_frame_reports(RNode node);

} // namespace zox_core::layout
