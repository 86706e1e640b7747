/*
 * Sends raw input events through the test toolkit and checks which events a node's handler then
 * hears, and when. Between the two sits the gesture state of the node, which may hold an event
 * back, drop it, or add one of its own from a timer. Time moves when a test advances the platform,
 * so deadlines can be hit to the millisecond. Velocity, the borrowing of node state and the
 * pointer signal are tested by calling the gesture functions directly.
 */
#include "tree_support.h"

#include "zox_core/events/event_pump.h"
#include "zox_core/gesture/gesture.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/virtual_frame_time.h"

#include "zox_process/core/panic.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zox_core {
namespace {

using namespace test;
using zox_geometry::Point;
using zox_spec::Event;
using zox_spec::GestureKind;
using zox_spec::GesturePhase;

// Gesture routing over the test platform's virtual clock, which is both the
// frame time base and the clock of the executor's timers.
class Recognizers : public testing::TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        platform().run_due();
        clock_.emplace(platform());
    }
    // Undoes SetUp from the inside out: the frame clock goes first, then the tasks, then timers
    // still queued are played out, and the tree is taken down last.
    void TearDown() override {
        clock_.reset();
        present::shutdown_tasks();
        present::resume_tasks_after_remount();
        platform().advance(1'000'000);
        TreeTest::TearDown();
    }
    testing::RecordingPlatform &platform() { return testing::test_platform(); }

    // Records "<ms> <kind> <x>,<y>" of every event the node hears.
    RNode heard_node(RNode parent) {
        RNode n = label(parent);
        // The handler writes into the fixture's log, which the nodes of every table row share, so
        // tests clear it before the part they measure.
        BuildCx(n).on(n, [this](const Event &e) { heard.push_back(describe(e)); });
        return n;
    }
    // Coordinates are cut to whole numbers, and a drag shows its translation where the others show
    // a position. The phase is printed as its number: Began is 0, Changed 1 and Ended 2, so a
    // change to 5,1 at time 0 reads "0 drag1 5,1".
    std::string describe(const Event &e) {
        std::string at = std::to_string(platform().now_ms()) + " ";
        auto pt = [](Point p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); };
        if (const auto *t = e.get_if<Event::TapAt>())
            return at + "tap " + pt(t->at);
        if (const auto *t = e.get_if<Event::DoubleTap>())
            return at + "double " + pt(t->at);
        if (const auto *t = e.get_if<Event::LongPress>())
            return at + "long " + pt(t->at);
        if (const auto *t = e.get_if<Event::Press>())
            return at + (t->down ? "down " : "up ") + pt(t->at);
        if (const auto *t = e.get_if<Event::Drag>())
            return at + "drag" + std::to_string(int(t->phase)) + " " + pt(t->translation);
        if (e.is<Event::Touches>())
            return at + "touches";
        return at + "other";
    }
    void send(RNode n, Event e) { toolkit().send(n.node_id(), std::move(e)); }
    // Each drag starts at 100,100, and the position sent is that point plus the translation. A
    // long press is later expected at 100,100, the start, even if the finger has moved a little.
    void drag(RNode n, GesturePhase phase, Point d) {
        send(n, Event::Drag{{100 + d.x, 100 + d.y}, d, phase});
    }

    std::vector<std::string> heard;
    std::optional<testing::VirtualFrameTime> clock_;
};

using Log = std::vector<std::string>;

