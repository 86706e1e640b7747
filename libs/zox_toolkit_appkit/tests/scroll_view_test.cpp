// Scroll views over real widgets: content in the document, offsets and
// phases reported, snapping when a gesture ends, programmatic scrolls, zoom.
#include "appkit_fixture.h"
#include "nav_wait.h"

#include "zox_toolkit_appkit/scroll/scroll.h"
#include "zox_toolkit_appkit/scroll/scroll_rules.h"

#include "platform/appkit/scroll_view.h"
#include "platform/appkit/testing/synth.h"

#include "zox_process/testing/log_capture.h"
#include "zox_spec/props/scroll_props.h"

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::Event;
using zox_spec::ScrollProps;

// Gestures are played by hand: a test feeds phases to scroll::track and moves the origin itself,
// then runs the loop so that timers and animations can act. What the view reports is read from the
// fixture's events.
class ScrollViewTest : public AppKitTest {
protected:
    // A vertical scroll view 200 x 300 over content 200 high plus the extent.
    zox_spec::NativeView scroller(ScrollProps props, double extent) {
        zox_spec::NativeView v = add("zox.scroll", props, {0, 0, 200, 300});
        // The content is one viewport higher than the extent, which makes the extent the largest
        // offset: 3000 gives content of 3300 and offsets from 0 to 3000.
        toolkit().set_scroll_content(v, 200, 300 + extent);
        // Page snapping depends on the viewport's height, so the view is handed out after the wait
        // for its 300.
        run_until([&] { return pa::scroll_view_geometry(widget_of(v)).viewport_h == 300; });
        return v;
    }
    // The reported phases in order, as numbers: 1 while the user scrolls, 2 while the view moves
    // on by itself, 0 once idle.
    std::vector<std::uint8_t> phases() const {
        std::vector<std::uint8_t> out;
        for (const auto &[n, e] : events)
            if (const auto *p = e.get_if<Event::ScrollPhase>())
                out.push_back(std::uint8_t(p->phase));
        return out;
    }
    double y(zox_spec::NativeView v) { return scroll::offset(widget_of(v)).y; }
    // A gesture from the current offset, released at `to`.
    void gesture(zox_spec::NativeView v, double to) {
        // The start has to be tracked before the origin moves, since paging counts from the offset
        // where the gesture began. The end only arms the quiet timer, so the phase is still kUser
        // on return and the caller has to run the loop to see the snap.
        scroll::track(widget_of(v), scroll::kBegan, 0);
        pa::scroll_view_set_origin(widget_of(v), 0, to);
        scroll::track(widget_of(v), scroll::kEnded, 0);
    }
};

TEST_F(ScrollViewTest, PagingSnapsAtMostOnePageFromTheStart) {
    ScrollProps paging;
    paging.paging = true;
    paging.report_phases = true;
    struct Case {
        // A page is the viewport's 300. Released at 700, the nearest page is 600, but one page
        // from the start allows 300 at most. 100 rounds back to 0. With an extent of 1000 the end
        // is 300 away from 700 and page 300 is 400 away, so the end wins.
        double extent, release, landing;
    } cases[] = {{3000, 700, 300}, {3000, 100, 0}, {1000, 700, 1000}};
    for (const Case &c : cases) {
        events.clear();
        zox_spec::NativeView v = scroller(paging, c.extent);
        gesture(v, c.release);
        // The quiet time ends the gesture, then the snap animates there.
        EXPECT_TRUE(run_until([&] { return scroll::phase(widget_of(v)) == scroll::kIdle; }, 3000))
            << c.release;
        EXPECT_EQ(y(v), c.landing) << c.extent << " " << c.release;
        // User scrolling, then the animated snap, then idle.
        EXPECT_EQ(phases(), (std::vector<std::uint8_t>{1, 2, 0})) << c.release;
        toolkit().release(v);
    }
}

