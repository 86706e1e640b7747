/*
 * Drives layout over the node tree: measure_node asks a node's policy for a size and caches it,
 * and place_node fixes its frame and lets the policy place the children. Policies reach back
 * through EngineCx, whose calls recurse into these two functions. Toolkit calls and callbacks can
 * change the tree, so node pointers are looked up again after them, and policies and child lists
 * are copied before use. Frames are relative to the nearest enclosing node with a native view.
 */
#include "zox_core/layout/engine.h"

#include "zox_core/events/event_pump.h"
#include "zox_core/layout/direction.h"
#include "zox_core/layout/layout_group.h"
#include "zox_core/layout/list_relayout.h"
#include "zox_core/state/tls_root.h"
#include "zox_core/tree/tree.h"

#include <algorithm>
#include <cmath>

namespace zox_core::layout {

namespace {

// A frame difference of up to this much on every edge is not passed on to the toolkit.
constexpr double kFrameTolerance = 0.25;
constexpr double kRevealTolerance = 0.5;

LayoutGroup &group() {
    return *tls().layout;
}

// The LayoutOps of one node while it is measured or placed.
class EngineCx final : public LayoutOps {
public:
    EngineCx(Tree &tree, RNode node, double origin_x, double origin_y, double width, double height, bool rtl)
        : tree_(tree), node_(node), origin_x_(origin_x), origin_y_(origin_y), width_(width), height_(height),
          rtl_(rtl) {}

    double stack_spacing() override { return 8.0; }

    // Descends through single children whose layout forwards label spacing until it meets a label.
    // The toolkit's answer is stored on the label's node, and the toolkit is asked only while
    // nothing is stored.
    std::optional<LabelSpacing> label_spacing(RNode child) override {
        RNode current = child;
        for (;;) {
            NodeData *n = tree_.node(current);
            if (!n)
                return std::nullopt;
            if (n->kind == "zox.label") {
                if (!n->view)
                    return std::nullopt;
                if (!n->layout.label_spacing) {
                    std::optional<LabelSpacing> answer = tree_.toolkit().label_spacing(*n->view);
                    // The node may have gone during the toolkit call; the answer is still valid
                    // then but has nowhere to be stored.
                    n = tree_.node(current);
                    if (!n)
                        return answer;
                    n->layout.label_spacing = answer;
                }
                return *n->layout.label_spacing;
            }
            if (n->children.size() != 1 || !n->layout.layout || !n->layout.layout->forwards_label_spacing())
                return std::nullopt;
            current = n->children.front();
        }
    }

    zox_spec::ListRowMetrics grouped_row_metrics() override { return {6.0, 16.0, 6.0, 16.0, 44.0}; }
    // The card a section's rows sit in draws the lines: the nearest container
    // with a view, told only when they change.
    void set_section_separators(const std::vector<double> &positions, double length) override {
        // The search starts at this node itself and climbs. Nodes without a view add no coordinate
        // space of their own, so the origins held here are already relative to the card that is
        // found.
        std::optional<RNode> at = node_;
        while (at) {
            NodeData *n = tree_.node(*at);
            if (!n)
                return;
            if (n->view)
                break;
            at = n->parent;
        }
        if (!at)
            return;
        NodeData *card = tree_.node(*at);
        if (card->kind != "zox.container")
            return;
        // Lines run from the rows' leading inset to their trailing edge.
        zox_spec::ContainerPatch::Separators lines;
        // With a row width of 320 and a length of 304, the lines start 16 in from the origin; a
        // length beyond the width starts them at the origin.
        lines.x = origin_x_ + std::max(width_ - length, 0.0);
        lines.length = length;
        for (double y : positions)
            lines.ys.push_back(origin_y_ + y);
        if (card->layout.separators == lines)
            return;
        card->layout.separators = lines;
        zox_spec::NativeView view = *card->view;
        std::string_view kind = card->kind;
        tree_.toolkit().update(view, kind, std::any(zox_spec::ContainerPatch{lines}), std::nullopt);
    }

    Size measure_child(RNode child, Proposal proposal) override {
        return measure_node(tree_, child, proposal);
    }

    void place_child(RNode child, Rect rect) override {
        // Policies place from the leading side, and this mirrors the result for right to left: in
        // a width of 300, a child at x 10 with width 50 lands at 240. place_child_native is for
        // rectangles that are already in physical coordinates.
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
        zox_spec::NativeView view = *n->view;
        std::string_view kind = n->kind;
        return tree_.toolkit().measure(view, kind, proposal);
    }

