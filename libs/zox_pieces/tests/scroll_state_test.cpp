/*
 * Exercises remembered scroll positions: a ScrollState told about movements or row reports, and
 * scroll views that write to it and are brought back from it. The plain tests drive the state
 * directly, while the Remembering tests build a scroll view, lay it out and call advance(0) before
 * they look at the outcome. The state is created in scope_ and not in the view's own scope,
 * because it has to outlive a view that is disposed and built again.
 */
#include "support.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/scroll_state/scroll_state.h"

#include "zox_core/layout/scroll_layout.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"

#include "zox_process/core/panic.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using zox_spec::Event;

// Gives labels a natural size of 50 by 20, so that expected offsets follow from item counts: 100
// rows make a column 2000 points tall, and 40 items make a row 2000 points wide.
class Remembering : public TimedPiecesTest {
public:
    void SetUp() override {
        TimedPiecesTest::SetUp();
        toolkit().set_natural_size("zox.label", {50, 20});
    }
    // Rows 20 points tall with element ids, the `extra` ones first.
    static Scroll rows(ScrollState state, int extra, int count = 100) {
        std::vector<AnyPiece> list;
        // Inserted rows are named n0, n1 and so on and never take an r id, so an existing row
        // keeps its id when others come in above it. With a spacing of 0, row r0 starts at 20 *
        // extra points.
        for (int i = 0; i < extra; ++i)
            list.emplace_back(decorate(TestLeaf{"new"}).id("n" + std::to_string(i)));
        for (int i = 0; i < count; ++i)
            list.emplace_back(decorate(TestLeaf{"row"}).id("r" + std::to_string(i)));
        return Scroll(Column(std::move(list)).spacing(0.0)).remember(std::move(state));
    }
};

TEST(ScrollStates, TheEdgesFollowTheMovement) {
    // No fixture owns a scope here, so the test makes one, creates its states inside it and
    // disposes it at the end.
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    scope.enter([] {
        struct Case {
            double max;
            double y;
            bool at_start;
            bool at_end;
        };
        for (Case c : {Case{100, 0.4, true, false}, Case{100, 99.6, false, true}, Case{100, 50, false, false},
                       Case{0, 0, true, true}, Case{0, 30, true, true}, Case{100, -5, true, false}}) {
            ScrollState state;
            // The edges have a tolerance: with a maximum of 100, an offset of 0.4 still counts as
            // the start and 99.6 as the end. With a maximum of 0 both edges hold, even for a
            // reported offset of 30, and -5 counts as the start.
            state.moved({c.max, false, false}, true, 0, c.y);
            EXPECT_EQ(state.at_start(), c.at_start) << c.max << " " << c.y;
            EXPECT_EQ(state.at_end(), c.at_end) << c.max << " " << c.y;
        }
        // The clamp's own misuse stays an error.
        ScrollState state;
        EXPECT_THROW(state.moved({-1, false, false}, true, 0, 0), zox_process::Panic);
        // Content of 200 in a viewport of 300 gives 0 and not -100, so the result can be passed on
        // to moved, which panics on a negative maximum. Content of 500 gives 500 - 300 = 200.
        EXPECT_EQ(max_offset({{100, 300}, {100, 200}}, false), 0.0);
        EXPECT_EQ(max_offset({{100, 300}, {100, 500}}, false), 200.0);
    });
    scope.dispose();
}

TEST(ScrollStates, OnlyTheUsersMovementsSetTheDirection) {
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    scope.enter([] {
        ScrollState state;
        state.moved({500, false, false}, true, 0, 100); // the first position: no direction yet
        EXPECT_FALSE(state.backward());
        state.moved({500, false, false}, true, 0, 50);
        EXPECT_TRUE(state.backward());
        // The false marks a movement that is not the user's. Going from 50 to 200 would otherwise
        // turn the direction forward, so the state must still say backward here.
        state.moved({500, false, false}, false, 0, 200);
        EXPECT_TRUE(state.backward());
        state.moved({500, false, false}, true, 0, 300);
        EXPECT_FALSE(state.backward());
        // Right to left: a growing x goes back towards the start.
        ScrollState rtl;
        rtl.moved({400, true, true}, true, 100, 0);
        rtl.moved({400, true, true}, true, 150, 0);
        EXPECT_TRUE(rtl.backward());
        // The offset keeps the x that was reported, without mirroring it; only the meaning of the
        // direction changes from right to left.
        EXPECT_EQ(rtl.offset(), (zox_geometry::Point{150, 0}));
    });
    scope.dispose();
}

TEST_F(Remembering, AScrollEventOnShortContentHasNoNegativeMaximum) {
    ScrollState state = scope_.enter([] { return ScrollState(); });
    RNode node = build(rows(state, 0, 3));
    layout();
    advance(0);
    // Three rows are 60 points tall, too short to scroll in this viewport, so the reported 12 is
    // held to 0 and both edges count as reached.
    send(node, Event::Scrolled{{0, 12}});
    EXPECT_TRUE(state.at_start());
    EXPECT_TRUE(state.at_end());
    EXPECT_EQ(state.offset(), (zox_geometry::Point{0, 0}));
}

