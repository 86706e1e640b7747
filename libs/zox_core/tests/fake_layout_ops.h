/*
 * Answers a layout's questions about made-up nodes and keeps what the layout did for a test to
 * read. Nodes are made with `add`, `fixed`, `squeezable` or `group`; the FakeOps is then given to
 * a layout, which asks for children, hints and sizes and places the children. A later placement of
 * a node replaces the earlier one, while `measured` keeps each question in order. An unknown node
 * measures as zero and has no children, but `node` and `label_spacing` throw for it.
 */
#pragma once
// A small LayoutOps over an in-memory family of nodes, for testing layouts
// without a tree: leaves measure by a rule, and every placement, overflow
// report and scroll content is recorded.
#include "zox_core/layout/layout.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace zox_core::test {

using layout::LabelSpacing;
using layout::LayoutHints;
using layout::Proposal;
using zox_geometry::Rect;
using zox_geometry::Size;

struct FakeNode {
    FakeNode() = default;
    explicit FakeNode(std::function<Size(Proposal)> rule, LayoutHints h = {})
        : measure(std::move(rule)), hints(h) {}

    // Called without a check, so it must not be set to an empty function.
    std::function<Size(Proposal)> measure = [](Proposal) { return Size{}; };
    LayoutHints hints;
    std::vector<RNode> children;
    std::function<std::optional<double>(Size)> baseline = [](Size) { return std::nullopt; };
    std::optional<LabelSpacing> label;
};

class FakeOps final : public layout::LayoutOps {
public:
    RNode add(FakeNode node) {
        RNode key{next_++, 1};
        nodes_[key] = std::move(node);
        return key;
    }
    // A leaf of a fixed size.
    RNode fixed(Size size, LayoutHints hints = {}) {
        return add(FakeNode{[size](Proposal) { return size; }, hints});
    }
    // A leaf as wide as offered up to its natural width, always the same height.
    RNode squeezable(Size natural, LayoutHints hints = {}) {
        return add(FakeNode{
            [natural](Proposal p) {
                // With a natural width of 100, an offer of 60 gives 60, an offer of 150 gives 100,
                // and no offer gives 100.
                return Size{p.width ? std::min(*p.width, natural.width) : natural.width, natural.height};
            },
            hints});
    }
    // The children must have been added before, since they are passed as keys. The group keeps the
    // default rule and measures as zero until a test sets `node(key).measure`.
    RNode group(std::vector<RNode> children, LayoutHints hints) {
        FakeNode n;
        n.hints = hints;
        n.children = std::move(children);
        return add(std::move(n));
    }
    // The reference stays valid when more nodes are added, as a std::map doesn't move its
    // elements.
    FakeNode &node(RNode key) { return nodes_.at(key); }

    double stack_spacing() override { return 8.0; }
    std::optional<LabelSpacing> label_spacing(RNode child) override { return nodes_.at(child).label; }
    zox_spec::ListRowMetrics grouped_row_metrics() override { return {6.0, 16.0, 6.0, 16.0, 44.0}; }
    void set_section_separators(const std::vector<double> &, double) override {}
    Size measure_child(RNode child, Proposal proposal) override {
        // Noted before the lookup, so a question about an unknown node is recorded too.
        measured.emplace_back(child, proposal);
        auto it = nodes_.find(child);
        return it == nodes_.end() ? Size{} : it->second.measure(proposal);
    }
    void place_child(RNode child, Rect rect) override {
        // Mirrors the rectangle inside `width`: with width 100, x 10 and a rectangle 30 wide, x
        // becomes 60. `width` must be set before children are placed, by the test or by
        // `set_scroll_content`.
        if (rtl)
            rect.x = width - rect.x - rect.width;
        placed[child] = rect;
    }
    // Keeps the rectangle as given, unmirrored even when `rtl` is set.
    void place_child_native(RNode child, Rect rect) override { native[child] = rect; }
    LayoutHints flex_of(RNode child) override {
        auto it = nodes_.find(child);
        return it == nodes_.end() ? LayoutHints{} : it->second.hints;
    }
    std::vector<RNode> children_of(RNode child) override {
        auto it = nodes_.find(child);
        return it == nodes_.end() ? std::vector<RNode>{} : it->second.children;
    }
    Size measure_leaf(Proposal proposal) override { return leaf(proposal); }
    std::optional<double> baseline_of(RNode child, Size size) override {
        auto it = nodes_.find(child);
        return it == nodes_.end() ? std::nullopt : it->second.baseline(size);
    }
    void set_scroll_content(Size content) override {
        scroll_content = content;
        width = content.width;
    }
    double scroll_bar_inset(bool vertical) override {
        bar_asked.push_back(vertical);
        return bar_inset;
    }
    void report_overflow() override { ++overflows; }
    std::optional<zox_geometry::Point> origin_in_window() override { return std::nullopt; }

    // Proposals each child was measured with, in order.
    std::vector<Proposal> proposals_of(RNode child) const {
        std::vector<Proposal> out;
        for (const auto &[n, p] : measured)
            if (n == child)
                out.push_back(p);
        return out;
    }

    std::map<RNode, Rect> placed;
    std::map<RNode, Rect> native;
    std::vector<std::pair<RNode, Proposal>> measured;
    std::optional<Size> scroll_content;
    // Answers `measure_leaf`, which names no node; zero until a test replaces it.
    std::function<Size(Proposal)> leaf = [](Proposal) { return Size{}; };
    int overflows = 0;
    double bar_inset = 0.0;
    std::vector<bool> bar_asked; // the axis of each scroll-bar question
    bool rtl = false;
    double width = 0.0; // the mirroring width

private:
    std::map<RNode, FakeNode> nodes_;
    std::uint32_t next_ = 0;
};

inline LayoutHints spacer(double weight = 0.0) {
    LayoutHints h;
    h.spacer = true;
    h.weight = weight;
    return h;
}
inline LayoutHints grows_h() {
    LayoutHints h;
    h.grow_horizontal = true;
    return h;
}
inline LayoutHints grows_v() {
    LayoutHints h;
    h.grow_vertical = true;
    return h;
}

} // namespace zox_core::test
