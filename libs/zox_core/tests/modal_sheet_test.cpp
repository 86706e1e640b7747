// The composed modal sheet: where its sheet sits in windows of several sizes,
// its look, and taps on its backdrop.
#include "tree_support.h"

#include "zox_core/build/piece.h"
#include "zox_core/modal_sheet/modal_sheet.h"
#include "zox_core/testing/tree_harness.h"

#include "zox_spec/props/container_props.h"

#include "zox_reactive/scope.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using zox_geometry::Rect;
using zox_spec::Event;

struct Built {
    RNode outer, backdrop, sheet, content;
};

Built build_sheet(RNode parent, bool large, std::function<void()> dismiss = {}) {
    // Filled in through the lambda's reference when the piece is built, so it can only be copied
    // into the result after build has returned.
    RNode content;
    AnyPiece piece = PieceFn([&](BuildCx cx) { return content = test::label(cx.parent(), "body"); });
    Built b;
    b.outer = modal_sheet::ComposedSheet{std::move(piece), std::move(dismiss), large}.build(BuildCx(parent));
    std::vector<RNode> kids = with_tree([&](TreeOps &t) { return t.children_of(b.outer); });
    EXPECT_EQ(kids.size(), 2u);
    // The order matters: backdrop first, then sheet. The size check above is non-fatal, so at is
    // used to throw when a child is absent, where plain indexing would read out of bounds.
    b.backdrop = kids.at(0);
    b.sheet = kids.at(1);
    b.content = content;
    // Layout is forced here so that callers can read frames straight away.
    with_tree([](TreeOps &t) {
        t.mark_layout_dirty();
        t.layout_if_needed();
    });
    return b;
}

Rect frame_of(RNode n) {
    // A node without a frame yields a rectangle of negative size, which matches no expected value,
    // so the comparison fails instead of crashing.
    return with_tree([&](TreeOps &t) { return t.node_frame(n); }).value_or(Rect{-1, -1, -1, -1});
}

TEST(ModalSheet, TheSheetIsCentredAndKeptWithinItsLimitsAndTheWindow) {
    struct Case {
        double width, height;
        bool large;
        Rect sheet;
    };
    // The figures fit a width of the window's minus 40, kept between 320 and 640, and a height of
    // the window's minus 80, kept between 300 and 620; large raises the upper bounds to 1040 and
    // 880. At 500 by 340 the width is 460, and the height of 260 is raised to 300, so the top is
    // (340 - 300) / 2 = 20. At 341 wide, 301 is raised to 320 and the left edge, 10.5, becomes 10.
    const std::vector<Case> cases{
        {1136, 756, false, {248, 68, 640, 620}}, {1136, 756, true, {48, 40, 1040, 676}},
        {300, 250, false, {0, 0, 300, 250}}, // the minimum is capped by the window
        {300, 250, true, {0, 0, 300, 250}},      {2000, 1200, true, {480, 160, 1040, 880}},
        {341, 381, false, {10, 40, 320, 301}}, // origins rounded down
        {500, 340, false, {20, 20, 460, 300}},
    };
    for (const Case &c : cases) {
        testing::TreeHarness harness(c.width, c.height, testing::gtest_failure_sink());
        Built b = build_sheet(harness.root(), c.large);
        std::string what =
            std::to_string(c.width) + "x" + std::to_string(c.height) + (c.large ? " large" : "");
        EXPECT_EQ(frame_of(b.outer), (Rect{0, 0, c.width, c.height})) << what;
        EXPECT_EQ(frame_of(b.backdrop), (Rect{0, 0, c.width, c.height})) << what;
        EXPECT_EQ(frame_of(b.sheet), c.sheet) << what;
        EXPECT_EQ(frame_of(b.content), (Rect{0, 0, c.sheet.width, c.sheet.height})) << what;
        harness.end();
    }
}

class ModalSheetTaps : public testing::TreeTest {
protected:
    zox_spec::ContainerProps props_of(RNode n) {
        // Goes from the tree node to its view and on to the toolkit's record of it. The node must
        // exist and have a view, and any_cast throws if the props are not those of a container.
        auto view = with_tree([&](TreeOps &t) { return test::tree_of(t).node(n)->view; });
        return std::any_cast<zox_spec::ContainerProps>(toolkit().find(*view)->props);
    }
};

TEST_F(ModalSheetTaps, TheBackdropIsDimmedAndTheSheetRounded) {
    Built b = build_sheet(root(), false);
    auto backdrop = props_of(b.backdrop);
    ASSERT_TRUE(backdrop.fill && backdrop.fill->solid());
    EXPECT_DOUBLE_EQ(backdrop.fill->solid()->resolved().a, 0.32);
    EXPECT_EQ(props_of(b.sheet).corner_radius, 12.0);
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.node_kind(b.sheet); }), "zox.container");
}

TEST_F(ModalSheetTaps, OnlyATapOnTheBackdropDismisses) {
    int dismissed = 0;
    // A child of the root scope can be disposed on its own; building inside it ties the tap
    // handler to its lifetime.
    auto scope = zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    Built b = scope.enter([&] { return build_sheet(root(), false, [&] { ++dismissed; }); });
    toolkit().send(b.sheet.node_id(), Event::TapAt{{10, 10}});
    toolkit().send(b.backdrop.node_id(), Event::LongPress{{5, 5}});
    toolkit().send(b.backdrop.node_id(), Event::Focus{true});
    EXPECT_EQ(dismissed, 0);
    toolkit().send(b.backdrop.node_id(), Event::TapAt{{5, 5}});
    EXPECT_EQ(dismissed, 1);
    scope.dispose(); // the handler went with the sheet's scope
    toolkit().send(b.backdrop.node_id(), Event::TapAt{{5, 5}});
    EXPECT_EQ(dismissed, 1);
}

TEST_F(ModalSheetTaps, WithoutADismissCallbackTapsOnTheBackdropDoNothing) {
    Built b = build_sheet(root(), false);
    std::vector<zox_spec::EventKind> heard;
    // Listens on the parent, to catch a tap that the backdrop passes up unhandled.
    BuildCx(root()).on(root(), [&](const Event &e) { heard.push_back(e.kind()); });
    toolkit().send(b.backdrop.node_id(), Event::TapAt{{5, 5}});
    EXPECT_TRUE(heard.empty()); // delivered to the backdrop alone, which has no handler
    EXPECT_TRUE(toolkit().failures().empty());
}

} // namespace
} // namespace zox_core