    // The answer is cached for one size at a time. "No baseline" is a state separate from "empty",
    // so a node without one is not asked again for the same size.
    std::optional<double> baseline_of(RNode child, Size size) override {
        NodeData *n = tree_.node(child);
        if (!n)
            return std::nullopt;
        CacheKey key = cache_key(Proposal{size.width, size.height});
        const BaselineCache &cached = n->layout.baseline_cache;
        if (!n->layout.needs_measure && cached.state != BaselineCache::State::Empty && cached.key == key)
            return cached.state == BaselineCache::State::Baseline ? std::optional(cached.value)
                                                                  : std::nullopt;
        std::optional<double> answer;
        if (n->view && n->children.empty()) {
            zox_spec::NativeView view = *n->view;
            std::string_view kind = n->kind;
            answer = tree_.toolkit().first_baseline(view, kind, size);
        } else if (n->layout.layout) {
            std::shared_ptr<const Layout> policy = n->layout.layout;
            std::vector<RNode> children = n->children;
            // Geometry is zero because a baseline query only measures and places nothing.
            EngineCx cx(tree_, child, 0.0, 0.0, 0.0, 0.0, is_rtl());
            answer = policy->baseline(cx, children, size);
        }
        if (NodeData *after = tree_.node(child)) {
            BaselineCache &slot = after->layout.baseline_cache;
            slot.key = key;
            slot.state = answer ? BaselineCache::State::Baseline : BaselineCache::State::NoBaseline;
            slot.value = answer.value_or(0.0);
        }
        return answer;
    }