TEST_F(ScrollViewTest, IntervalSnapsToTheNearerEnd) {
    ScrollProps interval;
    interval.snap_interval = 100;
    interval.report_phases = true;
    zox_spec::NativeView v = scroller(interval, 250);
    // The nearest multiple of 100 is 200, which is 30 away, while the end at 250 is only 20 away.
    gesture(v, 230);
    EXPECT_TRUE(run_until([&] { return scroll::phase(widget_of(v)) == scroll::kIdle; }, 3000));
    EXPECT_EQ(y(v), 250);
    // Released within half a point of the target: no animation, idle at once.
    events.clear();
    gesture(v, 200.3);
    EXPECT_TRUE(run_until([&] { return !phases().empty() && phases().back() == 0; }, 3000));
    // No 2 in between: nothing was animated.
    EXPECT_EQ(phases(), (std::vector<std::uint8_t>{1, 0}));
    // The target is 200, yet the offset stays where it was released instead of jumping the last
    // 0.3.
    EXPECT_DOUBLE_EQ(y(v), 200.3);
}

TEST_F(ScrollViewTest, AWheelWithoutPhasesGoesQuietAfterItsTimer) {
    ScrollProps props;
    props.report_phases = true;
    zox_spec::NativeView v = scroller(props, 1000);
    scroll::track(widget_of(v), scroll::kNoPhase, 0);
    EXPECT_EQ(phases(), std::vector<std::uint8_t>{1});
    run_for(60);
    scroll::track(widget_of(v), scroll::kNoPhase, 0); // a later notch restarts the wait
    // 170 ms have now passed since the first notch but only 110 since the second. A quiet time
    // between the two would already have run out had the second notch not restarted it.
    run_for(110);
    EXPECT_EQ(phases(), std::vector<std::uint8_t>{1});
    EXPECT_TRUE(run_until([&] { return phases().size() == 2; }, 1000));
    EXPECT_EQ(phases().back(), 0);
}

// GTK coasts on after a touchpad fling without a further event: the phase ends,
// and a paging view snaps, once the offset has been still for the quiet time.
TEST_F(ScrollViewTest, CoastingAfterAFlingEndsWhenTheOffsetIsStill) {
    ScrollProps paging;
    paging.paging = true;
    paging.report_phases = true;
    zox_spec::NativeView v = scroller(paging, 3000);
    scroll::track(widget_of(v), scroll::kBegan, 0);
    pa::scroll_view_set_origin(widget_of(v), 0, 200);
    scroll::track(widget_of(v), scroll::kEnded, 0);
    scroll::track(widget_of(v), scroll::kChanged, scroll::kBegan); // the fling's deceleration
    EXPECT_EQ(scroll::phase(widget_of(v)), scroll::kMoving);
    // Only the offset changes here; no further phase is tracked. The three steps take 240 ms in
    // all, and each change has to postpone the end for the view still to be moving afterwards.
    for (double y : {260.0, 300.0, 320.0}) { // coasting, each step within the quiet time
        run_for(80);
        pa::scroll_view_set_origin(widget_of(v), 0, y);
    }
    EXPECT_EQ(scroll::phase(widget_of(v)), scroll::kMoving);
    EXPECT_TRUE(run_until([&] { return scroll::phase(widget_of(v)) == scroll::kIdle; }, 3000));
    // From 0 to 320 rounds to one page of 300, so the snap goes back by 20.
    EXPECT_EQ(y(v), 300); // one page on from where the gesture began
    // The snap follows while the view is already moving, so 2 is reported once and not again for
    // the animation.
    EXPECT_EQ(phases(), (std::vector<std::uint8_t>{1, 2, 0}));
    events.clear();
    run_for(400);
    EXPECT_TRUE(phases().empty()); // nothing more once idle
}

TEST_F(ScrollViewTest, ARealWheelScrollsAndReportsItsPhases) {
    ScrollProps props;
    props.report_phases = true;
    zox_spec::NativeView v = scroller(props, 2000);
    pa::testing::Synth synth(window);
    synth.click(widget_of(v), 100, 150, 5); // one notch down
    EXPECT_TRUE(run_until([&] { return y(v) > 0; }, 2000));
    // The idle report comes only after the quiet time, later than the first change of offset,
    // hence a second wait.
    EXPECT_TRUE(run_until([&] { return phases().size() >= 2; }, 2000));
    EXPECT_EQ(phases(), (std::vector<std::uint8_t>{1, 0}));
    bool scrolled = false;
    for (const auto &[n, e] : events)
        scrolled = scrolled || e.is<Event::Scrolled>();
    EXPECT_TRUE(scrolled);
}

