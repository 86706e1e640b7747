#pragma once
// Items left to right, wrapping to a new line when the next one would not fit;
// or, when uniform, equal-width columns.
#include "zox_core/layout/layout.h"
#include "zox_core/layout/stack_layout.h"

#include <optional>
#include <vector>

namespace zox_core::layout {

struct FlowLine {
    std::size_t start = 0;
    std::size_t end = 0; // exclusive
    double height = 0.0;
};

struct FlowPlan {
    std::vector<Size> sizes;
    std::vector<FlowLine> lines;
};

class FlowLayout final : public Layout {
public:
    FlowLayout(std::optional<double> spacing, double line_spacing, bool uniform, CrossAlign alignment)
        : spacing_(spacing), line_spacing_(line_spacing), uniform_(uniform), alignment_(alignment) {}

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;

    FlowPlan plan(LayoutOps &ops, std::span<const RNode> flat, std::optional<double> width) const;
    static std::vector<Size> natural_sizes(LayoutOps &ops, std::span<const RNode> flat);
    // Widens the growing items of each line over what the line leaves of the width.
    void grow_lines(LayoutOps &ops, std::span<const RNode> flat, FlowPlan &plan, double width) const;

private:
    double gap(LayoutOps &ops) const { return spacing_.value_or(ops.stack_spacing()); }

    std::optional<double> spacing_;
    double line_spacing_;
    bool uniform_;
    CrossAlign alignment_;
};

} // namespace zox_core::layout
