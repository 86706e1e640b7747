/*
 * Breaks items into lines, or into equal columns when uniform, and makes each line as tall as its
 * tallest item. Measuring and placing both flatten the children and run the same planner, first
 * with the proposed width and then with the final one, so nothing is stored between the passes.
 * The planner takes natural sizes, breaks lines from them, and only then lets growing items use
 * what a line has left. Sizes are indexed like the flattened items, and lines are ranges over that
 * index.
 */
#include "zox_core/layout/flow_layout.h"

#include "zox_core/layout/counts.h"

#include <algorithm>

namespace zox_core::layout {

namespace {
constexpr double kWrapTolerance = 0.5;

double line_height(const std::vector<Size> &sizes, const FlowLine &line) {
    double h = 0.0;
    for (std::size_t i = line.start; i < line.end; ++i)
        h = std::max(h, sizes[i].height);
    return h;
}
} // namespace

std::vector<Size> FlowLayout::natural_sizes(LayoutOps &ops, std::span<const RNode> flat) {
    std::vector<Size> sizes;
    sizes.reserve(flat.size());
    for (RNode child : flat)
        sizes.push_back(ops.measure_child(child, Proposal{}));
    return sizes;
}

FlowPlan FlowLayout::plan(LayoutOps &ops, std::span<const RNode> flat, std::optional<double> width) const {
    const double s = gap(ops);
    FlowPlan plan;
    plan.sizes = natural_sizes(ops, flat);
    const std::size_t n = flat.size();
    if (n == 0)
        return plan;

    if (uniform_) {
        double column = 0.0;
        for (const Size &size : plan.sizes)
            column = std::max(column, size.width);
        std::size_t k = n;
        if (width) {
            // The number of columns k for which k * column + (k - 1) * s stays within the width:
            // at width 320, gap 10 and column 100, 330 / 110 gives 3. At least one column is kept,
            // and items that all have zero width share one line.
            k = column > 0.0 ? std::max<std::size_t>(saturating_count((*width + s) / (s + column)), 1) : n;
            bool grows = false;
            for (RNode child : flat)
                grows = grows || ops.flex_of(child).grow_horizontal;
            // A single growing item widens all the columns. The width is divided by k even when
            // fewer than k items exist.
            if (grows)
                column = std::max((*width - s * double(k - 1)) / double(k), column);
            // Matters when k was raised to 1 because even one column is wider than the width.
            column = std::min(column, *width);
        }
        for (std::size_t i = 0; i < n; ++i)
            plan.sizes[i] = Size{column, ops.measure_child(flat[i], Proposal{column, std::nullopt}).height};
        // Stepping by what is left ends exactly at n and keeps a very large k from overflowing the
        // index.
        for (std::size_t start = 0; start < n; start += std::min(k, n - start)) {
            FlowLine line{start, start + std::min(k, n - start), 0.0};
            line.height = line_height(plan.sizes, line);
            plan.lines.push_back(line);
        }
        return plan;
    }

    if (!width) {
        FlowLine line{0, n, 0.0};
        line.height = line_height(plan.sizes, line);
        plan.lines.push_back(line);
        return plan;
    }

    std::size_t start = 0;
    double line_width = plan.sizes[0].width;
    // The first item of a line is not tested, so one wider than the width still gets a line, at
    // its natural width, and no line is ever empty.
    for (std::size_t i = 1; i < n; ++i) {
        if (line_width + s + plan.sizes[i].width > *width + kWrapTolerance) {
            plan.lines.push_back(FlowLine{start, i, 0.0});
            start = i;
            line_width = plan.sizes[i].width;
        } else {
            line_width += s + plan.sizes[i].width;
        }
    }
    plan.lines.push_back(FlowLine{start, n, 0.0});
    for (FlowLine &line : plan.lines)
        line.height = line_height(plan.sizes, line);
    grow_lines(ops, flat, plan, *width);
    return plan;
}

void FlowLayout::grow_lines(LayoutOps &ops, std::span<const RNode> flat, FlowPlan &plan, double width) const {
    const double s = gap(ops);
    for (FlowLine &line : plan.lines) {
        std::vector<double> weights;
        double total = 0.0;
        double line_width = s * double(line.end - line.start - 1);
        for (std::size_t i = line.start; i < line.end; ++i) {
            LayoutHints h = ops.flex_of(flat[i]);
            // Spacers take no share here, and a growing item without a positive weight counts as
            // 1.
            double w = h.grow_horizontal && !h.spacer ? (h.weight > 0.0 ? h.weight : 1.0) : 0.0;
            weights.push_back(w);
            total += w;
            line_width += plan.sizes[i].width;
        }
        if (!(total > 0.0))
            continue;
        const double leftover = width - line_width;
        if (!(leftover > 0.0))
            continue;
        for (std::size_t i = line.start; i < line.end; ++i) {
            const double w = weights[i - line.start];
            if (w <= 0.0)
                continue;
            // At width 200 and gap 10, two items of 50 with weights 1 and 2 leave 90, so they
            // become 80 and 110. The height is asked for again because it can depend on the width.
            const double widened = plan.sizes[i].width + leftover * w / total;
            plan.sizes[i] = Size{widened, ops.measure_child(flat[i], Proposal{widened, std::nullopt}).height};
        }
        line.height = line_height(plan.sizes, line);
    }
}

Size FlowLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const {
    std::vector<RNode> flat;
    StackLayout::flatten(ops, children, flat);
    if (flat.empty())
        return Size{0.0, 0.0};
    FlowPlan p = plan(ops, flat, proposal.width);
    double height = line_spacing_ * double(p.lines.size() - 1);
    for (const FlowLine &line : p.lines)
        height += line.height;
    double width = 0.0;
    if (proposal.width) {
        // The proposed width is answered as it is, even when the lines are narrower.
        width = *proposal.width;
    } else {
        width = gap(ops) * double(flat.size() - 1);
        for (const Size &s : p.sizes)
            width += s.width;
    }
    return Size{width, height};
}

void FlowLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    std::vector<RNode> flat;
    StackLayout::flatten(ops, children, flat);
    if (flat.empty())
        return;
    // Child frames start at (0, 0), so only the width of the rectangle is used.
    FlowPlan p = plan(ops, flat, rect.width);
    const double s = gap(ops);
    const double factor = alignment_ == CrossAlign::Start ? 0.0 : alignment_ == CrossAlign::End ? 1.0 : 0.5;
    double top = 0.0;
    for (const FlowLine &line : p.lines) {
        double x = 0.0;
        for (std::size_t i = line.start; i < line.end; ++i) {
            const Size size = p.sizes[i];
            const double y = top + std::max((line.height - size.height) * factor, 0.0);
            ops.place_child(flat[i], Rect{x, y, size.width, size.height});
            x += size.width + s;
        }
        top += line.height + line_spacing_;
    }
}

} // namespace zox_core::layout
