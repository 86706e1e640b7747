/*
 * Measures and places the single content node of a list or outline cell. The metrics layout
 * surrounds it with row insets and a minimum height, while the centring layout adds no space and
 * only centres vertically. Both look at the first child alone and accept a host with no children.
 * Neither keeps state between calls, so each placement measures the child again.
 */
#include "zox_core/tree/detail/cell_layouts.h"

#include <algorithm>

namespace zox_core::detail {

using layout::Proposal;
using layout::Rect;
using layout::Size;

std::shared_ptr<const layout::Layout> CellMetricsLayout::make(CellInsets insets) {
    return std::make_shared<const CellMetricsLayout>(insets);
}

// Looks for the bare hint on the child and down its chain of only children, at most eight nodes in
// all. A leaf or a node with several children ends the search, and the full insets apply.
CellInsets CellMetricsLayout::for_child(layout::LayoutOps &ops, RNode child) const {
    RNode at = child;
    for (int visited = 0; visited < 8; ++visited) {
        if (ops.flex_of(at).bare_cell)
            return CellInsets{0.0, insets_.leading, 0.0, insets_.trailing, 0.0};
        std::vector<RNode> below = ops.children_of(at);
        if (below.size() != 1)
            break;
        at = below.front();
    }
    return insets_;
}

// With insets of 4 above and below, 8 at each side and a minimum height of 28, a proposed width of
// 200 offers the child 184. A child of 184 by 16 then gives 200 by max(24, 28) = 28.
Size CellMetricsLayout::measure(layout::LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    if (children.empty())
        return Size{insets_.leading + insets_.trailing,
                    std::max(insets_.top + insets_.bottom, insets_.min_height)};
    CellInsets m = for_child(ops, children.front());
    Proposal inner;
    // An absent dimension stays absent for the child; the clamp keeps narrow proposals from going
    // negative.
    if (p.width)
        inner.width = std::max(*p.width - m.leading - m.trailing, 0.0);
    if (p.height)
        inner.height = std::max(*p.height - m.top - m.bottom, 0.0);
    Size s = ops.measure_child(children.front(), inner);
    return Size{s.width + m.leading + m.trailing, std::max(s.height + m.top + m.bottom, m.min_height)};
}

void CellMetricsLayout::place(layout::LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    CellInsets m = for_child(ops, children.front());
    double cw = std::max(rect.width - m.leading - m.trailing, 0.0);
    double avail = std::max(rect.height - m.top - m.bottom, 0.0);
    // Height is left open to learn what the content wants at this width, which the overflow test
    // below depends on.
    Size s = ops.measure_child(children.front(), Proposal{cw, std::nullopt});
    double height = s.height;
    double y = m.top + (avail - s.height) / 2.0;
    // Content too tall for the inset area may use the insets as well. In a 28 high row with insets
    // of 4, a child of 24 exceeds the 20 available and sits at y = 2; one of 40 is cut to 28 at y
    // = 0.
    if (s.height > avail) {
        height = std::min(s.height, rect.height);
        y = std::max((rect.height - height) / 2.0, 0.0);
    }
    ops.place_child(children.front(), Rect{m.leading, y, cw, height});
}

std::optional<double> CellMetricsLayout::baseline(layout::LayoutOps &ops, std::span<const RNode> children,
                                                  Size size) const {
    if (children.empty())
        return std::nullopt;
    Size s = ops.measure_child(children.front(), Proposal{size.width, size.height});
    return ops.baseline_of(children.front(), s);
}

// The layout holds no data, so all cells can share one instance.
std::shared_ptr<const layout::Layout> CellCenterLayout::shared() {
    static const std::shared_ptr<const layout::Layout> instance = std::make_shared<const CellCenterLayout>();
    return instance;
}

Size CellCenterLayout::measure(layout::LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    if (children.empty())
        return Size{0.0, 0.0};
    return ops.measure_child(children.front(), p);
}

// A child 20 high in a rect of 30 sits at y = 5; one of 40 starts at 0 and is cut to 30. The width
// stays as measured.
void CellCenterLayout::place(layout::LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    Size s = ops.measure_child(children.front(), Proposal{rect.width, rect.height});
    ops.place_child(children.front(), Rect{0.0, std::max((rect.height - s.height) / 2.0, 0.0), s.width,
                                           std::min(s.height, rect.height)});
}

std::optional<double> CellCenterLayout::baseline(layout::LayoutOps &ops, std::span<const RNode> children,
                                                 Size size) const {
    if (children.empty())
        return std::nullopt;
    Size s = ops.measure_child(children.front(), Proposal{size.width, size.height});
    return ops.baseline_of(children.front(), s);
}

} // namespace zox_core::detail
