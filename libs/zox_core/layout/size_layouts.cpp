/*
 * Implements decorators that adjust a length on the way down to the child and again on the way up
 * to the parent. Measuring changes the proposal, asks the child and corrects the answer; placing
 * starts from the node's final size and, where the child's own size matters, measures once more.
 * The baseline methods ask the child for its baseline at a size worked out from the node's, and
 * answer nothing when there is no child. The objects keep only their settings, so one can be
 * reused across passes.
 */
#include "zox_core/layout/size_layouts.h"

#include <algorithm>

namespace zox_core::layout {

namespace {

// An open length stays open, and a reduced one stops at zero: 10 less 16 gives 0.
std::optional<double> less(std::optional<double> length, double by) {
    if (!length)
        return std::nullopt;
    return std::max(*length - by, 0.0);
}

// The child's baseline at the size it measures for (w, h).
std::optional<double> baseline_at_measured(LayoutOps &ops, RNode child, Size size) {
    Size s = ops.measure_child(child, Proposal{size.width, size.height});
    return ops.baseline_of(child, s);
}

} // namespace

Size PaddingLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    const double h = insets_.leading + insets_.trailing;
    const double v = insets_.top + insets_.bottom;
    // Without a child the insets alone still take up space.
    if (children.empty())
        return Size{h, v};
    // With insets of 16 on each side, a proposed width of 200 offers the child 168; a child that
    // measures 100 makes the node 132 wide.
    Size s = ops.measure_child(children.front(), Proposal{less(p.width, h), less(p.height, v)});
    return Size{s.width + h, s.height + v};
}

void PaddingLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    const double w = std::max(rect.width - insets_.leading - insets_.trailing, 0.0);
    const double h = std::max(rect.height - insets_.top - insets_.bottom, 0.0);
    Size s = ops.measure_child(children.front(), Proposal{w, h});
    // The child keeps its measured size, so room it does not use stays at the trailing and bottom
    // edges.
    ops.place_child(children.front(), Rect{insets_.leading, insets_.top, s.width, s.height});
}

std::optional<double> PaddingLayout::baseline(LayoutOps &ops, std::span<const RNode> children,
                                              Size size) const {
    if (children.empty())
        return std::nullopt;
    Size inner{std::max(size.width - insets_.leading - insets_.trailing, 0.0),
               std::max(size.height - insets_.top - insets_.bottom, 0.0)};
    std::optional<double> b = ops.baseline_of(children.front(), inner);
    if (!b)
        return std::nullopt;
    // The child's box starts below the top inset, so its baseline moves down by that much.
    return *b + insets_.top;
}

Size FrameLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    if (children.empty())
        return Size{width_.value_or(0.0), height_.value_or(0.0)};
    // Each axis is decided separately: a fixed length replaces the proposal, an unset one lets it
    // through.
    Proposal q{width_ ? width_ : p.width, height_ ? height_ : p.height};
    Size s = ops.measure_child(children.front(), q);
    // A fixed length also wins over the child's answer, so a child measuring 150 in a frame of 100
    // still reports 100.
    return Size{width_.value_or(s.width), height_.value_or(s.height)};
}

void FrameLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    // The child is stretched over the node without being measured again, which is why baseline
    // asks at the full size.
    if (!children.empty())
        ops.place_child(children.front(), Rect{0.0, 0.0, rect.width, rect.height});
}

std::optional<double> FrameLayout::baseline(LayoutOps &ops, std::span<const RNode> children,
                                            Size size) const {
    if (children.empty())
        return std::nullopt;
    return ops.baseline_of(children.front(), size);
}

Size MinWidthLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    if (children.empty())
        return Size{min_, 0.0};
    // An open width stays open here, so the minimum is applied again to the result: with a minimum
    // of 100, a proposal of 60 offers 100, and a child measuring 40 still reports 100.
    std::optional<double> w = p.width ? std::optional(std::max(*p.width, min_)) : std::nullopt;
    Size s = ops.measure_child(children.front(), Proposal{w, p.height});
    return Size{std::max(s.width, min_), s.height};
}

void MinWidthLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    // In a node narrower than the minimum the child keeps the minimum and reaches past the
    // trailing edge: a node of 80 with a minimum of 100 gives a child 100 wide.
    const double w = std::max(rect.width, min_);
    Size s = ops.measure_child(children.front(), Proposal{w, rect.height});
    ops.place_child(children.front(), Rect{0.0, 0.0, w, s.height});
}

std::optional<double> MinWidthLayout::baseline(LayoutOps &ops, std::span<const RNode> children,
                                               Size size) const {
    if (children.empty())
        return std::nullopt;
    return baseline_at_measured(ops, children.front(), size);
}

Size MinHeightLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    if (children.empty())
        return Size{0.0, min_};
    // The same rule as for the minimum width, turned to the height; the width passes through
    // untouched.
    std::optional<double> h = p.height ? std::optional(std::max(*p.height, min_)) : std::nullopt;
    Size s = ops.measure_child(children.front(), Proposal{p.width, h});
    return Size{s.width, std::max(s.height, min_)};
}

void MinHeightLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    const double h = std::max(rect.height, min_);
    Size s = ops.measure_child(children.front(), Proposal{rect.width, h});
    // The child gets the full raised height even if it measured less, while its width stays as
    // measured.
    ops.place_child(children.front(), Rect{0.0, 0.0, s.width, h});
}

std::optional<double> MinHeightLayout::baseline(LayoutOps &ops, std::span<const RNode> children,
                                                Size size) const {
    if (children.empty())
        return std::nullopt;
    // Repeats the raise from place, so the baseline is asked for the box the child really gets:
    // its measured width and the raised height.
    const double h = std::max(size.height, min_);
    Size s = ops.measure_child(children.front(), Proposal{size.width, h});
    return ops.baseline_of(children.front(), Size{s.width, h});
}

