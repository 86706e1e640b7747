/*
 * Holds the sizing rules of the composed sheet. Both layouts answer the proposal as their size
 * without asking their children, then measure each child they place with its final size just
 * before placing it.
 */
#include "zox_core/modal_sheet/sheet_layout.h"

#include <algorithm>
#include <cmath>

namespace zox_core::modal_sheet {

namespace {
// An open dimension counts as 0.
Size proposed(Proposal proposal) {
    return Size{proposal.width.value_or(0.0), proposal.height.value_or(0.0)};
}
} // namespace

std::shared_ptr<const layout::Layout> FillLayout::shared() {
    // The layout has no state, so one instance serves all its nodes.
    static const std::shared_ptr<const layout::Layout> one = std::make_shared<FillLayout>();
    return one;
}

Size FillLayout::measure(LayoutOps &, std::span<const RNode>, Proposal proposal) const {
    return proposed(proposal);
}

// Child frames start at 0,0, not at the rect's own origin.
void FillLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    for (RNode child : children) {
        ops.measure_child(child, Proposal{rect.width, rect.height});
        ops.place_child(child, Rect{0, 0, rect.width, rect.height});
    }
}

Size SheetLayout::measure(LayoutOps &, std::span<const RNode>, Proposal proposal) const {
    return proposed(proposal);
}

Rect SheetLayout::sheet_frame(Size bounds) const {
    double max_width = large_ ? 1040.0 : 640.0;
    double max_height = large_ ? 880.0 : 620.0;
    // The node's own size is applied last, so it beats the minimum: a 300 wide node gives max(260,
    // 320) = 320, cut to 300. A 1000 x 800 node that is not large gives 640 x 620 at 180, 90.
    double width = std::min({std::max(bounds.width - 40.0, 320.0), max_width, bounds.width});
    double height = std::min({std::max(bounds.height - 80.0, 300.0), max_height, bounds.height});
    return Rect{std::floor((bounds.width - width) / 2.0), std::floor((bounds.height - height) / 2.0), width,
                height};
}

void SheetLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    ops.measure_child(children[0], Proposal{rect.width, rect.height});
    ops.place_child(children[0], Rect{0, 0, rect.width, rect.height});
    if (children.size() < 2)
        return;
    Rect sheet = sheet_frame(Size{rect.width, rect.height});
    ops.measure_child(children[1], Proposal{sheet.width, sheet.height});
    ops.place_child(children[1], sheet);
}

} // namespace zox_core::modal_sheet
