#pragma once
// The one-shot callables a decorated build is made of: a builder creates a node
// under the context's parent and answers it; a wrapping operation turns the
// builder of everything inside it into a builder of its own; a node operation
// acts on a node once it is built.
#include "zox_core/build/build_cx.h"
#include "zox_core/tree/rnode.h"

#include <functional>
#include <vector>

namespace zox_pieces {

using zox_core::BuildCx;
using zox_core::RNode;

using Builder = std::move_only_function<RNode(BuildCx)>;
using Wrap = std::move_only_function<Builder(Builder)>;
using NodeOp = std::move_only_function<void(RNode)>;

// Runs the piece's own builder with the inner operations on its node, folds the
// wraps around it (the first added innermost), builds, links the element's outer
// node to the piece's node when anything wrapped it, runs the outer operations
// and answers the outer node.
RNode build_decorated(Builder piece, std::vector<NodeOp> inner_ops, std::vector<Wrap> wraps,
                      std::vector<NodeOp> outer_ops, BuildCx cx);

} // namespace zox_pieces
