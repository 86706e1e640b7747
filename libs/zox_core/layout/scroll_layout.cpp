/*
 * Measures one child with the scroll axis left open and the cross axis reduced by the insets, then
 * places it inside a scrollable area at least as long as the viewport. Placing runs in order:
 * measure, give up room for a scroll bar if the content overflows, report the scrollable size,
 * place the child.
 */
#include "zox_core/layout/scroll_layout.h"

#include <algorithm>

namespace zox_core::layout {

Size ScrollLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    const double hins = insets_.leading + insets_.trailing;
    const double vins = insets_.top + insets_.bottom;
    Size content{0.0, 0.0};
    if (!children.empty()) {
        Proposal q = horizontal_
                         ? Proposal{std::nullopt,
                                    p.height ? std::optional(std::max(*p.height - vins, 0.0)) : std::nullopt}
                         : Proposal{p.width ? std::optional(std::max(*p.width - hins, 0.0)) : std::nullopt,
                                    std::nullopt};
        content = ops.measure_child(children.front(), q);
    }
    // A proposed length is taken as it is, so content longer than the proposal scrolls; the
    // content decides only on an open axis.
    return Size{p.width.value_or(content.width + hins), p.height.value_or(content.height + vins)};
}

void ScrollLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    const RNode content_node = children.front();
    const double hins = insets_.leading + insets_.trailing;
    const double vins = insets_.top + insets_.bottom;
    const double cross_insets = horizontal_ ? vins : hins;
    const double main_insets = horizontal_ ? hins : vins;
    const double viewport = horizontal_ ? rect.width : rect.height;
    double cross = horizontal_ ? rect.height : rect.width;

    auto measure_content = [&] {
        const double across = std::max(cross - cross_insets, 0.0);
        return ops.measure_child(content_node, horizontal_ ? Proposal{std::nullopt, across}
                                                           : Proposal{across, std::nullopt});
    };
    Size content = measure_content();
    auto main_of = [&](Size s) { return horizontal_ ? s.width : s.height; };
    // A bar along the scroll axis narrows the cross axis, which can change the content's length,
    // so the content is measured again.
    if (main_of(content) + main_insets > viewport) {
        const double bar = ops.scroll_bar_inset(!horizontal_);
        if (bar > 0.0) {
            cross = std::max(cross - bar, 0.0);
            content = measure_content();
        }
    }
    // With a viewport of 300, insets of 10 and 10 and content of 200, this gives 300 and the child
    // is stretched to 280.
    const double scrollable = std::max(main_insets + main_of(content), viewport);
    const double along = scrollable - main_insets;
    const double across = std::max(cross - cross_insets, 0.0);
    // Must come before place_child, which mirrors within this size.
    ops.set_scroll_content(horizontal_ ? Size{scrollable, cross} : Size{cross, scrollable});
    ops.place_child(content_node, Rect{insets_.leading, insets_.top, horizontal_ ? along : across,
                                       horizontal_ ? across : along});
}

} // namespace zox_core::layout