    void set_scroll_content(Size content) override {
        // From here on children are mirrored within the content width, not the viewport, so a
        // scrolling policy must call this before it places them.
        width_ = content.width;
        height_ = content.height;
        NodeData *n = tree_.node(node_);
        if (!n)
            return;
        bool reveal = false;
        if (rtl_ && n->layout.frame && n->layout.frame->width > 0.0) {
            // place_node stores the new frame before it runs the policy, so this is the current
            // viewport width.
            double viewport = n->layout.frame->width;
            // Only the step from fitting to overflowing shows the trailing end.
            if (content.width > viewport + kRevealTolerance)
                reveal = !n->layout.scroll_content ||
                         n->layout.scroll_content->width <= viewport + kRevealTolerance;
        }
        n->layout.scroll_content = content;
        if (!n->view)
            return;
        zox_spec::NativeView view = *n->view;
        tree_.toolkit().set_scroll_content(view, content.width, content.height);
        // In right to left the reading start is the right edge, so a one-point rectangle there is
        // scrolled into view: x 499 for a content width of 500.
        if (reveal)
            tree_.toolkit().scroll_to(view, Rect{std::max(content.width - 1.0, 0.0), 0.0, 1.0, 1.0}, false);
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

bool within_tolerance(const Rect &a, const Rect &b) {
    return std::abs(a.x - b.x) <= kFrameTolerance && std::abs(a.y - b.y) <= kFrameTolerance &&
           std::abs(a.width - b.width) <= kFrameTolerance && std::abs(a.height - b.height) <= kFrameTolerance;
}

// Returns a copy of the entry, or null when the node has none, so the table is no longer held when
// the caller runs the patch.
FramePatch frame_patch_of(RNode node) {
    return group().frame_patches.with([&](const auto &table) -> FramePatch {
        auto it = table.find(node);
        return it == table.end() ? nullptr : it->second;
    });
}

bool reports_frames(RNode node) {
    return group().frame_reports.with([&](const auto &table) { return table.contains(node); });
}

// Tells the toolkit a moved frame; answers false when the node went away meanwhile.
bool tell_frame(Tree &tree, RNode node, const Rect &absolute) {
    // The caller must have checked that the node exists and has a view; neither is tested here.
    NodeData *n = tree.node(node);
    n->layout.told_frame = absolute;
    zox_spec::NativeView view = *n->view;
    std::optional<zox_spec::AnimSpec> anim = tree.resolve_anim(node);
    tree.toolkit().set_frame(view, absolute, anim);
    Size size{absolute.width, absolute.height};
    // Copied out: the callback runs with the table free.
    if (FramePatch patch = frame_patch_of(node)) {
        // The callback may remove the node or its view, hence the fresh lookup before the change
        // is applied. An empty answer means there is nothing to update.
        std::optional<std::any> change = (*patch)(size);
        n = tree.node(node);
        if (!n)
            return false;
        if (change && n->view)
            tree.toolkit().update(*n->view, n->kind, *change, anim);
    }
    n = tree.node(node);
    if (!n)
        return false;
    // The size change is queued rather than handled here, so no handler for it runs in the middle
    // of placement.
    if (n->kind == "zox.canvas" || reports_frames(node))
        enqueue_event(node.node_id(), zox_spec::Event(zox_spec::Event::Resized{size}));
    return true;
}

// Written as a negated comparison so that a NaN counts as moved.
bool moved(double a, double b) {
    return !(std::abs(a - b) <= kFrameTolerance);
}

} // namespace

// A cached size is used only while the node is not marked for measuring. A missing node or one
// without a policy measures as zero.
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
    // The policy may have removed the node while it ran, in which case the size is returned
    // without being cached.
    if (NodeData *after = tree.node(node)) {
        after->layout.needs_measure = false;
        after->layout.measure_cache.insert(key, size);
    }
    return size;
}

// The rectangle is relative to the given origin: origin (10, 20) and a rectangle at (5, 5) give
// (15, 25). Children of a node without a view continue from that point, while a node with a view
// starts a new coordinate space at (0, 0) for them.
void place_node(Tree &tree, RNode node, Rect rect, bool is_root, double origin_x, double origin_y) {
    NodeData *n = tree.node(node);
    if (!n)
        return;
    Rect absolute{origin_x + rect.x, origin_y + rect.y, rect.width, rect.height};
    const bool native = n->view.has_value();
    double child_x = native ? 0.0 : absolute.x;
    double child_y = native ? 0.0 : absolute.y;

    // Measured from where the toolkit has the view, not from the last placement:
    // small steps in a row would otherwise carry the layout away from the view.
    if (native && !is_root && n->kind != "zox.cover") {
        if (!n->layout.told_frame || !within_tolerance(*n->layout.told_frame, absolute)) {
            if (!tell_frame(tree, node, absolute))
                return;
            n = tree.node(node);
        }
    }

    bool relay_cells = false;
    if (n->kind == "zox.list") {
        // The old frame has to be read before it is overwritten below. If the height stayed within
        // tolerance, the width alone decides; otherwise the list is asked as well. On a first
        // placement there is no old frame, so only the list's answer counts.
        const std::optional<Rect> &old = n->layout.frame;
        if (old && !moved(old->height, absolute.height))
            relay_cells = moved(old->width, absolute.width);
        else
            relay_cells = list_relays_on_resize(tree, node) || (old && moved(old->width, absolute.width));
        n = tree.node(node);
        if (!n)
            return;
    }

    // Stored before cells and children are handled, because code they reach, such as
    // set_scroll_content, reads this frame.
    n->layout.frame = absolute;
    n->layout.unplaced = false;

    if (relay_cells) {
        relayout_list_cells(tree, node);
        n = tree.node(node);
        if (!n)
            return;
    }

    bool rtl = is_rtl();
    // When the tree tracks directions per node, the node's own direction replaces the thread-wide
    // one for mirroring its children.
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
    // The policy works in local coordinates from (0, 0); the context adds the origin when it
    // places each child.
    policy->place(cx, children, Rect{0.0, 0.0, rect.width, rect.height});
}

// A proposed length overrides the measured one on its axis: a width of 300 with an open height and
// a measured 280 by 90 places 300 by 90. The node is placed as a root, so its own view is not
// given a frame.
Size layout_subtree(Tree &tree, RNode node, Proposal proposal) {
    Size measured = measure_node(tree, node, proposal);
    Size placed{proposal.width.value_or(measured.width), proposal.height.value_or(measured.height)};
    place_node(tree, node, Rect{0.0, 0.0, placed.width, placed.height}, true, 0.0, 0.0);
    return placed;
}

void patch_on_frame(RNode node, FramePatch callback) {
    // Declared outside the table access so that the replaced callback is destroyed after the table
    // is released; its destructor may run code that uses the table again.
    FramePatch previous;
    group().frame_patches.with_mut([&](auto &table) {
        FramePatch &slot = table[node];
        previous = std::move(slot);
        slot = std::move(callback);
    });
}

void stop_frame_patches(RNode node) {
    // Cleanup can run while the thread is ending, when the thread-local state is already gone and
    // there is no table left to edit.
    if (tls_gone())
        return;
    FramePatch previous;
    group().frame_patches.with_mut([&](auto &table) {
        auto it = table.find(node);
        if (it == table.end())
            return;
        previous = std::move(it->second);
        table.erase(it);
    });
}

void report_frames(RNode node) {
    group().frame_reports.with_mut([&](auto &table) { table.insert(node); });
}

// One call ends the reports however often report_frames was called for the node, and a node that
// was not registered is ignored.
void stop_frame_reports(RNode node) {
    if (tls_gone())
        return;
    group().frame_reports.with_mut([&](auto &table) { table.erase(node); });
}

} // namespace zox_core::layout
