/*
 * Tests the rows, columns and scroll views on a toolkit double, with time moved by hand. One group
 * builds containers, runs a layout and compares node kinds and frames. The scroll tests send the
 * events a native view would report and check which bindings, handlers and toolkit calls follow.
 * Bindings work both ways, so several tests make sure that a value which came from the view is not
 * sent back to it. What the toolkit claims to support is set before a piece is built, since the
 * build picks the native or the composed path.
 */
#include "support.h"

#include "zox_pieces/containers/containers.h"

#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/tree/tree_functions.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using zox_core::ScrollTarget;
using zox_reactive::AnyBinding;
using zox_reactive::Signal;
using zox_spec::Cap;
using zox_spec::Event;
using zox_spec::ScrollPhase;
using zox_spec::Support;

class Containers : public TimedPiecesTest {
public:
    void SetUp() override {
        TimedPiecesTest::SetUp();
        // Every label measures 50 × 20, and the expected frames below are computed from that size.
        toolkit().set_natural_size("zox.label", {50, 20});
    }
    // A tall column in a vertical scroll view, laid out in the 800 x 600 window.
    RNode tall_scroll(Scroll scroll) {
        RNode node = build(std::move(scroll));
        layout();
        return node;
    }
    // 100 rows of 20 points without spacing are 2000 points high. In a 600 point window that
    // leaves 1400 points to scroll, so the offsets used by the tests are within reach.
    static Scroll over_tall_content() {
        std::vector<AnyPiece> rows;
        for (int i = 0; i < 100; ++i)
            rows.emplace_back(TestLeaf{"row"});
        return Scroll(Column(std::move(rows)).spacing(0.0));
    }
};

TEST_F(Containers, EachArrangementBuildsItsNodes) {
    RNode empty = build(Column(std::vector<AnyPiece>{}));
    EXPECT_EQ(kind(empty), "zox.container");
    EXPECT_TRUE(children(empty).empty());

    RNode line = build(row(TestLeaf{"a"}, TestLeaf{"b"}));
    EXPECT_EQ(kind(line), "zox.container");
    EXPECT_EQ(children(line).size(), 2u);

    // Only the Scroll arrangement adds a level: a horizontal scroll view with one container that
    // holds the items.
    RNode scrolling = build(row(TestLeaf{"a"}, TestLeaf{"b"}).arrangement(RowArrangement::Scroll));
    EXPECT_EQ(kind(scrolling), "zox.scroll");
    EXPECT_TRUE(props<zox_spec::ScrollProps>(scrolling).horizontal);
    std::vector<RNode> inside = children(scrolling);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(kind(inside[0]), "zox.container");
    EXPECT_EQ(children(inside[0]).size(), 2u);

    RNode with_absent = build(column(TestLeaf{"a"}, std::optional<TestLeaf>(), TestLeaf{"b"}).spacing(10.0));
    layout();
    std::vector<RNode> kids = children(with_absent);
    // The absent member still has a node, which is why the second label is child 2 and not child
    // 1.
    ASSERT_EQ(kids.size(), 3u);
    // The absent member takes neither space nor a gap.
    EXPECT_EQ(frame(kids[2])->y - frame(kids[0])->y, 30.0);
}

TEST_F(Containers, SpacingTokensAndWrappingLayOutAsTheyRead) {
    EXPECT_EQ(Column(std::vector<AnyPiece>{}).spacing(Space::Medium).spacing_points(), 12.0);
    EXPECT_EQ(Row(std::vector<AnyPiece>{}).spacing(Space::XLarge).spacing_points(), 24.0);

    std::vector<AnyPiece> items;
    for (int i = 0; i < 20; ++i)
        items.emplace_back(TestLeaf{"x"});
    RNode flow =
        build(Row(std::move(items)).arrangement(RowArrangement::Wrap).spacing(10.0).line_spacing(5.0));
    layout();
    std::vector<RNode> kids = children(flow);
    ASSERT_EQ(kids.size(), 20u);
    // 800 points hold thirteen 50-point items with 10-point gaps; the fourteenth starts the next line.
    EXPECT_EQ(frame(kids[12])->y, frame(kids[0])->y);
    // Thirteen items need 13 × 50 + 12 × 10 = 770 points and a fourteenth would need 830. The next
    // line begins one item height and one line spacing lower: 20 + 5 = 25.
    EXPECT_EQ(frame(kids[13])->y - frame(kids[0])->y, 25.0);
    EXPECT_EQ(frame(kids[13])->x, frame(kids[0])->x);
}

