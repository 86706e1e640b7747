// When the engine tells the toolkit a frame, and what its LayoutOps answer for
// a node that is gone, over the recording toolkit.
#include "zox_core/tests/tree_support.h"

#include "zox_core/layout/engine.h"
#include "zox_core/layout/scroll_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zox_core {
namespace {

using namespace test;
using layout::Proposal;
using zox_geometry::Rect;
using zox_geometry::Size;

// Places every child at a rectangle the test moves.
struct PlaceAt final : layout::Layout {
    std::shared_ptr<Rect> rect = std::make_shared<Rect>();
    Size measure(layout::LayoutOps &, std::span<const RNode>, Proposal) const override { return {}; }
    void place(layout::LayoutOps &ops, std::span<const RNode> children, Rect) const override {
        for (RNode child : children)
            ops.place_child(child, *rect);
    }
};

class LayoutFrames : public testing::TreeTest {
protected:
    zox_spec::NativeView view(RNode n) {
        return *with_tree([&](TreeOps &t) { return tree_of(t).node(n)->view; });
    }
    void relayout() {
        with_tree([](TreeOps &t) {
            t.mark_layout_dirty();
            t.layout_if_needed();
        });
    }
};

TEST_F(LayoutFrames, EachEdgeMovesTheViewOnlyPastAQuarterPoint) {
    struct Case {
        const char *edge;
        Rect moved;
        bool reframed;
    };
    const Rect start{10, 10, 50, 20};
    for (Case c : {Case{"x", {10.2, 10, 50, 20}, false}, Case{"x", {10.3, 10, 50, 20}, true},
                   Case{"y", {10, 9.8, 50, 20}, false}, Case{"y", {10, 9.7, 50, 20}, true},
                   Case{"width", {10, 10, 50.2, 20}, false}, Case{"width", {10, 10, 50.3, 20}, true},
                   Case{"height", {10, 10, 50, 19.8}, false}, Case{"height", {10, 10, 50, 20.3}, true},
                   Case{"x", {10.25, 10, 50, 20}, false}, Case{"x", {10.2501, 10, 50, 20}, true},
                   Case{"y", {10, 9.75, 50, 20}, false}, Case{"y", {10, 9.7499, 50, 20}, true},
                   Case{"width", {10, 10, 50.25, 20}, false}, Case{"width", {10, 10, 50.2501, 20}, true},
                   Case{"height", {10, 10, 50, 19.75}, false}, Case{"height", {10, 10, 50, 19.7499}, true}}) {
        auto place = std::make_shared<PlaceAt>();
        RNode holder = BuildCx(root()).layout_only(place, {}, false);
        RNode text = label(holder);
        *place->rect = start;
        relayout();
        toolkit().clear_calls();
        *place->rect = c.moved;
        relayout();
        EXPECT_EQ(toolkit().count("set_frame"), c.reframed ? 1u : 0u) << c.edge << " " << c.reframed;
        EXPECT_EQ(toolkit().find(view(text))->frame, c.reframed ? c.moved : start) << c.edge;
        with_tree([&](TreeOps &t) { t.remove_subtree(holder); });
    }
}

// Small steps add up: the view follows once it is more than a quarter point
// from where the toolkit last put it, not from where the last pass left it.
TEST_F(LayoutFrames, SmallStepsThatAddUpMoveTheView) {
    auto place = std::make_shared<PlaceAt>();
    RNode holder = BuildCx(root()).layout_only(place, {}, false);
    RNode text = label(holder);
    struct Step {
        double x;
        double shown; // where the toolkit has the view afterwards
    };
    for (Step s : {Step{10.0, 10.0}, Step{10.2, 10.0}, Step{10.4, 10.4}, Step{10.6, 10.4}, Step{10.8, 10.8},
                   Step{11.0, 10.8}, Step{11.2, 11.2}}) {
        *place->rect = Rect{s.x, 0, 50, 20};
        relayout();
        const Rect shown = *toolkit().find(view(text))->frame;
        EXPECT_DOUBLE_EQ(shown.x, s.shown) << s.x;
        EXPECT_LE(std::abs(shown.x - s.x), 0.25) << s.x;
    }
}

// A move is measured from the rectangle the toolkit was last told, while the
// tree keeps what the layout placed.
TEST_F(LayoutFrames, MovesAreMeasuredFromWhereTheToolkitHasTheView) {
    auto place = std::make_shared<PlaceAt>();
    RNode holder = BuildCx(root()).layout_only(place, {}, false);
    RNode text = label(holder);
    struct Step {
        double x;
        bool told;
    };
    double shown = 0.0;
    for (Step s : {Step{10.5, true}, Step{10.7, false}, Step{10.9, true}, Step{11.1, false},
                   // From a view told 11.5: a quarter point exactly stays, past it moves,
                   // however far the layout had gone the other way meanwhile.
                   Step{11.5, true}, Step{11.3, false}, Step{11.75, false}, Step{11.7501, true}}) {
        toolkit().clear_calls();
        *place->rect = Rect{s.x, 0, 50, 20};
        relayout();
        EXPECT_EQ(toolkit().count("set_frame"), s.told ? 1u : 0u) << s.x;
        if (s.told)
            shown = s.x;
        EXPECT_DOUBLE_EQ(toolkit().find(view(text))->frame->x, shown) << s.x;
        EXPECT_LE(std::abs(shown - s.x), 0.25) << s.x;
        std::optional<Rect> stored = with_tree([&](TreeOps &t) { return t.node_frame(text); });
        EXPECT_EQ(stored, (Rect{s.x, 0, 50, 20})) << s.x;
    }
}

// Patches and size reports come with the frames the toolkit is told, so a
// skipped change repeats neither and a told one is never lost.
TEST_F(LayoutFrames, PatchesAndReportsFollowTheToldFrame) {
    auto place = std::make_shared<PlaceAt>();
    RNode holder = BuildCx(root()).layout_only(place, {}, false);
    RNode canvas = leaf(holder, "zox.canvas");
    std::vector<Size> patched;
    layout::patch_on_frame(canvas, std::make_shared<const std::function<std::optional<std::any>(Size)>>(
                                       [&](Size s) -> std::optional<std::any> {
                                           patched.push_back(s);
                                           return std::nullopt;
                                       }));
    std::vector<Size> resized;
    with_tree([&](TreeOps &t) {
        t.on_event(canvas, std::make_shared<const std::function<void(const zox_spec::Event &)>>(
                               [&](const zox_spec::Event &e) {
                                   if (const auto *r = e.get_if<zox_spec::Event::Resized>())
                                       resized.push_back(r->size);
                               }));
    });
    for (double width : {50.5, 50.7, 50.9, 51.1}) {
        *place->rect = Rect{0, 0, width, 20};
        relayout();
    }
    layout::stop_frame_patches(canvas);
    const std::vector<Size> told{{50.5, 20}, {50.9, 20}};
    EXPECT_EQ(patched, told);
    EXPECT_EQ(resized, told);
}

// Asks every per-child operation about a node removed before the pass.
struct AskTheGone final : layout::Layout {
    RNode gone;
    std::shared_ptr<bool> asked = std::make_shared<bool>(false);
    Size measure(layout::LayoutOps &ops, std::span<const RNode>, Proposal) const override {
        *asked = true;
        EXPECT_EQ(ops.measure_child(gone, Proposal{100, 100}), (Size{0, 0}));
        EXPECT_EQ(ops.baseline_of(gone, Size{100, 20}), std::nullopt);
        EXPECT_EQ(ops.label_spacing(gone), std::nullopt);
        EXPECT_TRUE(ops.children_of(gone).empty());
        layout::LayoutHints none = ops.flex_of(gone);
        EXPECT_EQ(none, layout::LayoutHints{});
        EXPECT_EQ(none.grid_alignment, 255);
        EXPECT_EQ(none.grid_row_alignment, 255);
        return {};
    }
    void place(layout::LayoutOps &ops, std::span<const RNode>, Rect) const override {
        ops.place_child(gone, Rect{0, 0, 10, 10});
        ops.place_child_native(gone, Rect{0, 0, 10, 10});
    }
};

TEST_F(LayoutFrames, AGoneNodeGetsNeutralAnswersFromTheEngine) {
    RNode text = label(root());
    with_tree([&](TreeOps &t) { t.remove_subtree(text); });
    auto asker = std::make_shared<AskTheGone>();
    asker->gone = text;
    BuildCx(root()).layout_only(asker, {}, false);
    toolkit().clear_calls();
    relayout();
    EXPECT_TRUE(*asker->asked);
    EXPECT_EQ(toolkit().count("set_frame"), 0u);
    EXPECT_EQ(toolkit().count("first_baseline"), 0u);
    EXPECT_EQ(toolkit().count("label_spacing"), 0u);
}

// A sideways scroll view in left-to-right layout scrolls over its content and
// never moves to the end by itself.
TEST_F(LayoutFrames, ASidewaysScrollViewGivesItsWholeWidth) {
    auto scroll_layout = std::make_shared<layout::ScrollLayout>(zox_geometry::Insets{4, 10, 6, 30}, true);
    RNode scroll = BuildCx(root()).native("zox.scroll", std::any(), scroll_layout, {}, false);
    RNode content = leaf(scroll, "zox.image");
    toolkit().set_measure("zox.image", [](Proposal p) { return Size{1000, p.height.value_or(50)}; });
    relayout();
    EXPECT_EQ(toolkit().find(view(scroll))->scroll_content, (Size{1040, 600}));
    EXPECT_EQ(toolkit().find(view(content))->frame, (Rect{10, 4, 1000, 590}));
    EXPECT_EQ(toolkit().count("scroll_to"), 0u);
}

} // namespace
} // namespace zox_core
