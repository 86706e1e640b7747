/*
 * Checks split views in both of their forms, and the layout of an inspector beside its page. The
 * Cap::Split capability picks the form: a native split is a zox.split node that takes its share as
 * a property and reports its divider through events, while a composed one lays out pane, divider
 * and pane itself and turns drags into shares. In both forms the bound share is the state that
 * divider and panes follow, so the tests flush before they read it or the patches, and lay out
 * before they read frames.
 */
#include "support.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/inspector/inspector.h"
#include "zox_pieces/split/split.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zox_pieces::test {
namespace {

using namespace zox_pieces::split;
using zox_reactive::AnyBinding;
using zox_reactive::Signal;
using zox_spec::Cap;
using zox_spec::Event;
using zox_spec::SplitPatch;
using zox_spec::SplitProps;
using zox_spec::Support;

class Splits : public PiecesTest {
public:
    void SetUp() override {
        PiecesTest::SetUp();
        toolkit().set_natural_size("zox.label", {50, 20});
    }
    // Call it ahead of the build: the capability has to be in place when the split is built.
    void composed() { toolkit().answers().capabilities[Cap::Split] = Support::Composed; }
    // A composed split in a fixed frame, laid out; answers the split node.
    RNode composed_split(Split split, double width, double height) {
        // The column lets the split keep its fixed frame. Below the column comes the frame's node
        // and below that the split, hence the two steps down through first children.
        RNode outer = build(
            column(decorate(std::move(split)).frame(Reactive<double>(width), Reactive<double>(height))));
        layout();
        return children(children(outer)[0])[0];
    }
};

TEST_F(Splits, SharesOutsideZeroToOneAreShownClamped) {
    for (bool native : {true, false}) {
        for (auto [given, shown] : {std::pair{1.7, 1.0}, std::pair{-0.2, 0.0}, std::pair{0.3, 0.3}}) {
            toolkit().answers().capabilities[Cap::Split] = native ? Support::Native : Support::Composed;
            Signal<double> share(given);
            if (native) {
                RNode node = build(Split(TestLeaf{"a"}, TestLeaf{"b"}).share(AnyBinding<double>(share)));
                EXPECT_EQ(kind(node), "zox.split");
                EXPECT_EQ(props<SplitProps>(node).share, shown);
            } else {
                RNode node = composed_split(
                    Split(TestLeaf{"a"}, TestLeaf{"b"}).share(AnyBinding<double>(share)), 409, 100);
                // The divider takes 9 of the 409 points and leaves 400 for the panes, so 0.3 gives
                // 120, and 1.7, clamped to 1, gives all 400.
                EXPECT_EQ(frame(children(node)[0])->width, std::round(400 * shown)) << given;
            }
        }
    }
}

// A share that is not a number shows the leading end, and the binding says
// so: it holds 0, at build and when NaN is written later, so the divider's
// next move reaches it.
TEST_F(Splits, ANaNShareIsShownAndKeptAsZero) {
    for (bool native : {true, false}) {
        SCOPED_TRACE(native ? "native" : "composed");
        toolkit().answers().capabilities[Cap::Split] = native ? Support::Native : Support::Composed;
        Signal<double> share(std::nan(""));
        Split split = Split(TestLeaf{"a"}, TestLeaf{"b"}).share(AnyBinding<double>(share)).min_pane(20);
        RNode node = native ? build(std::move(split)) : composed_split(std::move(split), 100, 50);
        // The correction from NaN to 0 is written back to the caller's signal, so a flush comes
        // before it is read.
        flush();
        EXPECT_EQ(share.get_untracked(), 0.0);
        if (native) {
            EXPECT_EQ(props<SplitProps>(node).share, 0.0);
        } else {
            // A share of 0 does not mean a width of 0 here: the 91 points beside the divider have
            // room for two panes of 20, so the leading pane keeps its minimum.
            EXPECT_EQ(frame(children(node)[0])->width, 20.0);
        }
        // The signal held 0 by now, so this is a fresh NaN after the build, and it has to be
        // corrected by the running binding.
        share.set(std::nan(""));
        flush();
        EXPECT_EQ(share.get_untracked(), 0.0) << "a later NaN";
        if (native) {
            send(node, Event::ValueChanging{0.4});
            flush();
            EXPECT_EQ(share.get_untracked(), 0.4);
        } else {
            layout();
            EXPECT_EQ(frame(children(node)[0])->width, 20.0);
        }
    }
}

TEST_F(Splits, ANativeSplitStartsAtHalfAndDoesNotEchoItsDivider) {
    RNode node = build(Split(TestLeaf{"a"}, TestLeaf{"b"}));
    EXPECT_EQ(props<SplitProps>(node).share, 0.5);
    std::vector<RNode> panes = children(node);
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_EQ(kind(panes[0]), "zox.split_pane");
    EXPECT_EQ(props<zox_spec::SplitPaneProps>(panes[1]).index, 1);

    Signal<double> share(0.5);
    RNode bound = build(Split(TestLeaf{"a"}, TestLeaf{"b"}).share(AnyBinding<double>(share)));
    send(bound, Event::ValueChanging{0.62});
    flush();
    EXPECT_EQ(share.get_untracked(), 0.62);
    EXPECT_EQ(patches(bound), 0u); // the divider's own value is not sent back
    // A report outside the range is stored as 1.0, and even then no patch goes back to the
    // divider.
    send(bound, Event::ValueChanging{1.4});
    flush();
    EXPECT_EQ(share.get_untracked(), 1.0);
    EXPECT_EQ(patches(bound), 0u);
    // This change comes from the program and not from the divider, so the native view does have to
    // be told.
    share.set(0.25);
    flush();
    EXPECT_EQ(last_patch<SplitPatch>(bound), (SplitPatch{SplitPatch::Share{0.25}}));
}

TEST_F(Splits, TheComposedLayoutHoldsTheMinimumOnlyWhereBothPanesFit) {
    composed();
    struct Case {
        double width;
        double min;
        double share;
        double lead;
    };
    // 100 points leave 91 for the panes: a minimum of 60 cannot hold on both sides.
    for (Case c : {Case{100, 60, 0.9, 82}, Case{100, 60, 0.0, 0}, Case{100, 20, 0.0, 20},
                   Case{100, 20, 1.0, 71}, Case{100, 20, 0.5, 46}, Case{409, 100, 0.1, 100},
                   Case{409, 100, 0.9, 300}, Case{100, std::nan(""), 0.9, 82}, Case{100, -5, 0.0, 0}}) {
        // The leading width is the share of the room, rounded: 0.9 of 91 is 81.9 and shows as 82,
        // and 0.5 gives 45.5 and shows as 46. With a minimum of 20, a share of 1 stops at 91 - 20
        // = 71. A minimum that is NaN or negative acts as none.
        Signal<double> share(c.share);
        RNode node = composed_split(
            Split(TestLeaf{"a"}, TestLeaf{"b"}).share(AnyBinding<double>(share)).min_pane(c.min), c.width,
            50);
        std::vector<RNode> parts = children(node);
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(frame(parts[0])->width, c.lead) << c.width << " " << c.min << " " << c.share;
        EXPECT_EQ(frame(parts[1])->x - frame(parts[0])->x, c.lead);
        EXPECT_EQ(frame(parts[1])->width, 9.0);
        // The trailing pane gets whatever is left, as in 100 - 9 - 82 = 9, so rounding the leading
        // pane opens no gap.
        EXPECT_EQ(frame(parts[2])->width, c.width - 9 - c.lead);
    }
    // clamp_share takes the room and the minimum in points but answers a share, so a minimum of 20
    // in 91 points is 20 / 91.
    EXPECT_EQ(clamp_share(0.0, 91, 20), 20.0 / 91);
    EXPECT_EQ(clamp_share(1.0, 91, 20), 71.0 / 91);
}

TEST_F(Splits, DraggingTheComposedDividerMovesTheShareButNotForATinyDrag) {
    composed();
    Signal<double> share(0.5);
    int writes = 0;
    // Counts changes of the share and not events sent. The watcher does not run for the starting
    // value, so the count is still 0 after the tiny drag.
    scope_.enter(
        [&] { zox_reactive::watch([share] { return share.get(); }, [&](const double &) { ++writes; }); });
    RNode node = composed_split(
        Split(TestLeaf{"a"}, TestLeaf{"b"}).share(AnyBinding<double>(share)).min_pane(100), 409, 100);
    RNode divider = children(node)[1];
    send(divider, Event::Drag{{0, 0}, {0, 0}, zox_spec::GesturePhase::Began});
    send(divider, Event::Drag{{0, 0}, {1e-5, 0}, zox_spec::GesturePhase::Changed});
    flush();
    EXPECT_EQ(writes, 0); // 1e-5 of 400 points is within 1e-6 of the share
    // Moving 40 of the 400 points adds 0.1 to the starting share of 0.5.
    send(divider, Event::Drag{{0, 0}, {40, 0}, zox_spec::GesturePhase::Changed});
    flush();
    EXPECT_DOUBLE_EQ(share.get_untracked(), 0.6);
    // This drag would go far past the end. The trailing pane keeps its minimum of 100, so the
    // share stops at 300 / 400 = 0.75.
    send(divider, Event::Drag{{0, 0}, {400, 0}, zox_spec::GesturePhase::Ended});
    flush();
    EXPECT_DOUBLE_EQ(share.get_untracked(), 0.75);
    layout();
    EXPECT_EQ(frame(children(node)[0])->width, 300.0);
}

TEST_F(Splits, TheComposedDividerDrawsAOnePointLineAcrossItsMiddle) {
    composed();
    struct Case {
        SplitAxis axis;
        double width, height;
        zox_spec::Shape line;
    };
    // The divider is 9 points thick, so a line of 1 point that starts at 4 has 4 points on either
    // side. Along the divider it runs the full 300 points, and the stacked split is the same with
    // x and y exchanged.
    for (Case c : {Case{SplitAxis::SideBySide, 409, 300, zox_spec::Shape::rect(4, 0, 1, 300)},
                   Case{SplitAxis::Stacked, 300, 409, zox_spec::Shape::rect(0, 4, 300, 1)}}) {
        RNode node = composed_split(Split(TestLeaf{"a"}, TestLeaf{"b"}).axis(c.axis), c.width, c.height);
        RNode divider = children(node)[1];
        flush();
        std::optional<RNode> leaf;
        // Goes down through first children until it meets the canvas, so the test does not depend
        // on how many nodes wrap it. If a node without children comes first, the loop ends with
        // leaf empty and the assertion below reports it.
        for (RNode at = divider; !leaf;) {
            if (kind(at) == "zox.canvas")
                leaf = at;
            else if (children(at).empty())
                break;
            else
                at = children(at)[0];
        }
        ASSERT_TRUE(leaf.has_value());
        std::vector<zox_spec::Shape> filled;
        // Only fills are collected; other operations in the drawing do not affect the check.
        for (const zox_spec::DrawOp &op : record(*leaf).replayed)
            if (const auto *f = std::get_if<zox_spec::DrawOp::Fill>(&op.op))
                filled.push_back(f->shape);
        EXPECT_EQ(filled, std::vector<zox_spec::Shape>{c.line}) << int(c.axis);
    }
}

TEST_F(Splits, APaneReportingTheSameSizeTwiceAsksForOneLayout) {
    RNode node = build(Split(TestLeaf{"a"}, TestLeaf{"b"}));
    RNode lead = children(node)[0];
    layout();
    toolkit().clear_calls();
    send(lead, Event::Resized{{200, 100}});
    // The baseline is taken after the first report, whatever that one set off. The equal second
    // report may then add no layout request.
    std::size_t first = toolkit().calls().size();
    send(lead, Event::Resized{{200, 100}});
    EXPECT_EQ(toolkit().calls().size(), first + 1); // only the send itself
}

TEST(Inspectors, ThePanelWidthFollowsThePage) {
    auto shown = std::make_shared<bool>(true);
    // The layout shares the flag with the test, so setting it to false later acts on this same
    // layout object.
    inspector::SplitLayout layout(shown, 280);
    struct Case {
        double page;
        double panel;
    };
    // A page of 900 gets the 280 that was passed in, wider pages get 320, and a page of 500
    // narrows the panel to 200, which leaves 300 for the content. An empty page gives 0 and no
    // minimum width.
    for (Case c : {Case{1200, 320}, Case{1000, 320}, Case{900, 280}, Case{500, 200}, Case{0, 0}})
        EXPECT_EQ(layout.panel_width(c.page), c.panel) << c.page;
    *shown = false;
    EXPECT_EQ(layout.panel_width(1200), 0.0);
}

TEST_F(Splits, AnInspectorPlacesMainContentPanelAndOverlays) {
    auto shown = std::make_shared<bool>(true);
    RNode host = build(zox_core::PieceFn([&](BuildCx cx) {
        RNode n = cx.layout_only(std::make_shared<inspector::SplitLayout>(shown, 280), {}, false);
        // The order of the children decides their part: the main content comes first, the panel
        // second, and what follows is laid over the page at its natural size, here 50 by 20 in the
        // corner.
        TestLeaf{"main"}.build(BuildCx(n));
        RNode p = inspector::pane(BuildCx(n), 0, nav::make_page_sizes());
        TestLeaf{"panel"}.build(BuildCx(p));
        TestLeaf{"overlay"}.build(BuildCx(n));
        return n;
    }));
    layout();
    std::vector<RNode> parts = children(host);
    EXPECT_EQ(kind(parts[1]), "zox.inspector_pane");
    EXPECT_EQ(*frame(parts[0]), (zox_geometry::Rect{0, 0, 520, 600}));
    EXPECT_EQ(*frame(parts[1]), (zox_geometry::Rect{520, 0, 280, 600}));
    EXPECT_EQ(*frame(parts[2]), (zox_geometry::Rect{0, 0, 50, 20}));
    *shown = false;
    // Hiding takes effect with the next layout. The panel's node stays in the tree with a width of
    // 0, and the main content grows from 520 to the full 800.
    layout();
    EXPECT_EQ(frame(parts[0])->width, 800.0);
    EXPECT_EQ(frame(parts[1])->width, 0.0);
}

} // namespace
} // namespace zox_pieces::test