TEST_F(Containers, APhaseReportedTwiceChangesTheBindingOnce) {
    Signal<ScrollPhase> phase(ScrollPhase::Idle);
    int writes = 0;
    // The watch counts changes only; reading the first value, Idle, does not raise writes.
    scope_.enter([&] {
        return zox_reactive::watch([phase] { return phase.get(); }, [&](const ScrollPhase &) { ++writes; });
    });
    RNode node = build(Scroll(TestLeaf{"a"}).phase(AnyBinding<ScrollPhase>(phase)));
    EXPECT_TRUE(props<zox_spec::ScrollProps>(node).report_phases);
    send(node, Event::ScrollPhase{ScrollPhase::Scrolling});
    // Flushing after each event keeps the two reports apart. With a single flush at the end, two
    // writes could be seen as one and the count would prove nothing.
    flush();
    send(node, Event::ScrollPhase{ScrollPhase::Scrolling});
    flush();
    EXPECT_EQ(phase.get_untracked(), ScrollPhase::Scrolling);
    EXPECT_EQ(writes, 1);
    send(node, Event::ScrollPhase{ScrollPhase::Momentum});
    flush();
    EXPECT_EQ(writes, 2);
}

TEST_F(Containers, ComposedKeyboardDismissalUnfocusesWhenDraggingStarts) {
    // Composed means the toolkit does not dismiss the keyboard itself, so the native property
    // stays off and the piece takes the focus away when a Scrolling phase arrives.
    toolkit().answers().capabilities[Cap::ScrollKeyboardDismiss] = Support::Composed;
    RNode field = build(TestLeaf{"field"});
    with_tree([&](TreeOps &t) {
        t.set_focusable(field, true);
        t.focus_node(field, true);
    });
    send(field, Event::Focus{true});
    ASSERT_EQ(zox_core::focused_node(), field);
    RNode node = build(Scroll(TestLeaf{"a"}).dismiss_keyboard_on_drag());
    EXPECT_FALSE(props<zox_spec::ScrollProps>(node).dismiss_keyboard);
    // Momentum is movement after the finger has left, not a drag, so the field keeps its focus.
    send(node, Event::ScrollPhase{ScrollPhase::Momentum});
    EXPECT_TRUE(record(field).focused);
    send(node, Event::ScrollPhase{ScrollPhase::Scrolling});
    EXPECT_FALSE(record(field).focused);

    toolkit().answers().capabilities[Cap::ScrollKeyboardDismiss] = Support::Native;
    RNode native = build(Scroll(TestLeaf{"a"}).dismiss_keyboard_on_drag());
    EXPECT_TRUE(props<zox_spec::ScrollProps>(native).dismiss_keyboard);
}

TEST_F(Containers, ScrollingEnds150MsAfterTheLastReportWithoutPhases) {
    // Without phases the piece has only offset reports to go by, and the end of scrolling has to
    // be inferred from silence.
    toolkit().answers().capabilities[Cap::ScrollPhases] = Support::Unsupported;
    std::vector<bool> told;
    RNode node = build(Scroll(TestLeaf{"a"}).on_scrolling([&](bool on) { told.push_back(on); }));
    EXPECT_FALSE(props<zox_spec::ScrollProps>(node).report_phases);
    send(node, Event::Scrolled{{0, 10}});
    advance(100);
    send(node, Event::Scrolled{{0, 20}});
    advance(100);
    EXPECT_EQ(told, std::vector<bool>{true}); // still scrolling: the second report restarted the timer
    // The reports came at 0 and 100 ms, so the end is due at 250 ms. The clock stood at 200, and
    // these 50 ms reach it exactly.
    advance(50);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    send(node, Event::Scrolled{{0, 30}});
    advance(150);
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
}

