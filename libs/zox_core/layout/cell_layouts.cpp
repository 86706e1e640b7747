/*
 * Lays out the content of a list row, either inside padding with a minimum height or centred
 * without padding. Both layouts use the first child only. CellMetrics first asks for_child for the
 * metrics that really apply, and measure and place must use that same answer, or a row would be
 * measured with one padding and placed with another.
 */
#include "zox_core/layout/cell_layouts.h"

#include <algorithm>

namespace zox_core::layout {

namespace {
constexpr int kBareSearchDepth = 8;

// An open length stays open, and a length smaller than the insets becomes 0 rather than negative:
// 320 less 32 is 288, 20 less 32 is 0.
std::optional<double> less(std::optional<double> length, double by) {
    if (!length)
        return std::nullopt;
    return std::max(*length - by, 0.0);
}
} // namespace

// Follows the chain downwards while each node has exactly one child, so a bare mark is found
// through wrappers. The walk ends at a node with no child or several, and the metrics are then
// used unchanged.
CellMetrics CellMetrics::for_child(LayoutOps &ops, RNode child) const {
    RNode node = child;
    for (int visited = 0; visited < kBareSearchDepth; ++visited) {
        if (ops.flex_of(node).bare_cell)
            return CellMetrics(0.0, leading, 0.0, trailing, 0.0);
        std::vector<RNode> kids = ops.children_of(node);
        if (kids.size() != 1)
            break;
        node = kids.front();
    }
    return *this;
}

// With insets of 6 above and below, 16 on each side and a minimum height of 44, a proposed width
// of 320 offers the child 288. A child that answers 100 by 20 makes the row 132 by 44, since 20 +
// 12 is below the minimum.
Size CellMetrics::measure(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    if (children.empty())
        return Size{leading + trailing, std::max(top + bottom, min_height)};
    CellMetrics m = for_child(ops, children.front());
    Size s = ops.measure_child(
        children.front(), Proposal{less(p.width, m.leading + m.trailing), less(p.height, m.top + m.bottom)});
    return Size{s.width + m.leading + m.trailing, std::max(s.height + m.top + m.bottom, m.min_height)};
}

void CellMetrics::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    CellMetrics m = for_child(ops, children.front());
    const double width = std::max(rect.width - m.leading - m.trailing, 0.0);
    const double avail = std::max(rect.height - m.top - m.bottom, 0.0);
    // The height is left open so that the child reports the height it needs at this width, which
    // is then compared with the room available.
    Size s = ops.measure_child(children.front(), Proposal{width, std::nullopt});
    double height = s.height;
    double y = m.top + (avail - s.height) / 2.0;
    // Content too tall for the padded area may use the vertical insets too. In a 44 high row with
    // 32 available, a child of 40 is placed at y 2, and one of 60 is cut to 44 at y 0; a child of
    // 20 skips this branch and sits at y 12.
    if (s.height > avail) {
        height = std::min(s.height, rect.height);
        y = std::max((rect.height - height) / 2.0, 0.0);
    }
    ops.place_child(children.front(), Rect{m.leading, y, width, height});
}

std::optional<double> CellMetrics::baseline(LayoutOps &ops, std::span<const RNode> children,
                                            Size size) const {
    if (children.empty())
        return std::nullopt;
    Size s = ops.measure_child(children.front(), Proposal{size.width, size.height});
    return ops.baseline_of(children.front(), s);
}

std::shared_ptr<const Layout> CellCenter::shared() {
    static const std::shared_ptr<const Layout> instance = std::make_shared<const CellCenter>();
    return instance;
}

Size CellCenter::measure(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    return children.empty() ? Size{0.0, 0.0} : ops.measure_child(children.front(), p);
}

// The child keeps its measured width at the leading side. In a row 50 high, a child of 20 is
// placed at y 15, and one of 70 is limited to 50 at y 0.
void CellCenter::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    Size s = ops.measure_child(children.front(), Proposal{rect.width, rect.height});
    ops.place_child(children.front(), Rect{0.0, std::max((rect.height - s.height) / 2.0, 0.0), s.width,
                                           std::min(s.height, rect.height)});
}

std::optional<double> CellCenter::baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const {
    if (children.empty())
        return std::nullopt;
    Size s = ops.measure_child(children.front(), Proposal{size.width, size.height});
    return ops.baseline_of(children.front(), s);
}

} // namespace zox_core::layout
