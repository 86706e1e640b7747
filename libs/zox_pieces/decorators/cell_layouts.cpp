/*
 * Turns the current value of a shared cell into a plain layout and passes the call on to it. The
 * padding, minimum width and frame classes keep no computed state: each call reads the cell,
 * builds a temporary layout and lets it do the work. Measure, place and baseline thus read
 * separately and agree only while the cell is unchanged between them. OverlayHost has no cell and
 * decides by child position.
 */
#include "zox_pieces/decorators/cell_layouts.h"

#include "zox_core/layout/size_layouts.h"

namespace zox_pieces {

using namespace zox_core::layout;
using zox_core::RNode;

namespace {
PaddingLayout padding_of(const SharedCell<zox_geometry::Insets> &cell) {
    return PaddingLayout(read_cell(cell));
}
// The pair is (width, height), and nullopt marks a side that is not fixed: (120, nullopt) fixes
// the width alone.
FrameLayout frame_of(const SharedCell<FramePair> &cell) {
    FramePair pair = read_cell(cell);
    return FrameLayout(pair.first, pair.second);
}
} // namespace

Size CellPaddingLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const {
    return padding_of(cell_).measure(ops, children, proposal);
}
void CellPaddingLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    padding_of(cell_).place(ops, children, rect);
}
bool CellPaddingLayout::forwards_label_spacing() const {
    return padding_of(cell_).forwards_label_spacing();
}
std::optional<double> CellPaddingLayout::baseline(LayoutOps &ops, std::span<const RNode> children,
                                                  Size size) const {
    return padding_of(cell_).baseline(ops, children, size);
}

Size CellMinWidthLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const {
    return MinWidthLayout(read_cell(cell_)).measure(ops, children, proposal);
}
void CellMinWidthLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    MinWidthLayout(read_cell(cell_)).place(ops, children, rect);
}
std::optional<double> CellMinWidthLayout::baseline(LayoutOps &ops, std::span<const RNode> children,
                                                   Size size) const {
    return MinWidthLayout(read_cell(cell_)).baseline(ops, children, size);
}

Size ReactiveFrameLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const {
    return frame_of(cell_).measure(ops, children, proposal);
}
void ReactiveFrameLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    frame_of(cell_).place(ops, children, rect);
}
// Needs only the height, so no FrameLayout is built: (120, nullopt) answers true, (nullopt, 40)
// answers false.
bool ReactiveFrameLayout::forwards_label_spacing() const {
    return !read_cell(cell_).second.has_value();
}
std::optional<double> ReactiveFrameLayout::baseline(LayoutOps &ops, std::span<const RNode> children,
                                                    Size size) const {
    return frame_of(cell_).baseline(ops, children, size);
}

// Only the first child is measured, so overlays cannot enlarge the host; with no children the size
// is zero.
Size OverlayHost::measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const {
    if (children.empty())
        return {0, 0};
    return ops.measure_child(children.front(), proposal);
}
// Child rectangles start at 0, 0 and not at rect's own origin. In a 200 by 50 rect the first child
// gets {0, 0, 200, 50} and each later one {0, 0, 0, 0}.
void OverlayHost::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    for (std::size_t i = 0; i < children.size(); ++i)
        ops.place_child(children[i], i == 0 ? Rect{0, 0, rect.width, rect.height} : Rect{0, 0, 0, 0});
}
// The content child alone supplies the baseline, so adding overlays does not shift text alignment;
// an empty host has none.
std::optional<double> OverlayHost::baseline(LayoutOps &ops, std::span<const RNode> children,
                                            Size size) const {
    if (children.empty())
        return std::nullopt;
    return ops.baseline_of(children.front(), size);
}

} // namespace zox_pieces
