#pragma once
// How a node is laid out is its own small policy object, chosen per node: the
// tree stores, the layout measures and places, the toolkit draws.
#include "zox_core/layout/layout_hints.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/render/label_spacing.h"
#include "zox_spec/render/measure_proposal.h"
#include "zox_spec/toolkit/list_source.h"

#include "zox_geometry/space/point.h"
#include "zox_geometry/space/rect.h"
#include "zox_geometry/space/size.h"

#include <optional>
#include <span>
#include <vector>

namespace zox_core::layout {

using Proposal = zox_spec::MeasureProposal;
using zox_geometry::Point;
using zox_geometry::Rect;
using zox_geometry::Size;

using zox_spec::LabelSpacing;

// What a layout may ask of the tree while it runs.
class LayoutOps {
public:
    virtual ~LayoutOps() = default;

    // The default gap between stack children.
    virtual double stack_spacing() = 0;
    virtual std::optional<LabelSpacing> label_spacing(RNode child) = 0;
    // Top 6, leading 16, bottom 6, trailing 16, minimum height 44.
    virtual zox_spec::ListRowMetrics grouped_row_metrics() = 0;
    virtual void set_section_separators(const std::vector<double> &positions, double length) = 0;
    virtual Size measure_child(RNode child, Proposal proposal) = 0;
    // Mirrored in right-to-left layout.
    virtual void place_child(RNode child, Rect rect) = 0;
    virtual void place_child_native(RNode child, Rect rect) = 0;
    virtual LayoutHints flex_of(RNode child) = 0;
    virtual std::vector<RNode> children_of(RNode child) = 0;
    // The toolkit's measurement of the node's own view; (0, 0) without one.
    virtual Size measure_leaf(Proposal proposal) = 0;
    // Cached for one size per node.
    virtual std::optional<double> baseline_of(RNode child, Size size) = 0;
    // A scroll node's whole scrollable size; later place_child calls mirror within it.
    virtual void set_scroll_content(Size content) = 0;
    virtual double scroll_bar_inset(bool vertical) = 0;
    virtual void report_overflow() = 0;
    virtual std::optional<Point> origin_in_window() = 0;
};

// The policy of one node, shared by reference counting.
class Layout {
public:
    virtual ~Layout() = default;

    virtual Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const = 0;
    // The rectangle is always (0, 0, width, height) of the node.
    virtual void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const = 0;
    // A single-child wrapper through which a stack may see the child's label spacing.
    virtual bool forwards_label_spacing() const { return false; }
    virtual std::optional<double> baseline(LayoutOps &, std::span<const RNode>, Size) const {
        return std::nullopt;
    }
};

} // namespace zox_core::layout
