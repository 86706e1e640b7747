#include "appkit_fixture.h"

#include "zox_toolkit_appkit/motion/flights.h"
#include "zox_toolkit_appkit/tables/view_tables.h"

#include "platform/appkit/flipped.h"

#include "zox_spec/props/container_props.h"

#include <glib.h>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_geometry::Rect;
using MotionTest = AppKitTest;

zox_spec::AnimSpec linear(std::uint32_t ms) {
    zox_spec::AnimSpec a;
    a.curve = zox_spec::Curve(zox_spec::CurveKind::Linear);
    a.duration_ms = ms;
    return a;
}

// Long enough that a loaded machine still draws frames in between.
constexpr int kMotionWait = 5000; // ms

TEST_F(MotionTest, AFrameFliesOnTheWindowClockAndLandsOnTheCoresFrame) {
    zox_spec::NativeView v = add("zox.container", std::any{}, Rect{0, 0, 100, 50});
    toolkit().set_frame(v, Rect{200, 100, 100, 50}, linear(1000));
    std::vector<double> xs;
    ASSERT_TRUE(spin_until(
        [&] {
            auto d = toolkit().read_displayed(v);
            if (d.frame)
                xs.push_back(d.frame->x);
            return !motion::flights().running(key_of(v), motion::AnimKey::Position);
        },
        kMotionWait));
    // Seen in between on the way, and at the target once landed.
    EXPECT_TRUE(std::any_of(xs.begin(), xs.end(), [](double x) { return x > 20 && x < 180; }));
    EXPECT_EQ(toolkit().read_displayed(v).frame, (Rect{200, 100, 100, 50}));
    EXPECT_EQ(pa::width(widget_of(v)), 100);
}

TEST_F(MotionTest, AScaleFliesAboutTheFramesCentre) {
    zox_spec::NativeView v = add("zox.container", std::any{}, Rect{0, 0, 100, 50});
    toolkit().set_transform(v, zox_geometry::Transform{2, 0, 0, 2, 0, 0}, linear(1000), 100, 50);
    std::vector<double> widths;
    ASSERT_TRUE(spin_until(
        [&] {
            widths.push_back(toolkit().read_displayed(v).frame->width);
            return !motion::flights().running(key_of(v), motion::AnimKey::Transform);
        },
        kMotionWait));
    EXPECT_TRUE(std::any_of(widths.begin(), widths.end(), [](double w) { return w > 110 && w < 190; }));
    EXPECT_EQ(toolkit().read_displayed(v).frame, (Rect{-50, -25, 200, 100}));
    // The view keeps its own size; the wrapper's transform scales it.
    EXPECT_EQ(pa::width(widget_of(v)), 100);
}

TEST_F(MotionTest, AnAnimatedBackgroundIsDrawnOverTheOwnFillUntilItEnds) {
    zox_spec::ContainerProps props;
    props.fill = zox_spec::Paint(zox_spec::Ink::fixed({1, 0, 0, 1}));
    zox_spec::NativeView v = add("zox.container", props, Rect{0, 0, 40, 40});
    zox_spec::ContainerPatch patch;
    patch.change = zox_spec::ContainerPatch::Background{zox_spec::Paint(zox_spec::Ink::fixed({0, 0, 1, 1}))};
    toolkit().update(v, "zox.container", patch, linear(1000));
    ASSERT_TRUE(pa::flipped_fill_override(widget_of(v)));
    auto shown = toolkit().read_displayed(v).background;
    ASSERT_TRUE(shown);
    EXPECT_GT(shown->r, 0.5); // still mostly red
    ASSERT_TRUE(spin_until([&] { return !motion::flights().filling(key_of(v)); }, kMotionWait));
    EXPECT_FALSE(pa::flipped_fill_override(widget_of(v)));
    EXPECT_EQ(toolkit().read_displayed(v).background, (zox_geometry::Color{0, 0, 1, 1}));
}

TEST_F(MotionTest, OpacityFadesThroughGtkAndReadsBackWhatShows) {
    zox_spec::NativeView v = add("zox.container", std::any{});
    toolkit().set_opacity(v, std::nullopt, 1);
    toolkit().set_opacity(v, linear(1000), 0);
    EXPECT_EQ(pa::opacity(widget_of(v)), 1); // the start shows first
    bool between = false;
    // Until the widget shows 0 and the fade's time is over: GTK keeps opacity in
    // steps of 1/255, so the widget can show 0 before the fade's last value, and
    // the fade's time can be over a frame before its last value is shown.
    ASSERT_TRUE(spin_until(
        [&] {
            double o = pa::opacity(widget_of(v));
            between = between || (o > 0.05 && o < 0.95);
            return o == 0 && !motion::flights().running(key_of(v), motion::AnimKey::Opacity);
        },
        kMotionWait));
    EXPECT_TRUE(between);
    EXPECT_EQ(pa::opacity(widget_of(v)), 0);
    EXPECT_EQ(*toolkit().read_displayed(v).opacity, 0);
}

} // namespace
} // namespace zox_toolkit_appkit::testing
