/*
 * Implements the simplest layout policies: a leaf measured by the toolkit, two wrappers around one
 * child, and a stack of children that all get the same rectangle. The policies hold no state of
 * their own, so each is handed out as one shared instance. The wrappers look at the first child
 * only and treat an empty child list as zero size.
 */
#include "zox_core/layout/leaf_layout.h"
#include "zox_core/layout/pass_through.h"

#include <algorithm>

namespace zox_core::layout {

std::shared_ptr<const Layout> LeafLayout::shared() {
    static const std::shared_ptr<const Layout> one = std::make_shared<LeafLayout>();
    return one;
}

Size LeafLayout::measure(LayoutOps &ops, std::span<const RNode>, Proposal proposal) const {
    return ops.measure_leaf(proposal);
}

// Nothing to do: a leaf places no children, and the engine gives the node's own view its frame
// before calling place.
void LeafLayout::place(LayoutOps &, std::span<const RNode>, Rect) const {}

std::shared_ptr<const Layout> PassThrough::shared() {
    static const std::shared_ptr<const Layout> one = std::make_shared<PassThrough>();
    return one;
}

Size PassThrough::measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const {
    if (children.empty())
        return Size{0.0, 0.0};
    return ops.measure_child(children.front(), proposal);
}

// The child keeps the size it measures for this rectangle instead of being stretched. In a 300 by
// 100 rectangle, a child that measures 120 by 40 is placed at the top-left corner as 120 by 40.
void PassThrough::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    Size s = ops.measure_child(children.front(), Proposal{rect.width, rect.height});
    ops.place_child(children.front(), Rect{0.0, 0.0, s.width, s.height});
}

std::shared_ptr<const Layout> FillThrough::shared() {
    static const std::shared_ptr<const Layout> one = std::make_shared<FillThrough>();
    return one;
}

Size FillThrough::measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const {
    if (children.empty())
        return Size{0.0, 0.0};
    return ops.measure_child(children.front(), proposal);
}

// Unlike PassThrough, the child gets the whole rectangle whatever size it would choose.
void FillThrough::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (!children.empty())
        ops.place_child(children.front(), Rect{0.0, 0.0, rect.width, rect.height});
}

std::optional<double> FillThrough::baseline(LayoutOps &ops, std::span<const RNode> children,
                                            Size size) const {
    if (children.empty())
        return std::nullopt;
    return ops.baseline_of(children.front(), size);
}

std::shared_ptr<const Layout> FillLayout::shared() {
    static const std::shared_ptr<const Layout> one = std::make_shared<FillLayout>();
    return one;
}

Size FillLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const {
    double width = 0.0, height = 0.0;
    for (RNode child : children) {
        Size s = ops.measure_child(child, proposal);
        width = std::max(width, s.width);
        height = std::max(height, s.height);
    }
    // A proposed length wins on its axis; only an open axis takes the largest child. Children of
    // 100 by 20 and 60 by 50 under a proposed width of 300 and no height give 300 by 50.
    return Size{proposal.width.value_or(width), proposal.height.value_or(height)};
}

void FillLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    for (RNode child : children) {
        // The result is dropped on purpose: the call lets the child's subtree be measured at the
        // final size before it is placed at that size.
        ops.measure_child(child, Proposal{rect.width, rect.height});
        ops.place_child(child, rect);
    }
}

} // namespace zox_core::layout
