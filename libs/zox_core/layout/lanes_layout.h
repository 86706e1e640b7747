#pragma once
// Items dealt into equal-width lanes: round-robin, or always into the shortest
// lane (masonry).
#include "zox_core/layout/layout.h"

#include <optional>
#include <vector>

namespace zox_core::layout {

struct LanesPlan {
    std::vector<Rect> rects; // per item
    double width = 0.0;
    double height = 0.0;
};

class LanesLayout final : public Layout {
public:
    LanesLayout(double min_lane_width, std::size_t max_lanes, double spacing, double row_spacing,
                bool masonry)
        : min_lane_width_(min_lane_width), max_lanes_(max_lanes), spacing_(spacing),
          row_spacing_(row_spacing), masonry_(masonry) {}

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;

    // With no items, one empty lane; measure and place answer that case themselves.
    LanesPlan plan(LayoutOps &ops, std::span<const RNode> flat, std::optional<double> width) const;
    // Before the item count limits it.
    std::size_t lane_count(std::optional<double> width) const;

private:
    double min_lane_width_;
    std::size_t max_lanes_; // 0 counts as 1
    double spacing_;
    double row_spacing_;
    bool masonry_;
};

} // namespace zox_core::layout
