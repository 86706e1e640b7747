/*
 * Places children by sharing out the space they leave free in the node: one aligned child, a
 * flattened pile of children, or a cover that takes its size from a shared cell. The first two
 * measure a child again when placing, against the node's final size, and scale the remainder by
 * the alignment factors.
 */
#include "zox_core/layout/overlay_layouts.h"

#include "zox_core/layout/stack_layout.h"

#include <algorithm>

namespace zox_core::layout {

Size AlignmentLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    return children.empty() ? Size{0.0, 0.0} : ops.measure_child(children.front(), p);
}

void AlignmentLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    Size s = ops.measure_child(children.front(), Proposal{rect.width, rect.height});
    // In a node 100 wide, a child 40 wide with a factor of 0.5 sits at x 30; one 120 wide sits at
    // 0.
    ops.place_child(children.front(),
                    Rect{std::max(rect.width - s.width, 0.0) * horizontal_factor(alignment_),
                         std::max(rect.height - s.height, 0.0) * vertical_factor(alignment_), s.width,
                         s.height});
}

std::optional<double> AlignmentLayout::baseline(LayoutOps &ops, std::span<const RNode> children,
                                                Size size) const {
    if (children.empty())
        return std::nullopt;
    Size s = ops.measure_child(children.front(), Proposal{size.width, size.height});
    std::optional<double> b = ops.baseline_of(children.front(), s);
    if (!b)
        return std::nullopt;
    // The same vertical offset as in place, so the baseline follows the child: node height 50,
    // child height 20, factor 0.5 and child baseline 15 give 30.
    return *b + std::max(size.height - s.height, 0.0) * vertical_factor(alignment_);
}

void OverlayLayout::flatten(LayoutOps &ops, std::span<const RNode> children, std::vector<RNode> &out) {
    StackLayout::flatten(ops, children, out);
}

Size OverlayLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    std::vector<RNode> flat;
    flatten(ops, children, flat);
    if (flat.empty())
        return Size{0.0, 0.0};
    // The first child after flattening decides alone; the others are not measured here.
    if (sized_by_first_)
        return ops.measure_child(flat.front(), p);
    Size size{0.0, 0.0};
    for (RNode child : flat) {
        Size s = ops.measure_child(child, p);
        size = Size{std::max(size.width, s.width), std::max(size.height, s.height)};
    }
    return size;
}

void OverlayLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    std::vector<RNode> flat;
    flatten(ops, children, flat);
    for (RNode child : flat) {
        Size s = ops.measure_child(child, Proposal{rect.width, rect.height});
        // A child 140 wide in a node 100 wide, with a factor of 0.5, starts at x -20.
        ops.place_child(child,
                        Rect{(rect.width - s.width) * horizontal_factor(alignment_),
                             (rect.height - s.height) * vertical_factor(alignment_), s.width, s.height});
    }
}

// Takes no room in its parent; the children get their size from the cell instead.
Size CoverLayout::measure(LayoutOps &, std::span<const RNode>, Proposal) const {
    return Size{0.0, 0.0};
}

void CoverLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect) const {
    std::optional<Size> size = read_cell(size_);
    if (!size)
        return;
    for (RNode child : children)
        ops.place_child_native(child, Rect{0.0, 0.0, size->width, size->height});
}

} // namespace zox_core::layout
