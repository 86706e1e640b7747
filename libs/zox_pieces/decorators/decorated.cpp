/*
 * Assembles a decorated build from the inside out, remembering the piece's own node so it can be
 * linked to the outermost one.
 */
#include "zox_pieces/decorators/builder.h"

#include "zox_core/tree/tree_access.h"

#include <memory>
#include <optional>

namespace zox_pieces {

RNode build_decorated(Builder piece, std::vector<NodeOp> inner_ops, std::vector<Wrap> wraps,
                      std::vector<NodeOp> outer_ops, BuildCx cx) {
    // Shared because the piece's builder is moved into the wraps, while its node is still needed
    // here after the build.
    auto piece_node = std::make_shared<std::optional<RNode>>();
    Builder current = [piece = std::move(piece), inner_ops = std::move(inner_ops),
                       piece_node](BuildCx inner_cx) mutable {
        RNode node = piece(inner_cx);
        for (NodeOp &op : inner_ops)
            op(node);
        *piece_node = node;
        return node;
    };
    bool wrapped = !wraps.empty();
    // Wraps A then B give B(A(piece)), so B's builder runs first and its result is the outer node.
    for (Wrap &wrap : wraps)
        current = wrap(std::move(current));
    RNode outer = current(cx);
    // The node is missing if a wrap did not run its inner builder; then there is nothing to link.
    if (wrapped && *piece_node)
        zox_core::with_tree([&](zox_core::TreeOps &tree) { tree.set_element_outer(**piece_node, outer); });
    for (NodeOp &op : outer_ops)
        op(outer);
    return outer;
}

} // namespace zox_pieces