TEST_F(Recognizers, DoubleTapTimings) {
    struct Case {
        std::uint64_t gap_ms;
        double dx;
        Log at_second; // heard once the second tap arrived
        Log at_end;    // heard after another 300 ms
    };
    // Row one: 250 ms and 30 points apart make a double tap at the second position. Row two: at
    // 350 ms the 300 ms wait is over, so the first tap came out at 300 and the second waits until
    // 350 + 300 = 650. Row three: 50 points is too far, so the second tap releases the first at
    // once, at 250, and then waits itself until 550.
    const Case cases[] = {
        {250, 30, {"250 double 30,0"}, {"250 double 30,0"}},
        {350, 10, {"300 tap 0,0"}, {"300 tap 0,0", "650 tap 10,0"}},
        {250, 50, {"250 tap 0,0"}, {"250 tap 0,0", "550 tap 50,0"}},
    };
    for (const Case &c : cases) {
        RNode n = heard_node(root());
        gesture::note_enabled(n.node_id(), GestureKind::Tap, false);
        gesture::note_enabled(n.node_id(), GestureKind::DoubleTap, true);
        heard.clear();
        std::uint64_t start = platform().now_ms();
        send(n, Event::TapAt{{0, 0}});
        // A single tap cannot be reported yet, since a second one may still turn it into a double
        // tap.
        EXPECT_TRUE(heard.empty());
        platform().advance(c.gap_ms);
        send(n, Event::TapAt{{c.dx, 0}});
        // The rows are written as if each began at time 0, but the clock runs on from row to row.
        // stoull reads up to the space, so with a start of 1000 "250 double 30,0" becomes "1250
        // double 30,0".
        auto rebase = [&](Log log) {
            for (std::string &line : log)
                line = std::to_string(std::stoull(line) + start) + line.substr(line.find(' '));
            return log;
        };
        EXPECT_EQ(heard, rebase(c.at_second)) << c.gap_ms << " ms, " << c.dx << " points";
        // Long enough for a wait begun by the second tap to run out as well.
        platform().advance(300);
        EXPECT_EQ(heard, rebase(c.at_end)) << c.gap_ms << " ms, " << c.dx << " points";
    }
}

TEST_F(Recognizers, AxisLockedDrags) {
    struct Case {
        Point second;
        Log heard;
    };
    const Case cases[] = {
        // The held-back first event comes as Began, then the change.
        {{5, 1}, {"0 drag0 2,0", "0 drag1 5,1", "0 drag2 5,1"}},
        // Rejected for the whole drag, its end included.
        {{1, 5}, {}},
    };
    for (const Case &c : cases) {
        RNode n = heard_node(root());
        gesture::set_axis(n.node_id(), gesture::Axis::Horizontal);
        heard.clear();
        // Under 3 points the axis is undecided and the drag held back.
        drag(n, GesturePhase::Began, {2, 0});
        EXPECT_TRUE(heard.empty());
        // At 1,1 the drag is still under 3 points. This step is swallowed: when the axis is
        // decided, the replayed Began carries 2,0 and the next change is 5,1.
        drag(n, GesturePhase::Changed, {1, 1});
        drag(n, GesturePhase::Changed, c.second);
        drag(n, GesturePhase::Ended, c.second);
        Log expected;
        // Swaps the leading 0 for the present time. This relies on one-digit times in the table
        // and on the clock standing still during the row.
        for (std::string line : c.heard)
            expected.push_back(std::to_string(platform().now_ms()) + line.substr(1));
        EXPECT_EQ(heard, expected);
    }
}

TEST_F(Recognizers, EmulatedLongPress) {
    struct Case {
        Point began;
        std::optional<Point> changed; // before the 500 ms are up
        bool fires;
    };
    const Case cases[] = {
        {{2, 1}, std::nullopt, true},
        {{2, 1}, Point{6, 0}, true},   // within 10 points
        {{2, 1}, Point{11, 0}, false}, // moved too far
        {{6, 0}, std::nullopt, false}, // began more than 5 points out: nothing armed
    };
    for (const Case &c : cases) {
        RNode n = heard_node(root());
        gesture::note_enabled(n.node_id(), GestureKind::LongPress, true);
        // Tap and drag are enabled as well, so drags may be in the log too. That is why the check
        // below counts one exact line instead of comparing the whole log.
        gesture::note_enabled(n.node_id(), GestureKind::Tap, false);
        gesture::note_enabled(n.node_id(), GestureKind::Drag, false);
        heard.clear();
        std::uint64_t start = platform().now_ms();
        drag(n, GesturePhase::Began, c.began);
        if (c.changed)
            drag(n, GesturePhase::Changed, *c.changed);
        // No time has passed since Began, so this lands exactly on the 500 ms deadline.
        platform().advance(500);
        std::string fired = std::to_string(start + 500) + " long 100,100";
        EXPECT_EQ(std::count(heard.begin(), heard.end(), fired), c.fires ? 1 : 0);
        drag(n, GesturePhase::Ended, c.changed.value_or(c.began));
        heard.clear();
        // The tap after a long press is swallowed even when it comes 200 ms after the release.
        platform().advance(200);
        send(n, Event::TapAt{{1, 1}});
        EXPECT_EQ(heard.size(), c.fires ? 0u : 1u) << "the tap closing a long press is swallowed once";
        // The swallowing is used up by now, so this tap is heard in both cases: 0 + 1 after a long
        // press, 1 + 1 otherwise.
        send(n, Event::TapAt{{1, 1}});
        EXPECT_EQ(heard.size(), c.fires ? 1u : 2u);
    }
}