Size MaxWidthLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    if (children.empty())
        return Size{0.0, 0.0};
    // Unlike a minimum, a maximum closes an open width: with no proposal and a maximum of 200 the
    // child is offered 200. The result is capped too, for a child that answers with more than it
    // was offered.
    const double w = p.width ? std::min(*p.width, max_) : max_;
    Size s = ops.measure_child(children.front(), Proposal{w, p.height});
    return Size{std::min(s.width, max_), s.height};
}

void MaxWidthLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    // The child may be narrower than both limits: in a node of 300 with a maximum of 200, a child
    // measuring 120 is placed 120 wide at the origin.
    const double w = std::min(rect.width, max_);
    Size s = ops.measure_child(children.front(), Proposal{w, rect.height});
    ops.place_child(children.front(), Rect{0.0, 0.0, std::min(s.width, w), s.height});
}

std::optional<double> MaxWidthLayout::baseline(LayoutOps &ops, std::span<const RNode> children,
                                               Size size) const {
    if (children.empty())
        return std::nullopt;
    return baseline_at_measured(ops, children.front(), size);
}

Size MaxHeightLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    if (children.empty())
        return Size{0.0, 0.0};
    // An open height becomes the maximum, so the child is not measured with unlimited height.
    const double h = p.height ? std::min(*p.height, max_) : max_;
    Size s = ops.measure_child(children.front(), Proposal{p.width, h});
    return Size{s.width, std::min(s.height, max_)};
}

void MaxHeightLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    const double h = std::min(rect.height, max_);
    Size s = ops.measure_child(children.front(), Proposal{rect.width, h});
    // The height is cut to the limit, but the width is kept as measured.
    ops.place_child(children.front(), Rect{0.0, 0.0, s.width, std::min(s.height, h)});
}

std::optional<double> MaxHeightLayout::baseline(LayoutOps &ops, std::span<const RNode> children,
                                                Size size) const {
    if (children.empty())
        return std::nullopt;
    return baseline_at_measured(ops, children.front(), size);
}

Size AspectRatioLayout::measure(LayoutOps &ops, std::span<const RNode>, Proposal p) const {
    // Fits the largest box of the ratio into the proposal. For a ratio of 2, a proposal of 300 by
    // 100 is too wide and gives 200 by 100, while 100 by 100 gives 100 by 50.
    if (p.width && p.height) {
        if (*p.width / *p.height > ratio_)
            return Size{*p.height * ratio_, *p.height};
        return Size{*p.width, *p.width / ratio_};
    }
    if (p.width)
        return Size{*p.width, *p.width / ratio_};
    if (p.height)
        return Size{*p.height * ratio_, *p.height};
    // With both axes open there is no length to derive the other from, so the node's own view
    // decides and the ratio is not applied.
    return ops.measure_leaf(p);
}

void AspectRatioLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    for (RNode child : children)
        ops.place_child(child, Rect{0.0, 0.0, rect.width, rect.height});
}

std::optional<double> AspectRatioLayout::baseline(LayoutOps &ops, std::span<const RNode> children,
                                                  Size size) const {
    if (children.empty())
        return std::nullopt;
    return ops.baseline_of(children.front(), size);
}

Size GrowLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    Size s = children.empty() ? Size{0.0, 0.0} : ops.measure_child(children.front(), p);
    // An axis grows only when a length is proposed; on an open axis the child's size stands.
    // Taking the larger value keeps a child that exceeds the proposal from being reported too
    // small.
    if (horizontal_ && p.width)
        s.width = std::max(*p.width, s.width);
    if (vertical_ && p.height)
        s.height = std::max(*p.height, s.height);
    return s;
}

void GrowLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    Size s = ops.measure_child(children.front(), Proposal{rect.width, rect.height});
    // A growing axis gives the child the node's length, the other leaves it as measured: growing
    // sideways in a node of 300 by 50, a child of 80 by 20 becomes 300 by 20.
    ops.place_child(children.front(),
                    Rect{0.0, 0.0, horizontal_ ? rect.width : s.width, vertical_ ? rect.height : s.height});
}

std::optional<double> GrowLayout::baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const {
    if (children.empty())
        return std::nullopt;
    Size s = ops.measure_child(children.front(), Proposal{size.width, size.height});
    // The same box as in place, so the baseline matches the stretched child.
    return ops.baseline_of(children.front(),
                           Size{horizontal_ ? size.width : s.width, vertical_ ? size.height : s.height});
}

Size ReserveLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    Size size{0.0, 0.0};
    // The axes are compared separately, so children of 80 by 20 and 50 by 40 reserve 80 by 40.
    // Children after the second are ignored.
    for (std::size_t i = 0; i < std::min<std::size_t>(children.size(), 2); ++i) {
        Size s = ops.measure_child(children[i], p);
        size = Size{std::max(size.width, s.width), std::max(size.height, s.height)};
    }
    return size;
}

void ReserveLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    ops.place_child(children[0], Rect{0.0, 0.0, rect.width, rect.height});
    // The second child counts when measuring but is given an empty rectangle, so it takes up no
    // area.
    if (children.size() > 1)
        ops.place_child(children[1], Rect{0.0, 0.0, 0.0, 0.0});
}

std::optional<double> ReserveLayout::baseline(LayoutOps &ops, std::span<const RNode> children,
                                              Size size) const {
    if (children.empty())
        return std::nullopt;
    return ops.baseline_of(children.front(), size);
}

} // namespace zox_core::layout
