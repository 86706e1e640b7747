// Scroll views' rules: gesture phases, snapping, reveal origins and zoom limits.
#include "zox_toolkit_appkit/scroll/scroll_rules.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zox_toolkit_appkit::scroll {
namespace {

TEST(ScrollRules, PagingMovesAtMostOnePageAndKeepsTheEndReachable) {
    struct Case {
        double viewport, extent, start, offset, target;
    } cases[] = {
        {300, 3000, 0, 700, 300},   // two pages away: one page from the start page
        {300, 3000, 0, 100, 0},     // back to the start
        {300, 1000, 0, 700, 1000},  // the end is nearer than 300
        {300, 3000, 600, 450, 600}, // rounds half away from zero: 1.5 -> 2
        {300, -5, 0, 10, 0},        // no extent: the start
        {300, NAN, 0, 10, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(snap_target({1, 0}, c.viewport, c.extent, c.start, c.offset), c.target)
            << c.extent << " " << c.offset;
}

TEST(ScrollRules, IntervalSnapsAndBadLengthsDoNot) {
    EXPECT_EQ(snap_target({2, 100}, 50, 250, 0, 230), 250); // 200 would be farther than the end
    EXPECT_EQ(snap_target({2, 100}, 50, 1000, 0, 149), 100);
    EXPECT_EQ(snap_target({2, 100}, 50, 1000, 0, 150), 200);
    for (double bad : {0.0, -10.0, double(NAN), double(INFINITY)}) {
        EXPECT_FALSE(snap_target({2, bad}, 50, 1000, 0, 149)) << bad;
        EXPECT_FALSE(snap_target({1, 0}, bad, 1000, 0, 149)) << bad;
    }
    EXPECT_FALSE(snap_target({0, 0}, 50, 1000, 0, 149));
}

TEST(ScrollRules, SnapModesComeFromTheProps) {
    zox_spec::ScrollProps p;
    EXPECT_EQ(snap_of(p).mode, 0);
    p.snap_interval = 40;
    EXPECT_EQ(snap_of(p).mode, 2);
    EXPECT_EQ(snap_of(p).interval, 40);
    p.paging = true;
    EXPECT_EQ(snap_of(p).mode, 1);
}

TEST(ScrollRules, PhaseMachine) {
    struct Case {
        std::uint8_t current, event, momentum, phase;
        bool over, timer;
    } cases[] = {
        {kIdle, kLiveStart, 0, kUser, false, false},
        {kUser, kLiveEnd, 0, kIdle, true, false},
        {kUser, kQuiet, 0, kIdle, true, false},
        {kMoving, kChanged, kEnded, kIdle, true, false},
        {kUser, kChanged, kBegan, kMoving, false, false},
        {kMoving, kChanged, kChanged, kMoving, false, false},
        {kIdle, kNoPhase, 0, kUser, false, true}, // a classic wheel arms the quiet timer
        {kIdle, kMayBegin, 0, kIdle, false, false},
        {kIdle, kBegan, 0, kUser, false, false},
        {kUser, kChanged, kMayBegin, kUser, false, false},
        {kUser, kEnded, 0, kUser, false, true}, // the fingers left: wait for momentum
    };
    for (const Case &c : cases) {
        PhaseStep s = decide(c.current, c.event, c.momentum);
        EXPECT_EQ(s.phase, c.phase) << int(c.current) << "/" << int(c.event) << "/" << int(c.momentum);
        EXPECT_EQ(s.gesture_over, c.over) << int(c.event);
        EXPECT_EQ(s.arm_timer, c.timer) << int(c.event);
    }
}

TEST(ScrollRules, RevealAndRowOrigins) {
    // Already visible: no move; larger than the viewport: between its start and end - viewport.
    EXPECT_EQ(reveal_origin(100, 200, 150, 50), 100);
    EXPECT_EQ(reveal_origin(100, 200, 400, 50), 250);
    EXPECT_EQ(reveal_origin(500, 200, 400, 50), 400);
    EXPECT_EQ(reveal_origin(450, 200, 300, 500), 450);
    EXPECT_EQ(reveal_origin(900, 200, 300, 500), 600);
    EXPECT_EQ(row_origin(0, 0, 100, 300, 340), 240);
    EXPECT_EQ(row_origin(1, 0, 100, 300, 340), 300);
    EXPECT_EQ(row_origin(2, 0, 100, 300, 340), 270);
    EXPECT_EQ(row_origin(3, 0, 100, 300, 340), 240);
    EXPECT_EQ(row_origin(9, 0, 100, 300, 340), 240);
    // The middle of two huge ends does not overflow.
    EXPECT_TRUE(std::isfinite(row_origin(2, 0, 0, 1.7e308, 1.7e308)));
}

TEST(ScrollRules, AMinimumAboveTheMaximumMeansNoZoom) {
    zox_process::testing::LogCapture log;
    EXPECT_FALSE(zoom_limits(std::nullopt));
    EXPECT_EQ(zoom_limits(zox_spec::ZoomLimits{0.5, 4}), (zox_spec::ZoomLimits{0.5, 4}));
    EXPECT_EQ(log.count("zoom"), 0u);
    EXPECT_FALSE(zoom_limits(zox_spec::ZoomLimits{4, 0.5}));
    EXPECT_FALSE(zoom_limits(zox_spec::ZoomLimits{NAN, 2}));
    EXPECT_EQ(log.count("is above its maximum"), 2u);
    EXPECT_EQ(clamp_zoom(9, {0.5, 4}), 4);
    EXPECT_EQ(clamp_zoom(0.1, {0.5, 4}), 0.5);
}

} // namespace
} // namespace zox_toolkit_appkit::scroll
