/*
 * Builds native pane nodes, optionally wraps panel content in a scroll view, and divides a
 * rectangle between main content, a panel and overlays. SplitLayout reads the shared shown flag
 * each time it computes the panel width, so a change of the flag takes effect at the next layout.
 */
#include "zox_pieces/inspector/inspector.h"

#include "zox_pieces/containers/containers.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/layout/pass_through.h"

#include "zox_spec/props/split_props.h"

#include <algorithm>

namespace zox_pieces::inspector {

using namespace zox_core;

RNode pane(BuildCx cx, std::uint32_t index, nav::PageSizes sizes) {
    RNode node = cx.native("zox.inspector_pane", zox_spec::InspectorPaneProps{index},
                           layout::PassThrough::shared(), {}, false);
    nav::watch_content_size(cx, node, std::move(sizes));
    return node;
}

AnyPiece panel_content(AnyPiece content, bool scrolls) {
    if (!scrolls)
        return content;
    return Scroll(std::move(content));
}

bool compact(RNode window) {
    std::optional<zox_spec::SizeClass> size = ambient::window_size_class(window);
    return size && size->height == zox_spec::HeightClass::Compact;
}

// The cap of 40% comes after the floor of 320: width 1200 with 280 preferred gives 320, while
// width 600 with 280 gives 240. A hidden panel takes no width.
double SplitLayout::panel_width(double width) const {
    if (!*shown_)
        return 0.0;
    double panel = preferred_;
    if (width >= 1000.0)
        panel = std::max(panel, 320.0);
    panel = std::min(panel, width * 0.4);
    return std::max(panel, 0.0);
}

layout::Size SplitLayout::measure(layout::LayoutOps &ops, std::span<const RNode> children,
                                  layout::Proposal proposal) const {
    if (proposal.width && proposal.height)
        return {*proposal.width, *proposal.height};
    layout::Size first = children.empty() ? layout::Size{} : ops.measure_child(children.front(), proposal);
    return {proposal.width.value_or(first.width), proposal.height.value_or(first.height)};
}

void SplitLayout::place(layout::LayoutOps &ops, std::span<const RNode> children, layout::Rect rect) const {
    const double w = rect.width;
    const double h = rect.height;
    const double panel = panel_width(w);
    // Child order decides the role. At width 1200 with a 320 panel, the main content gets 880 and
    // the panel starts at x = 880.
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (i == 0) {
            ops.place_child(children[0], {0, 0, std::max(w - panel, 0.0), h});
        } else if (i == 1) {
            ops.place_child(children[1], {w - panel, 0, panel, h});
        } else {
            // Overlays take no space from the others: they sit at the top left, clamped to the
            // whole rectangle.
            layout::Size s = ops.measure_child(children[i], {w, h});
            ops.place_child(children[i], {0, 0, std::min(s.width, w), std::min(s.height, h)});
        }
    }
}

} // namespace zox_pieces::inspector
