/*
 * Builds the nodes of dividers, spacers and progress indicators. A vertical divider brings a
 * layout that turns the leaf's measurement, and a spacer is no more than a layout hint. Progress
 * reads its sources once for the first props and sends later changes as patches to the same node.
 */
#include "zox_pieces/leaves/small_leaves.h"

#include "zox_core/layout/pass_through.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/node_patches.h"

#include "zox_reactive/effect.h"

#include <memory>

namespace zox_pieces {

using namespace zox_core;
using zox_spec::ProgressPatch;

RNode Divider::build(BuildCx cx) && {
    if (!vertical_)
        return cx.leaf("zox.divider", DividerProps{false});
    return cx.native("zox.divider", DividerProps{true}, std::make_shared<VerticalLeaf>(), {}, false);
}

layout::Size VerticalLeaf::measure(layout::LayoutOps &ops, std::span<const RNode>,
                                   layout::Proposal proposal) const {
    // Width and height are swapped on the way in and back on the way out: a proposed height of 300
    // is measured as a width, and an answer of 300 by 1 becomes 1 by 300.
    layout::Size turned = ops.measure_leaf({proposal.height, proposal.width});
    return {turned.height, turned.width};
}

RNode Spacer::build(BuildCx cx) && {
    layout::LayoutHints hints;
    hints.spacer = true;
    return cx.layout_only(layout::PassThrough::shared(), hints, false);
}

Progress Progress::active(Reactive<bool> active) && {
    active_ = std::move(active);
    return std::move(*this);
}

namespace {
void patch_progress(RNode node, ProgressPatch patch) {
    with_tree([&](TreeOps &tree) { tree.patch(node, std::any(std::move(patch)), false); });
}
} // namespace

RNode Progress::build(BuildCx cx) && {
    // A bar shows its fraction; without one the indicator runs while active.
    double fraction = fraction_ ? fraction_->initial() : 0.0;
    bool active = active_.get_untracked();
    // A fraction overrides the active flag, which is then neither shown nor bound below.
    bool indeterminate = fraction_ ? false : active;
    RNode node = cx.leaf("zox.progress", zox_spec::ProgressProps{fraction, indeterminate});
    // A constant flag needs no binding; the seed is the value already in the props.
    if (!fraction_ && active_.is_dynamic())
        zox_reactive::bind_seeded(
            active, [a = active_] { return a.get(); },
            [node](const bool &on) { patch_progress(node, {ProgressPatch::Indeterminate{on}}); });
    if (fraction_)
        fraction_->bind_to(node, [](RNode n, double f) { patch_progress(n, {ProgressPatch::Fraction{f}}); });
    return node;
}

} // namespace zox_pieces
