// The divider's rules: placement at a fraction, reports of a user's drag, and
// the minimum pane size.
#include "zox_toolkit_appkit/split/split_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zox_toolkit_appkit::split {
namespace {

TEST(SplitRules, FractionsOutsideTheRangePlaceAtAnEnd) {
    struct Case {
        double fraction, usable, position;
    } cases[] = {{1.5, 400, 400}, {-1, 400, 0}, {0.5, 400, 200}, {0.25, 0, -1}, {NAN, 300, 0}};
    for (const Case &c : cases) {
        std::optional<double> at = placement(c.usable, c.fraction);
        if (c.position < 0)
            EXPECT_FALSE(at) << c.fraction;
        else
            EXPECT_EQ(at, c.position) << c.fraction;
    }
    EXPECT_EQ(usable(401, 1), 400);
    EXPECT_EQ(usable(0.5, 1), 0);
}

TEST(SplitRules, TheDividerStopsTheMinimumFromEitherEnd) {
    struct Case {
        double proposed, position;
    } cases[] = {{0, 80}, {40, 80}, {200, 200}, {319, 319}, {380, 319}, {401, 319}};
    // 400 long with a 1-point divider: the second pane needs 80 after it.
    for (const Case &c : cases)
        EXPECT_EQ(constrain(c.proposed, 400, 1, kDefaultMinimum), c.position) << c.proposed;
    // Too short for two minimums: the divider pins at the far limit, never below 0.
    EXPECT_EQ(constrain(50, 100, 1, 80), 19);
    EXPECT_EQ(constrain(50, 60, 1, 80), 0);
}

TEST(SplitRules, OnlyTheUsersMovesBeyondTheStepReport) {
    Divider d;
    d.fraction = 0.5;
    // No room yet: nothing, and the first placement still waits.
    EXPECT_FALSE(d.resized(0, 0).place);
    EXPECT_FALSE(d.placed);
    // First room: the backend places, reporting nothing.
    Divider::Step first = d.resized(400, 10);
    EXPECT_EQ(first.place, 200);
    EXPECT_FALSE(first.report);
    // The backend's own move reports nothing.
    d.placing = true;
    EXPECT_FALSE(d.resized(400, 300).report);
    d.placing = false;
    // Less than 1e-4 of the extent: nothing; more: the new fraction.
    EXPECT_FALSE(d.resized(400, 200.03).report);
    EXPECT_EQ(d.resized(400, 300).report, 0.75);
    EXPECT_EQ(d.fraction, 0.75);
    EXPECT_FALSE(d.resized(400, 300).report);
}

} // namespace
} // namespace zox_toolkit_appkit::split
