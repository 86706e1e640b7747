/*
 * Checks that a frame request is answered once, with the stamp of the next frame, and that it ends
 * with its view. The tests pass a callback to request_frame and then turn the main loop with
 * spin_until, either until the callback has run or for 150 ms with a condition that never holds,
 * which shows that nothing more arrives. The callbacks capture locals by reference, so no request
 * may outlive the body of its test.
 */
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/frame/frame.h"

#include "platform/appkit/ticks.h"

#include "zox_spec/anim/frame_timestamp.h"

#include <glib.h>

#include <cmath>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::FrameStamp;
using FrameTest = AppKitTest;

// Frames come from the window's clock, which a loaded machine slows.
constexpr int kFrameWait = 5000; // ms

TEST_F(FrameTest, EveryWaitingRequestIsCalledOnceAtTheNextFrameWithItsStamp) {
    zox_spec::NativeView v = add("zox.container", std::any{});
    std::vector<FrameStamp> first, second;
    toolkit().request_frame(v, [&](FrameStamp s) { first.push_back(s); });
    toolkit().request_frame(v, [&](FrameStamp s) { second.push_back(s); });
    ASSERT_TRUE(spin_until([&] { return !first.empty(); }, kFrameWait));
    spin_until([] { return false; }, 150); // frames go on; nothing more arrives
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // Requests waiting for the same frame share one stamp, so the two must be equal and not just
    // close.
    EXPECT_EQ(first[0], second[0]);
    // The frame clock's time on frame_timestamp's base: recent, never ahead.
    double now = zox_spec::frame_timestamp();
    EXPECT_LE(first[0].timestamp, now);
    EXPECT_GT(first[0].timestamp, now - 2.0);
    ASSERT_TRUE(first[0].target.has_value());
    EXPECT_GE(*first[0].target, first[0].timestamp);
    EXPECT_FALSE(frame::waiting(widget_of(v)));
}

TEST_F(FrameTest, RequestingFromTheCallbackKeepsTheTickForTheNextFrame) {
    zox_spec::NativeView v = add("zox.container", std::any{});
    std::vector<double> stamps;
    // Refers to itself by reference, so it must stay alive until the third call, which asks for
    // nothing more. The rising stamps below show that a request made inside a callback waits for
    // the next frame and is not served in the current one.
    std::function<void(FrameStamp)> again = [&](FrameStamp s) {
        stamps.push_back(s.timestamp);
        if (stamps.size() < 3)
            toolkit().request_frame(v, again);
    };
    toolkit().request_frame(v, again);
    ASSERT_TRUE(spin_until([&] { return stamps.size() == 3; }, kFrameWait));
    EXPECT_LT(stamps[0], stamps[1]);
    EXPECT_LT(stamps[1], stamps[2]);
    EXPECT_FALSE(frame::waiting(widget_of(v)));
}

TEST_F(FrameTest, AViewWithoutAClockGetsItsFrameOnceItIsShown) {
    // Realized but not inserted, so the widget belongs to no window and has no clock. The request
    // has to be kept until insert and set_frame bring it on screen.
    zox_spec::NativeView v = toolkit().realize("zox.container", std::any{}, zox_spec::NodeId{7});
    ASSERT_FALSE(pa::has_frame_clock(widget_of(v)));
    int calls = 0;
    toolkit().request_frame(v, [&](FrameStamp) { ++calls; });
    spin_until([] { return false; }, 150);
    EXPECT_EQ(calls, 0);
    toolkit().insert(view_of(root), v, 0);
    toolkit().set_frame(v, {0, 0, 50, 50}, std::nullopt);
    EXPECT_TRUE(spin_until([&] { return calls == 1; }, kFrameWait));
    toolkit().remove(view_of(root), v);
    toolkit().release(v);
}

TEST_F(FrameTest, AReleasedViewIsNeverCalled) {
    zox_spec::NativeView v = toolkit().realize("zox.container", std::any{}, zox_spec::NodeId{8});
    // Keeps the widget alive past release(), since it is still queried and shown below. The unhold
    // at the end balances it.
    pa::Widget *keep = pa::hold(widget_of(v));
    toolkit().insert(view_of(root), v, 0);
    int calls = 0;
    toolkit().request_frame(v, [&](FrameStamp) { ++calls; });
    toolkit().remove(view_of(root), v);
    toolkit().release(v);
    EXPECT_FALSE(frame::waiting(keep));
    // Gives the held widget a window, and with it frames. A callback left behind by the release
    // would fire now.
    pa::testing::GuiTest::show_window(keep, 100, 100);
    spin_until([] { return false; }, 150);
    EXPECT_EQ(calls, 0);
    pa::unhold(keep);
}

} // namespace
} // namespace zox_toolkit_appkit::testing
