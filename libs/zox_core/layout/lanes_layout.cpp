/*
 * Deals items into lanes of equal width and tracks the height of each lane as it fills. Planning
 * yields one rectangle per item, in item order, from which measuring takes the total size and
 * placing the frames. The plan is rebuilt for the final width, so lane count and assignment can
 * differ from what was measured.
 */
#include "zox_core/layout/lanes_layout.h"

#include "zox_core/layout/counts.h"
#include "zox_core/layout/stack_layout.h"

#include <algorithm>

namespace zox_core::layout {

std::size_t LanesLayout::lane_count(std::optional<double> width) const {
    const std::size_t most = std::max<std::size_t>(max_lanes_, 1);
    if (width && min_lane_width_ > 0.0) {
        // With lanes of at least 100 and spacing 10, a width of 430 gives 440 / 110 = 4, then
        // limited by the maximum.
        const std::size_t fits = saturating_count((*width + spacing_) / (min_lane_width_ + spacing_));
        return fits == 0 ? 1 : std::min(fits, most);
    }
    return most;
}

LanesPlan LanesLayout::plan(LayoutOps &ops, std::span<const RNode> flat, std::optional<double> width) const {
    LanesPlan plan;
    // Two items at width 320 and spacing 10 get two lanes of 155 even if three would fit. At least
    // one lane keeps the height list from being empty.
    const std::size_t count = std::max<std::size_t>(std::min(lane_count(width), flat.size()), 1);
    const double lane_width =
        width ? std::max((*width - spacing_ * double(count - 1)) / double(count), 0.0) : min_lane_width_;
    std::vector<double> heights(count, 0.0);
    for (std::size_t i = 0; i < flat.size(); ++i) {
        std::size_t lane = i % count;
        if (masonry_) {
            // Near ties keep the leftmost lane.
            lane = 0;
            // Against a lane at 100, one at 99.7 is passed over and one at 99.4 is taken.
            for (std::size_t l = 1; l < count; ++l)
                if (heights[l] < heights[lane] - 0.5)
                    lane = l;
        }
        const double h = ops.measure_child(flat[i], Proposal{lane_width, std::nullopt}).height;
        // The gap goes above an item only once its lane has height, so no lane ends with a
        // trailing gap.
        const double y = heights[lane] == 0.0 ? 0.0 : heights[lane] + row_spacing_;
        plan.rects.push_back(Rect{double(lane) * (lane_width + spacing_), y, lane_width, h});
        heights[lane] = y + h;
    }
    plan.width = width ? *width : lane_width * double(count) + spacing_ * double(count - 1);
    plan.height = *std::max_element(heights.begin(), heights.end());
    return plan;
}

Size LanesLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const {
    std::vector<RNode> flat;
    StackLayout::flatten(ops, children, flat);
    if (flat.empty())
        return Size{proposal.width.value_or(0.0), 0.0};
    LanesPlan p = plan(ops, flat, proposal.width);
    return Size{p.width, p.height};
}

void LanesLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    std::vector<RNode> flat;
    StackLayout::flatten(ops, children, flat);
    if (flat.empty())
        return;
    LanesPlan p = plan(ops, flat, rect.width);
    for (std::size_t i = 0; i < flat.size(); ++i)
        ops.place_child(flat[i], p.rects[i]);
}

} // namespace zox_core::layout
