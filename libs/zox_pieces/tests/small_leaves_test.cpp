/*
 * Checks progress indicators, dividers and spacers by what reaches the test toolkit: the
 * properties a node is built with, the patches that follow a signal, and the sizes and frames that
 * measuring and layout give. A signal change is followed by flush before the patches are read.
 */
#include "support.h"

#include "zox_pieces/leaves/small_leaves.h"

#include "zox_core/layout/stack_layout.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using zox_reactive::Signal;
using zox_spec::ProgressPatch;
using zox_spec::ProgressProps;

using SmallLeaves = PiecesTest;

TEST_F(SmallLeaves, ProgressFractionsAreClamped) {
    struct Case {
        double given, shown;
    };
    for (Case c : {Case{1.7, 1.0}, Case{-0.2, 0.0}, Case{0.4, 0.4}}) {
        RNode node = build(Progress(c.given));
        EXPECT_EQ(props<ProgressProps>(node), (ProgressProps{c.shown, false})) << c.given;
    }
    Signal<double> f(0.5);
    RNode bound = build(Progress(f));
    // The fraction is clamped before it is compared with the last one: 3.0 becomes 1.0 and differs
    // from 0.5, while 7.0 becomes 1.0 again and is dropped.
    f.set(3.0);
    flush();
    f.set(7.0); // still full: no second patch
    flush();
    ASSERT_EQ(patches(bound), 1u);
    EXPECT_EQ(last_patch<ProgressPatch>(bound), (ProgressPatch{ProgressPatch::Fraction{1.0}}));
}

TEST_F(SmallLeaves, AnIndeterminateIndicatorFollowsItsActivity) {
    Signal<bool> busy(true);
    RNode node = build(Progress().active(busy));
    EXPECT_EQ(props<ProgressProps>(node), (ProgressProps{0.0, true}));
    busy.set(false);
    flush();
    EXPECT_EQ(last_patch<ProgressPatch>(node), (ProgressPatch{ProgressPatch::Indeterminate{false}}));
    // The one owned node is what follows busy. The bar built next must not add a second.
    EXPECT_EQ(owned_nodes(), 1u);
    build(Progress(0.3).active(busy)); // a bar ignores the activity
    EXPECT_EQ(owned_nodes(), 1u);
}

TEST_F(SmallLeaves, AVerticalDividerMeasuresAsAHorizontalOneTurned) {
    // Answers the proposed width with a thickness of 1. The vertical divider can only come out as
    // 1 by 50 if its proposed height is passed in here as the width and the answer is turned back.
    toolkit().set_measure("zox.divider", [](zox_spec::MeasureProposal p) {
        return zox_geometry::Size{p.width.value_or(10), 1};
    });
    RNode horizontal = build(Divider());
    RNode vertical = build(Divider::vertical());
    EXPECT_EQ(measure(horizontal, {200.0, 50.0}), (zox_geometry::Size{200, 1}));
    EXPECT_EQ(measure(vertical, {200.0, 50.0}), (zox_geometry::Size{1, 50}));
    EXPECT_EQ(props<DividerProps>(vertical).vertical, true);
}

TEST_F(SmallLeaves, ASpacerPushesItsNeighboursToTheEnds) {
    toolkit().set_natural_size("zox.label", {50, 20});
    RNode row = BuildCx(root()).native(
        "zox.container", std::any(),
        std::make_shared<zox_core::layout::StackLayout>(0.0, true, zox_core::layout::CrossAlign::Start), {},
        false);
    RNode a = build(TestLeaf{"a"}, row);
    RNode gap = build(Spacer(), row);
    RNode b = build(TestLeaf{"b"}, row);
    layout();
    EXPECT_EQ(frame(a)->x, 0.0);
    // The row is 800 wide and b takes the last 50, so the spacer fills the 700 points between the
    // labels. Measured alone, below, it asks for no room.
    EXPECT_EQ(frame(b)->x, 750.0);
    EXPECT_EQ(measure(gap), (zox_geometry::Size{0, 0}));
}

} // namespace
} // namespace zox_pieces::test
