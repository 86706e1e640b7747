#pragma once
// Canvas views (ZoxCanvas) and OPS, the list last replayed into each: every
// draw paints the whole list at scale 1.
#include "platform/appkit/widget.h"

#include "zox_spec/draw/draw_op.h"
#include "zox_spec/value/node_id.h"

#include <memory>
#include <vector>

namespace zox_toolkit_appkit::canvas {

platform::appkit::Widget *make_canvas(zox_spec::NodeId node);
// Stores a copy in place of the previous list and queues a draw; no comparison.
void replay(platform::appkit::Widget *view, const std::vector<zox_spec::DrawOp> &ops);
// The stored list, or null before the first replay (and after release).
std::shared_ptr<const std::vector<zox_spec::DrawOp>> stored_ops(platform::appkit::Widget *view);

} // namespace zox_toolkit_appkit::canvas