TEST_F(Containers, ReportedPhasesTellTheHandlerWhenScrollingStartsAndEnds) {
    toolkit().answers().capabilities[Cap::ScrollPhases] = Support::Native;
    std::vector<bool> told;
    RNode node = build(Scroll(TestLeaf{"a"}).on_scrolling([&](bool on) { told.push_back(on); }));
    EXPECT_TRUE(props<zox_spec::ScrollProps>(node).report_phases);
    send(node, Event::ScrollPhase{ScrollPhase::Scrolling});
    send(node, Event::ScrollPhase{ScrollPhase::Momentum});
    // An offset report inside a phase starts no end timer. The long wait after Idle would show a
    // second false if one were still running.
    send(node, Event::Scrolled{{0, 30}});
    send(node, Event::ScrollPhase{ScrollPhase::Idle});
    advance(500);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(Containers, OffsetsOutsideAReportedPhaseEndScrollingByTheTimer) {
    toolkit().answers().capabilities[Cap::ScrollPhases] = Support::Native;
    std::vector<bool> told;
    RNode node = build(Scroll(TestLeaf{"a"}).on_scrolling([&](bool on) { told.push_back(on); }));
    // A scroll bar or a programmatic scroll: offsets without a phase.
    send(node, Event::Scrolled{{0, 10}});
    advance(100);
    send(node, Event::Scrolled{{0, 20}});
    advance(100);
    EXPECT_EQ(told, std::vector<bool>{true});
    advance(50);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // A wheel gesture taking over a timed scroll: told once each way, at the phases.
    send(node, Event::Scrolled{{0, 30}});
    // The handler was already told true by the offset report, so the phase does not repeat it. It
    // also takes the running timer out of play: both waits of 300 ms are longer than the 150 ms
    // limit, yet no false arrives before Idle.
    send(node, Event::ScrollPhase{ScrollPhase::Scrolling});
    advance(300);
    send(node, Event::Scrolled{{0, 40}});
    advance(300);
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
    send(node, Event::ScrollPhase{ScrollPhase::Idle});
    advance(500);
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
}

TEST_F(Containers, TheViewsOwnOffsetIsNotSentBackButAnApplicationWriteScrolls) {
    Signal<double> offset(0.0);
    RNode node = tall_scroll(over_tall_content().offset(AnyBinding<double>(offset)));
    // Drops the calls made while building and laying out, so that the counts below start at zero.
    toolkit().clear_calls();
    for (double y : {10.0, 25.5, 40.0}) {
        send(node, Event::Scrolled{{0, y}});
        flush();
    }
    EXPECT_EQ(offset.get_untracked(), 40.0);
    EXPECT_EQ(toolkit().count("scroll_to"), 0u);
    // A report within 1e-6 of the held value writes nothing.
    send(node, Event::Scrolled{{0, 40.0 + 1e-7}});
    flush();
    EXPECT_EQ(offset.get_untracked(), 40.0);

    offset.set(300.0);
    flush();
    // 300 differs from the offset the view last reported, which marks it as the application's own
    // write, and it is sent exactly once.
    EXPECT_EQ(toolkit().count("scroll_to"), 1u);
    EXPECT_EQ(record(node).scrolled_to->y, 300.0);
}

TEST_F(Containers, TheMagnificationZoomsWithinItsRangeAndTheViewsOwnIsNotSentBack) {
    Signal<double> magnification(1.0);
    RNode node =
        tall_scroll(over_tall_content().zoom(0.5, 3.0).magnification(AnyBinding<double>(magnification)));
    // The limits go to the view as a property, while the values written by the application are
    // also clamped before they are sent.
    EXPECT_EQ(props<zox_spec::ScrollProps>(node).zoom, (zox_spec::ZoomLimits{0.5, 3.0}));
    // Collects every magnification patched so far, oldest first. The sent list of each case is
    // therefore the whole history and grows only when that case sends something. The starting
    // value 1.0 is not among them, as it needed no patch.
    auto zooms = [&] {
        std::vector<double> out;
        for (const auto &p : record(node).patches)
            if (const auto *z = std::any_cast<zox_spec::ScrollPatch>(&p.patch))
                out.push_back(z->magnification);
        return out;
    };
    struct Case {
        std::optional<double> reported; // from the view, else an application write
        double write;
        double held;
        std::vector<double> sent;
    };
    // The signal keeps what was written and only the patch is clamped to 0.5 to 3.0: writing 5.0
    // holds 5.0 but sends 3.0, and 0.1 sends 0.5. Reported values such as 1.5 change the signal
    // and add no patch. The cases build on each other, so their order matters.
    for (Case c : {Case{std::nullopt, 2.0, 2.0, {2.0}}, Case{1.5, 0, 1.5, {2.0}}, Case{1.5, 0, 1.5, {2.0}},
                   Case{std::nullopt, 5.0, 5.0, {2.0, 3.0}}, Case{std::nullopt, 0.1, 0.1, {2.0, 3.0, 0.5}},
                   Case{2.5, 0, 2.5, {2.0, 3.0, 0.5}},
                   // the report was matched once; a later write of the same value is the application's
                   Case{std::nullopt, 2.5, 2.5, {2.0, 3.0, 0.5, 2.5}},
                   Case{std::nullopt, 1.0, 1.0, {2.0, 3.0, 0.5, 2.5, 1.0}}}) {
        if (c.reported)
            send(node, Event::Zoomed{*c.reported});
        else
            magnification.set(c.write);
        flush();
        EXPECT_EQ(magnification.get_untracked(), c.held);
        EXPECT_EQ(zooms(), c.sent) << (c.reported ? *c.reported : c.write);
    }
}

TEST_F(Containers, ATargetIsScrolledToOnTheNextTurn) {
    Signal<std::optional<ScrollTarget>> target(std::nullopt);
    RNode node = tall_scroll(over_tall_content().target(target));
    toolkit().clear_calls();
    target.set(ScrollTarget{ScrollTarget::Bottom{}});
    flush();
    // The flush only schedules the scroll. The scheduled task runs when the clock is advanced,
    // even by 0 ms.
    EXPECT_EQ(toolkit().count("scroll_to"), 0u);
    advance(0);
    EXPECT_EQ(toolkit().count("scroll_to"), 1u);
    EXPECT_TRUE(record(node).scrolled_to.has_value());
    // Emptying the signal is what makes a repeated request work: the same target is then a change
    // from nothing and triggers the reaction again.
    flush();
    EXPECT_FALSE(target.get_untracked().has_value()); // emptied once scrolled to
    // The same target asked for again scrolls again.
    target.set(ScrollTarget{ScrollTarget::Bottom{}});
    flush();
    advance(0);
    EXPECT_EQ(toolkit().count("scroll_to"), 2u);
}

TEST_F(Containers, ScrollHandlersEndWithTheirScope) {
    toolkit().answers().capabilities[Cap::ScrollPhases] = Support::Unsupported;
    Signal<double> offset(0.0);
    std::vector<bool> told;
    RNode node =
        tall_scroll(over_tall_content().offset(AnyBinding<double>(offset)).on_scrolling([&](bool on) {
            told.push_back(on);
        }));
    send(node, Event::Scrolled{{0, 10}});
    // Disposed while the 150 ms timer is pending, so a timer that survived would add a false
    // during the wait.
    scope_.dispose();
    advance(500);
    EXPECT_EQ(told, std::vector<bool>{true}); // the end timer was aborted with the scope
    // Puts a live scope back in the fixture, as the old one was disposed in the middle of the
    // test.
    scope_ = zox_reactive::Scope::child();
}

} // namespace
} // namespace zox_pieces::test