TEST_F(ScrollViewTest, OffsetsAreReportedOnceEachAndChildrenGoToTheDocument) {
    zox_spec::NativeView v = scroller(ScrollProps{}, 1000);
    zox_spec::NativeView child = toolkit().realize("zox.container", std::any(), zox_spec::NodeId{5});
    toolkit().insert(v, child, 0);
    // One widget lies between the child and the document, so the document is the child's
    // grandparent.
    EXPECT_EQ(pa::parent_of(pa::parent_of(widget_of(child))), scroll::document_of(widget_of(v)));
    events.clear();
    // The target ends at 550, so the smallest move that shows it is 550 - 300 = 250. The next
    // target, 300 to 350, lies within 250 to 550 and must leave both the offset and the events
    // alone.
    toolkit().scroll_to(v, {0, 500, 10, 50}, false);
    toolkit().scroll_to(v, {0, 300, 10, 50}, false); // already visible: no move
    EXPECT_EQ(y(v), 250);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, Event(Event::Scrolled{{0, 250}}));
    // Animated, it lands where the same rule puts it.
    toolkit().scroll_to(v, {0, 900, 10, 400}, true);
    // A target 400 high doesn't fit into 300, so offsets from 900 to 1000 are acceptable; coming
    // from 250, the nearest is 900.
    EXPECT_TRUE(run_until([&] { return y(v) == 900; }, 2000));
    toolkit().release(child);
}

TEST_F(ScrollViewTest, ZoomStaysWithinItsLimits) {
    ScrollProps props;
    props.zoom = zox_spec::ZoomLimits{0.5, 2};
    zox_spec::NativeView v = scroller(props, 100);
    events.clear();
    auto zooms = [&] {
        std::vector<double> out;
        for (const auto &[n, e] : events)
            if (const auto *z = e.get_if<Event::Zoomed>())
                out.push_back(z->magnification);
        return out;
    };
    // 9 is cut to the upper limit of 2. This patch is not animated, so the result can be read at
    // once, unlike the last one, where 0.1 becomes 0.5 and has to be waited for.
    patch(v, "zox.scroll", zox_spec::ScrollPatch{9, false});
    EXPECT_EQ(pa::scroll_view_magnification(widget_of(v)), 2);
    ASSERT_FALSE(zooms().empty());
    EXPECT_EQ(zooms().back(), 2);
    std::size_t before = zooms().size();
    patch(v, "zox.scroll", zox_spec::ScrollPatch{2, false}); // unchanged, still reported
    EXPECT_EQ(zooms().size(), before + 1);
    patch(v, "zox.scroll", zox_spec::ScrollPatch{0.1, true});
    EXPECT_TRUE(run_until([&] { return pa::scroll_view_magnification(widget_of(v)) == 0.5; }, 2000));
}

TEST_F(ScrollViewTest, AMinimumAboveTheMaximumAllowsNoZoom) {
    // The capture has to exist before the view is made, because the limits are checked and the
    // message is logged at that point.
    zox_process::testing::LogCapture log;
    ScrollProps props;
    props.zoom = zox_spec::ZoomLimits{3, 1};
    zox_spec::NativeView v = scroller(props, 100);
    EXPECT_EQ(log.count("is above its maximum"), 1u);
    patch(v, "zox.scroll", zox_spec::ScrollPatch{2, false});
    // Limits of 3 to 1 count as no zoom at all, so the patch to 2 changes nothing and the scale
    // stays 1.
    EXPECT_EQ(pa::scroll_view_magnification(widget_of(v)), 1);
}

TEST_F(ScrollViewTest, AReleasedScrollViewEndsItsJobsQuietly) {
    ScrollProps paging;
    paging.paging = true;
    paging.report_phases = true;
    zox_spec::NativeView v = scroller(paging, 3000);
    gesture(v, 700);
    // Two jobs are now under way: the quiet timer armed by the gesture and this animated scroll.
    // The view is released before either has finished.
    toolkit().scroll_to(v, {0, 2000, 10, 10}, true);
    toolkit().release(v);
    // Cleared after the release, so whatever arrives in the next 400 ms must come from a job that
    // outlived the view.
    events.clear();
    run_for(400);
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace zox_toolkit_appkit::testing