TEST_F(Recognizers, PressesReleasesAndDisabling) {
    RNode box = container(root());
    RNode n = heard_node(box);
    send(n, Event::Press{{3, 4}, false});
    EXPECT_TRUE(heard.empty()) << "a release with no press in progress emits nothing";

    send(n, Event::Press{{3, 4}, true});
    ASSERT_EQ(heard.size(), 1u);
    heard.clear();
    // Disabling in the middle of a press makes the node hear a release at 3,4, where the press
    // began, so that it is not left held down.
    gesture::set_subtree_enabled(box, false);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].substr(heard[0].find(' ')), " up 3,4");
    // The real release comes too late: the press is already closed and the node disabled.
    send(n, Event::Press{{9, 9}, false});
    send(n, Event::TapAt{{9, 9}});
    EXPECT_EQ(heard.size(), 1u) << "nothing more reaches the disabled node";
    gesture::set_subtree_enabled(box, true);
}

TEST_F(Recognizers, ATapOnANodeWithoutStateGoesUnchanged) {
    RNode outer = heard_node(root());
    RNode inner = label(outer);
    // This gives outer gesture state. Inner merely listens and has none.
    with_tree([&](TreeOps &t) { t.enable_gesture(outer, GestureKind::Tap); });
    std::vector<Point> got;
    BuildCx(inner).on(inner, [&](const Event &e) {
        if (const auto *t = e.get_if<Event::TapAt>())
            got.push_back(t->at);
    });
    heard.clear();
    send(inner, Event::TapAt{{7, 8}});
    // Without state at the target the tap is neither recognised nor passed on.
    EXPECT_EQ(got, (std::vector<Point>{{7, 8}}));
    EXPECT_TRUE(heard.empty());
}