TEST_F(Remembering, ARestoreBeforeExtentsDoesNothing) {
    ScrollState state = scope_.enter([] { return ScrollState(); });
    std::shared_ptr<RememberScroll> remember;
    // The piece hands its RememberScroll out to the test, which can then call restore itself
    // before any layout has run.
    RNode node = build(zox_core::PieceFn([&](BuildCx cx) {
        remember = RememberScroll::make(
            state, std::make_shared<zox_core::layout::ScrollLayout>(zox_geometry::Insets{}, false), false);
        RNode n = cx.native("zox.scroll", zox_spec::ScrollProps{}, remember, {}, false);
        remember->install(n);
        return n;
    }));
    // There is a remembered y of 80 to go back to, so the refusal below comes from the missing
    // extents and not from an empty location.
    state.location().set(Location{true, 0, 80, std::nullopt, {}});
    toolkit().clear_calls();
    EXPECT_FALSE(remember->restore());
    EXPECT_EQ(toolkit().count("scroll_to"), 0u);
    (void)node;
}

TEST_F(Remembering, ARebuiltViewKeepsTheSameRowInViewWhenRowsWereInsertedAbove) {
    ScrollState state = scope_.enter([] { return ScrollState(); });
    // The view lives in a child scope of its own, so that disposing it ends the view and leaves
    // the state in scope_ alone.
    zox_reactive::Scope first = scope_.enter([] { return zox_reactive::Scope::child(); });
    RNode view = first.enter([&] { return zox_core::build_piece(rows(state, 0), BuildCx(root())); });
    layout();
    toolkit().clear_calls();
    advance(0); // nothing remembered: the view stays at its start
    EXPECT_EQ(toolkit().count("scroll_to"), 0u);
    // With 25 rows of 20 points above it, r25 is the top row at 500. The rebuilt view goes by that
    // row and not by the number 500, which is why it ends up at a different offset.
    send(view, Event::Scrolled{{0, 500}});
    EXPECT_EQ(state.offset().y, 500.0);
    first.dispose();
    with_tree([&](TreeOps &t) {
        // Disposing the scope may already have taken the node out of the tree, so it is removed
        // only where it still exists.
        if (t.node_exists(view))
            t.remove_subtree(view);
    });

    RNode again = build(rows(state, 2));
    layout();
    advance(0);
    ASSERT_TRUE(record(again).scrolled_to.has_value());
    EXPECT_EQ(record(again).scrolled_to->y, 540.0); // two 20-point rows above row 25
    EXPECT_EQ(state.offset().y, 540.0);
}

TEST_F(Remembering, ARemovedViewIsNotRestored) {
    ScrollState state = scope_.enter([] { return ScrollState(); });
    state.location().set(Location{true, 0, 80, std::nullopt, {}});
    zox_reactive::Scope first = scope_.enter([] { return zox_reactive::Scope::child(); });
    first.enter([&] { return zox_core::build_piece(rows(state, 0), BuildCx(root())); });
    layout();
    // The order matters: the view goes away after its layout but before advance(0), so a restore
    // that is still waiting must find its view gone and send no scroll_to, although a y of 80 is
    // remembered.
    first.dispose();
    toolkit().clear_calls();
    advance(0);
    EXPECT_EQ(toolkit().count("scroll_to"), 0u);
}

TEST_F(Remembering, ARightToLeftRowWithNothingRememberedStartsAtItsFarEnd) {
    ScrollState state = scope_.enter([] { return ScrollState(); });
    std::vector<AnyPiece> items;
    for (int i = 0; i < 40; ++i)
        items.emplace_back(TestLeaf{"item"});
    RNode node = build(Scroll(Row(std::move(items)).spacing(0.0)).horizontal().remember(state));
    // From right to left the reading start lies at the largest offset, here 2000 - 800 = 1200. An
    // untouched view must therefore be moved there, and that place counts as at_start although x
    // is not 0.
    with_tree([&](TreeOps &t) { t.set_node_direction(node, zox_core::Direction::RightToLeft); });
    layout();
    advance(0);
    ASSERT_TRUE(record(node).scrolled_to.has_value());
    EXPECT_EQ(record(node).scrolled_to->x, 2000.0 - 800.0);
    EXPECT_TRUE(state.at_start());
}

TEST(RememberedRows, HeldReportsThenLiveOnes) {
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    scope.enter([] {
        ScrollState state;
        RememberRows rows(state);
        for (std::size_t i = 0; i < 3; ++i)
            rows.report(7, 5, false, 10); // held
        EXPECT_FALSE(state.restore_row().has_value());
        rows.report(1, 0, false, 0); // a top report while one is held: ignored
        // The ignored report leaves the value at 3. The next report, which differs from the held
        // ones, takes it to 4, and from then on restore_row answers what was reported.
        EXPECT_EQ(rows.report_state(), 3);
        rows.report(9, 12, true, 0.2);
        EXPECT_EQ(rows.report_state(), 4);
        EXPECT_EQ(state.restore_row(), (FirstRow{9, 12}));
        EXPECT_TRUE(state.at_end());
        EXPECT_FALSE(state.at_start());
        // Both leading values fall, from 9 and 12 to 8 and 4, and that reads as a move backward.
        rows.report(8, 4, false, 0);
        EXPECT_TRUE(state.backward());
        // The flag is true as it was with 0.2, but a last value of 4 is too large to count as the
        // end. The second value of 0 makes this the start, although the first one is 3.
        rows.report(3, 0, true, 4);
        EXPECT_TRUE(state.at_start());
        EXPECT_FALSE(state.at_end());
    });
    scope.dispose();
}

} // namespace
} // namespace zox_pieces::test
