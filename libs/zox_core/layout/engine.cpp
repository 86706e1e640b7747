#include "zox_core/layout/engine.h"

#include "zox_core/layout/direction.h"
#include "zox_core/tree/tree.h"

#include <cmath>

namespace zox_core::layout {

namespace {

// The LayoutOps of one node while it is measured or placed.
class EngineCx final : public LayoutOps {
public:
    EngineCx(Tree &tree, RNode node, double origin_x, double origin_y, double width, double height, bool rtl)
        : tree_(tree), node_(node), origin_x_(origin_x), origin_y_(origin_y), width_(width), height_(height),
          rtl_(rtl) {}

    double stack_spacing() override { return 8.0; }
    std::optional<LabelSpacing> label_spacing(RNode) override { return std::nullopt; }
    zox_spec::ListRowMetrics grouped_row_metrics() override { return {6.0, 16.0, 6.0, 16.0, 44.0}; }
    void set_section_separators(const std::vector<double> &, double) override {}
    Size measure_child(RNode child, Proposal proposal) override {
        return measure_node(tree_, child, proposal);
    }
    void place_child(RNode child, Rect rect) override {
        if (rtl_)
            rect.x = width_ - rect.x - rect.width;
        place_node(tree_, child, rect, false, origin_x_, origin_y_);
    }
    void place_child_native(RNode child, Rect rect) override {
        place_node(tree_, child, rect, false, origin_x_, origin_y_);
    }
    LayoutHints flex_of(RNode child) override {
        const NodeData *n = tree_.node(child);
        return n ? n->layout.hints : LayoutHints{};
    }
    std::vector<RNode> children_of(RNode child) override { return tree_.children_of(child); }
    Size measure_leaf(Proposal proposal) override {
        const NodeData *n = tree_.node(node_);
        if (!n || !n->view)
            return Size{0.0, 0.0};
        return tree_.toolkit().measure(*n->view, n->kind, proposal);
    }
    std::optional<double> baseline_of(RNode, Size) override { return std::nullopt; }
    void set_scroll_content(Size content) override {
        width_ = content.width;
        height_ = content.height;
        if (NodeData *n = tree_.node(node_))
            n->layout.scroll_content = content;
    }
    double scroll_bar_inset(bool) override { return 0.0; }
    void report_overflow() override {}
    std::optional<Point> origin_in_window() override { return std::nullopt; }

private:
    Tree &tree_;
    RNode node_;
    double origin_x_;
    double origin_y_;
    double width_;
    double height_;
    bool rtl_;
};

bool within_quarter_point(const Rect &a, const Rect &b) {
    return std::abs(a.x - b.x) <= 0.25 && std::abs(a.y - b.y) <= 0.25 &&
           std::abs(a.width - b.width) <= 0.25 && std::abs(a.height - b.height) <= 0.25;
}

} // namespace

Size measure_node(Tree &tree, RNode node, Proposal proposal) {
    NodeData *n = tree.node(node);
    if (!n)
        return Size{0.0, 0.0};
    CacheKey key = cache_key(proposal);
    if (!n->layout.needs_measure)
        if (std::optional<Size> cached = n->layout.measure_cache.find(key))
            return *cached;
    // Copied out first: the layout calls back into the tree while it runs.
    std::shared_ptr<const Layout> policy = n->layout.layout;
    std::vector<RNode> children = n->children;
    Size size{0.0, 0.0};
    if (policy) {
        EngineCx cx(tree, node, 0.0, 0.0, 0.0, 0.0, is_rtl());
        size = policy->measure(cx, children, proposal);
    }
    if (NodeData *after = tree.node(node)) {
        after->layout.needs_measure = false;
        after->layout.measure_cache.insert(key, size);
    }
    return size;
}

void place_node(Tree &tree, RNode node, Rect rect, bool is_root, double origin_x, double origin_y) {
    NodeData *n = tree.node(node);
    if (!n)
        return;
    Rect absolute{origin_x + rect.x, origin_y + rect.y, rect.width, rect.height};
    double child_x = n->view ? 0.0 : absolute.x;
    double child_y = n->view ? 0.0 : absolute.y;

    if (n->view && !is_root && n->kind != "zox.cover") {
        if (!n->layout.frame || !within_quarter_point(*n->layout.frame, absolute)) {
            std::optional<zox_spec::AnimSpec> anim = tree.resolve_anim(node);
            tree.toolkit().set_frame(*n->view, absolute, anim);
            n = tree.node(node);
            if (!n)
                return;
        }
    }
    n->layout.frame = absolute;
    n->layout.unplaced = false;

    bool rtl = is_rtl();
    if (tree.keeps_directions()) {
        Direction d = tree.direction_of(node);
        tree.tell_direction(node, d);
        rtl = d == Direction::RightToLeft;
        n = tree.node(node);
        if (!n)
            return;
    }
    std::shared_ptr<const Layout> policy = n->layout.layout;
    std::vector<RNode> children = n->children;
    if (!policy)
        return;
    EngineCx cx(tree, node, child_x, child_y, rect.width, rect.height, rtl);
    policy->place(cx, children, Rect{0.0, 0.0, rect.width, rect.height});
}

} // namespace zox_core::layout