TEST_F(Recognizers, TimersOfForgottenNodesAndStaleTokensEndQuietly) {
    RNode n = heard_node(root());
    gesture::note_enabled(n.node_id(), GestureKind::LongPress, true);
    drag(n, GesturePhase::Began, {1, 0});
    // Drops the state while the timer armed by Began is still running; 600 ms later that timer
    // finds no node state.
    gesture::forget(n);
    heard.clear();
    platform().advance(600);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(gesture::has_state(n)) << "the timer creates no entry";

    // Counting from here, the first press is due at 500 ms but ends at 300, where a second begins
    // that is due at 800. At 500 the first timer holds an old token and does nothing; at 800 the
    // second fires, which gives the one event.
    gesture::note_enabled(n.node_id(), GestureKind::LongPress, true);
    drag(n, GesturePhase::Began, {1, 0});
    platform().advance(300);
    drag(n, GesturePhase::Ended, {1, 0});
    drag(n, GesturePhase::Began, {1, 0}); // a newer press replaces the token
    heard.clear();
    platform().advance(200); // the first timer is due: stale
    EXPECT_TRUE(heard.empty());
    platform().advance(300);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(Recognizers, ReenteringTheNodeStateStops) {
    RNode n = label(root());
    try {
        // The state is borrowed for the whole callback, so asking for the same node's state again
        // inside it panics instead of handing out a second reference.
        gesture::with_state(
            n, [&](gesture::NodeState &) { gesture::with_state(n, [](gesture::NodeState &) {}); });
        FAIL() << "no stop";
    } catch (const zox_process::Panic &p) {
        EXPECT_STREQ(p.what(), "already borrowed");
    }
}

TEST(VelocityTracker, Windows) {
    struct Case {
        std::vector<std::pair<double, Point>> samples;
        double now;
        Point velocity;
    };
    // In the first row 10 points in 0.5 ms would give an absurd speed, so the answer is zero. The
    // third row uses its last two samples: 10 points in 0.05 s is 200 on both axes. In the last
    // row the newest sample is 0.45 s old.
    const Case cases[] = {
        {{{1.0, {0, 0}}, {1.0005, {10, 0}}}, 1.0005, {0, 0}}, // under the 1 ms floor
        {{{1.0, {5, 5}}}, 1.0, {0, 0}},
        // The sample at 0 stays, but only 0.15 and 0.2 are within 0.1 s.
        {{{0, {0, 0}}, {0.05, {100, 0}}, {0.15, {110, 0}}, {0.2, {120, 10}}}, 0.2, {200, 200}},
        {{{0, {0, 0}}, {0.05, {10, 0}}}, 0.5, {0, 0}}, // nothing recent
    };
    for (const Case &c : cases) {
        gesture::VelocityTracker t;
        for (auto [time, p] : c.samples)
            t.push(time, p);
        Point v = t.velocity(c.now);
        EXPECT_NEAR(v.x, c.velocity.x, 1e-6);
        EXPECT_NEAR(v.y, c.velocity.y, 1e-6);
    }
    // Samples are kept for 0.2 s behind the newest, that limit included. At 0.2 the one at 0 still
    // counts, making 4; at 0.2001 it drops out as the new one enters, so the size stays 4.
    gesture::VelocityTracker t;
    for (double time : {0.0, 0.05, 0.15, 0.2})
        t.push(time, {});
    EXPECT_EQ(t.size(), 4u);
    t.push(0.2001, {});
    EXPECT_EQ(t.size(), 4u) << "0.2001 - 0 is above 0.2";
}

TEST_F(Recognizers, FlingCountsOnlyForAnEndingSample) {
    struct Case {
        GesturePhase next;
        bool carried;
    };
    for (Case c : {Case{GesturePhase::Ended, true}, Case{GesturePhase::Changed, false}}) {
        RNode n = label(root());
        drag(n, GesturePhase::Began, {0, 0});
        platform().advance(50);
        // The platform's own fling speed holds if the drag ends next. If the drag goes on, it is
        // discarded and the tracker's value is used.
        send(n, Event::Fling{{900, -300}, GestureKind::Drag});
        drag(n, c.next, {10, 0});
        Point v = gesture::velocity(n, GestureKind::Drag);
        if (c.carried)
            EXPECT_EQ(v, (Point{900, -300}));
        else
            EXPECT_NEAR(v.x, 200.0, 1e-6); // 10 points over 50 ms from the tracker
    }
    // Asking for the velocity of an untouched node gives zero and must not create state for it.
    RNode never = label(root());
    EXPECT_EQ(gesture::velocity(never, GestureKind::Pan), (Point{}));
    EXPECT_FALSE(gesture::has_state(never));
}

TEST_F(Recognizers, TheFirstPointerReadMayComeFromInsideATreeAccess) {
    std::optional<zox_reactive::Signal<zox_spec::PointerKind>> kept = tls().gesture.pointer;
    // Emptied so that the next read has to make the signal anew and ask the toolkit, here while
    // the tree is borrowed.
    tls().gesture.pointer.reset();
    toolkit().answers().primary_pointer = zox_spec::PointerKind::Stylus;
    zox_spec::PointerKind first =
        with_tree([](TreeOps &) { return gesture::pointer_signal().get_untracked(); });
    EXPECT_EQ(first, zox_spec::PointerKind::Stylus);
    // The signal belongs to the thread, so the earlier one is put back for the tests that follow.
    tls().gesture.pointer = kept;
}

} // namespace
} // namespace zox_core
