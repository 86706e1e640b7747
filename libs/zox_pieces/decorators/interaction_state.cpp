/*
 * Keeps a node in a shared cell beside a trigger: transition writes the cell and then notifies,
 * while node tracks the trigger and then checks the stored node against the tree.
 */
#include "zox_pieces/decorators/interaction_state.h"

#include "zox_core/tree/tree_access.h"

namespace zox_pieces {

InteractionState::InteractionState() : hovered_(false), pressed_(false), focused_(false) {}

NativeRef::NativeRef() : cell_(std::make_shared<std::optional<zox_core::RNode>>()) {}

void NativeRef::transition(zox_core::RNode node) const {
    *cell_ = node;
    trigger_.notify();
}

std::optional<zox_core::RNode> NativeRef::node() const {
    // Tracked before the early returns, so a reader that got none still hears of the next
    // transition.
    trigger_.track();
    if (!*cell_)
        return std::nullopt;
    zox_core::RNode node = **cell_;
    std::optional<bool> exists =
        zox_core::try_with_tree([&](zox_core::TreeOps &tree) { return tree.node_kind(node).has_value(); });
    if (!exists || !*exists)
        return std::nullopt;
    return node;
}

} // namespace zox_pieces
