// The flight engine on a fake clock: no display involved.
#include "zox_toolkit_appkit/motion/flights.h"

#include "zox_spec/anim/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace zox_toolkit_appkit::motion {
namespace {

using zox_geometry::Color;
using zox_geometry::Rect;
using zox_geometry::Transform;
using zox_spec::AnimSpec;
using zox_spec::Curve;
using zox_spec::CurveKind;

constexpr double kPi = std::numbers::pi;

// Records what Flights asks to be shown. The clock stands still until a test adds seconds to t. An
// empty geometry or fill means the view draws its own model, and since that is also the state
// before the first call, the counters tell "cleared" apart from "never touched".
struct FakeHost final : Host {
    double t = 10;
    int frame_requests = 0;
    std::optional<Geo> geometry;
    int model_shows = 0;
    std::optional<double> opacity;
    std::optional<Color> fill;
    int fill_clears = 0;

    double now(Key) override { return t; }
    void want_frames(Key) override { ++frame_requests; }
    void show_geometry(Key, const std::optional<Geo> &g) override {
        geometry = g;
        model_shows += g ? 0 : 1;
    }
    void show_opacity(Key, double o) override { opacity = o; }
    double native_opacity(Key) override { return 1; }
    void show_fill(Key, const std::optional<Color> &f) override {
        fill = f;
        fill_clears += f ? 0 : 1;
    }
};

AnimSpec linear(std::uint32_t ms) {
    AnimSpec a;
    a.curve = Curve(CurveKind::Linear);
    a.duration_ms = ms;
    return a;
}

// Builds the matrix in the order m11, m12, m21, m22. 90 degrees gives (0, 1, -1, 0), which scaled
// by 2 is the 0, 2, -2, 0 that GeoTest passes to geo_of. Whole turns are lost here: 350 and -10
// degrees give the same matrix.
Transform rotation(double degrees) {
    double r = degrees * kPi / 180;
    return Transform{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
}

class FlightsTest : public ::testing::Test {
protected:
    FakeHost host;
    Flights flights{host};
    const Key view = 0x1000;
    // The model as the caller would hold it. An empty base means the view was never placed, so
    // there is nothing to animate from.
    std::optional<Rect> base;
    std::optional<Transform> transform;
    int applied = 0;

    // What the geometry code does: shown before the change, then the move.
    void frame(Rect r, std::optional<AnimSpec> anim = std::nullopt) {
        // Must be read before base changes. With no flight running the shown geometry is the model
        // itself, so reading it afterwards would make start and end equal and nothing would ever
        // move.
        auto shown = flights.shown_geometry(view, base, transform);
        base = r;
        flights.move_geometry(view, shown, Shown{r, transform.value_or(Transform{})}, anim,
                              [&] { ++applied; });
    }
    // Needs an earlier frame() in the test, because *base is dereferenced.
    void turn(Transform t, std::optional<AnimSpec> anim = std::nullopt) {
        auto shown = flights.shown_geometry(view, base, transform);
        transform = t;
        flights.move_geometry(view, shown, Shown{*base, t}, anim, [&] { ++applied; });
    }
};

TEST(GeoTest, DecomposesALayerAndWeighsTheChannelThatMovesMost) {
    // A 100 x 50 layer anchored at its top-left, rotated 90 degrees and scaled 2.
    Geo g = geo_of({10, 20}, {100, 50}, {0, 0}, 0, 2, -2, 0);
    // The row (0, 2) has length 2 and points at 90 degrees, which gives both sx and the rotation.
    EXPECT_NEAR(g.sx, 2, 1e-12);
    EXPECT_NEAR(g.sy, 2, 1e-12);
    EXPECT_NEAR(g.rotation, kPi / 2, 1e-12);
    EXPECT_NEAR(g.cx, 10 + 25 * -2, 1e-12); // dx*m11 + dy*m21 with dx 50, dy 25
    // dx*m12 + dy*m22 is 50 * 2 + 25 * 0, so the centre lies at (-40, 120).
    EXPECT_NEAR(g.cy, 20 + 50 * 2, 1e-12);

    struct Case {
        Geo start, end, now;
        std::optional<double> expected;
    };
    // The expected value is (now - start) / (end - start) of the heaviest channel, 25 / 100 in the
    // first row. In the third row the position alone would say 4 / 5 = 0.8, while the scale says
    // 0.05 / 0.1 = 0.5. In the last, cx says 0.2 and cy, the later one, says 0.6.
    const Case cases[] = {
        {{0, 0, 10, 10}, {100, 0, 10, 10}, {25, 0, 10, 10}, 0.25},
        {{0, 0, 10, 10}, {0.005, 0.005, 10, 10}, {0, 0, 10, 10}, std::nullopt}, // not visible
        // A scale change weighs the reference size: 0.1 * 100 beats a 5 point move.
        {{0, 0, 100, 100, 1, 1}, {5, 0, 100, 100, 1.1, 1}, {4, 0, 100, 100, 1.05, 1}, 0.5},
        // Equal weights: the later channel decides.
        {{0, 0, 10, 10}, {10, 10, 10, 10}, {2, 6, 10, 10}, 0.6},
    };
    for (const Case &c : cases) {
        auto p = progress(c.start, c.end, c.now);
        // Stops the test when only one side has a value, so that *c.expected below is never read
        // while empty.
        ASSERT_EQ(p.has_value(), c.expected.has_value());
        if (p) {
            EXPECT_NEAR(*p, *c.expected, 1e-12);
        }
    }
}

TEST(GeoTest, WholeTurnsOfTheRequestedRotationSurvive) {
    // The outer arguments are radians, the middle two degrees. In the first case 350 + (10 - -10)
    // = 370, which is the requested 10 plus a whole turn. In the last, 0 + 10 is neither 30 nor a
    // whole turn away from it.
    double deg = kPi / 180;
    // A layer at 350 degrees (the core's transform reads -10) asked for 10: +20, on to 370.
    EXPECT_NEAR(unwound_rotation(350 * deg, -10, 10, 10 * deg), 370 * deg, 1e-9);
    // Shown and start agree on -10: the end stays.
    EXPECT_NEAR(unwound_rotation(-10 * deg, -10, 10, 10 * deg), 10 * deg, 1e-12);
    // A change that does not land on the end keeps the end.
    EXPECT_NEAR(unwound_rotation(0, 0, 10, 30 * deg), 30 * deg, 1e-12);
}

TEST(PlanTest, EachCurveBecomesItsPlan) {
    using K = Plan::Kind;
    AnimSpec spring = AnimSpec::spring(0.5, 0.7);
    AnimSpec zero = linear(0), held = linear(0), ease = linear(300);
    // Without a duration there is nothing to interpolate, but the 200 ms delay still has to keep
    // the old value on screen, hence Hold and not None.
    held.delay_ms = 200;
    ease.curve = Curve(CurveKind::EaseInOut);
    struct Case {
        const char *name;
        Plan plan;
        K kind;
    };
    // The flag given to plan_geometry is true for a plain move. The same spring or linear curve
    // then runs as Spring or Basic, while a change of scale is sampled into keyframes. An eased
    // curve is sampled in either case.
    const Case cases[] = {
        {"no duration", plan_geometry(zero, true), K::None},
        {"only a delay", plan_geometry(held, false), K::Hold},
        {"spring move", plan_geometry(spring, true), K::Spring},
        {"spring scale", plan_geometry(spring, false), K::Keyframes},
        {"linear move", plan_geometry(linear(300), true), K::Basic},
        {"linear scale", plan_geometry(linear(300), false), K::Keyframes},
        {"eased move", plan_geometry(ease, true), K::Keyframes},
        {"opacity spring", plan_opacity(spring), K::Spring},
        {"opacity linear", plan_opacity(linear(300)), K::Basic},
        {"opacity eased", plan_opacity(ease), K::Keyframes},
        {"colour spring", plan_background(spring), K::Keyframes},
        {"colour linear", plan_background(linear(300)), K::Basic},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.plan.kind, c.kind) << c.name;

    Plan p = plan_geometry(spring, true);
    // The spring has unit mass, a period of 0.5 s and a damping ratio of 0.7. Omega is about
    // 12.57, so the stiffness is about 157.9 and the damping about 17.6.
    double omega = 2 * kPi / 0.5;
    EXPECT_NEAR(p.stiffness, omega * omega, 1e-9);
    EXPECT_NEAR(p.damping, 2 * 0.7 * omega, 1e-9);
    // Colours never overshoot; geometry keeps the spring's overshoot.
    AnimSpec bouncy = AnimSpec::spring(0.5, 0.2);
    // A ratio of 0.2 swings roughly half the distance past the target, so an unclamped curve would
    // clearly exceed 1. The exact comparison for colours also demands that some keyframe reaches
    // 1.
    double top = 0, colour_top = 0;
    for (auto &k : plan_geometry(bouncy, false).keyframes)
        top = std::max(top, k.value);
    for (auto &k : plan_background(bouncy).keyframes)
        colour_top = std::max(colour_top, k.value);
    EXPECT_GT(top, 1.0);
    EXPECT_EQ(colour_top, 1.0);
}

TEST(PlanTest, RepeatsDelaysAndReversalFollowTheSpec) {
    AnimSpec a = linear(1000);
    // Two repeats are two runs on top of the first, so three legs of one second each. With
    // autoreverse a full cycle is forward and back, which makes three legs 1.5 cycles.
    a.repeat = 2;
    a.autoreverse = true;
    Plan basic = plan_geometry(a, true);
    Timing t = timing_of(a, basic, 5);
    EXPECT_EQ(t.repeat_count, 1.5);
    // Forward, back, forward, then the model shows again.
    EXPECT_NEAR(*progress_at(basic, t, 5.25), 0.25, 1e-12);
    // The flight began at 5, so 6.25 is a quarter into the backward leg: 1 - 0.25 = 0.75. At 7.5
    // the third leg is half done. The end, 5 + 3 = 8, no longer belongs to the flight.
    EXPECT_NEAR(*progress_at(basic, t, 6.25), 0.75, 1e-12);
    EXPECT_NEAR(*progress_at(basic, t, 7.5), 0.5, 1e-12);
    EXPECT_FALSE(progress_at(basic, t, 8.0));

    a.autoreverse = false;
    EXPECT_EQ(timing_of(a, basic, 0).repeat_count, 3);
    // A negative repeat runs without end, so even after a million seconds there is still a
    // progress value.
    a.repeat = -1;
    Timing forever = timing_of(a, basic, 0);
    EXPECT_EQ(forever.repeat_count, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(progress_at(basic, forever, 1e6 + 0.5));

    // A delay shows the start until the begin; a hold lasts the delay alone.
    AnimSpec late = linear(1000);
    late.delay_ms = 500;
    Timing d = timing_of(late, basic, 0);
    EXPECT_EQ(d.begin, 0.5);
    // Before the begin the progress is 0 and not empty. An empty value would let the model,
    // already at its new value, show through during the delay.
    EXPECT_EQ(*progress_at(basic, d, 0.2), 0);
    AnimSpec hold = linear(0);
    hold.delay_ms = 300;
    Plan h = plan_geometry(hold, true);
    // The delay becomes the hold's duration and is not added to the begin as well, otherwise it
    // would count twice. The hold covers 1 to 1.3, so 1.31 is just past it.
    Timing ht = timing_of(hold, h, 1);
    EXPECT_EQ(ht.begin, 1);
    EXPECT_EQ(ht.duration, 0.3);
    EXPECT_EQ(*progress_at(h, ht, 1.2), 0);
    EXPECT_FALSE(progress_at(h, ht, 1.31));
}

TEST(PlanTest, TheSpringIsTheCurvesDampedOscillator) {
    // Below, at and above critical damping the oscillator follows three different formulas, so
    // each regime is compared with the curve at several times.
    for (double damping : {0.3, 1.0, 1.8}) {
        AnimSpec s = AnimSpec::spring(0.4, damping);
        Plan p = plan_opacity(s);
        for (double t : {0.05, 0.1, 0.2, 0.4, 0.8})
            EXPECT_NEAR(spring_position(p.stiffness, p.damping, t), s.curve.fraction(t, 1), 1e-6)
                << damping << " at " << t;
    }
}

TEST_F(FlightsTest, TheFirstPlacementAndInvisibleChangesAreNotAnimated) {
    frame({0, 0, 100, 50}, linear(300));
    EXPECT_FALSE(flights.flight(view));
    EXPECT_EQ(host.frame_requests, 0);
    frame({0.004, 0.004, 100, 50}, linear(300));
    EXPECT_FALSE(flights.flight(view));
    EXPECT_FALSE(flights.running(view, AnimKey::Position));
    // The apply step runs for both changes. Skipping the animation must not skip the change
    // itself.
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(host.model_shows, 0); // the apply step placed them; nothing was drawn over it
}

TEST_F(FlightsTest, AFlightShowsInBetweenAndEndsOnTheModel) {
    frame({0, 0, 100, 50});
    frame({100, 0, 100, 50}, linear(1000));
    ASSERT_TRUE(flights.flight(view));
    EXPECT_EQ(host.frame_requests, 1);
    EXPECT_FALSE(flights.animation(view, AnimKey::Transform)); // scales and rotation unchanged
    host.t += 0.25;
    EXPECT_TRUE(flights.tick(view, host.t));
    ASSERT_TRUE(host.geometry);
    // Geo holds the centre and Shown the frame's corner. A quarter of the way the centre is at 50
    // + 25 = 75 and the corner at 25.
    EXPECT_NEAR(host.geometry->cx, 75, 1e-9);
    auto shown = flights.shown_geometry(view, base, transform);
    EXPECT_NEAR(shown->frame.x, 25, 1e-9);
    host.t += 1;
    // The flight ended at 11 and the clock now reads 11.25. False tells the caller that this view
    // needs no more frames.
    EXPECT_FALSE(flights.tick(view, host.t));
    EXPECT_FALSE(host.geometry); // the model again
    EXPECT_EQ(host.model_shows, 1);
    EXPECT_EQ(flights.shown_geometry(view, base, transform)->frame, (Rect{100, 0, 100, 50}));
}

TEST_F(FlightsTest, AnInterruptedFlightStartsFromWhatIsOnScreen) {
    frame({0, 0, 100, 50});
    frame({100, 0, 100, 50}, linear(1000));
    host.t += 0.5;
    flights.tick(view, host.t);
    frame({0, 200, 100, 50}, linear(1000));
    auto f = flights.flight(view);
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->start.cx, 100, 1e-9); // 50 along, centre at 50 + 50
    EXPECT_NEAR(f->from.frame.x, 50, 1e-9);
    EXPECT_NEAR(f->to.frame.y, 200, 1e-9);
    EXPECT_EQ(host.frame_requests, 1); // the tick was still running
    host.t += 0.5;
    flights.tick(view, host.t);
    auto shown = flights.shown_geometry(view, base, transform);
    // The second flight runs from (50, 0) to (0, 200), so half a second in it is at (25, 100).
    // Starting from the old model would have given x = 50.
    EXPECT_NEAR(shown->frame.x, 25, 1e-9);
    EXPECT_NEAR(shown->frame.y, 100, 1e-9);
}

TEST_F(FlightsTest, RotatingFrom350To10GoesThroughAFullTurn) {
    frame({0, 0, 100, 100});
    turn(rotation(350));
    // The matrix for 350 degrees reads as -10, so the short way is 20 degrees through upright. The
    // cosine is compared below because 0 and 360 are equally right.
    turn(rotation(10), linear(1000));
    auto a = flights.animation(view, AnimKey::Transform);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->plan.kind, Plan::Kind::Keyframes); // a rotation is no plain move
    host.t += 0.5;
    flights.tick(view, host.t);
    ASSERT_TRUE(host.geometry);
    // Halfway is upright (360), not upside down (180).
    EXPECT_NEAR(std::cos(host.geometry->rotation), 1, 1e-9);
}

TEST_F(FlightsTest, OpacityFadesFromTheShownValueAndTheSameValueStopsIt) {
    // A view never faded starts from its own opacity.
    flights.set_opacity(view, linear(1000), 0);
    // The start value is shown at once, before any tick.
    EXPECT_EQ(*host.opacity, 1);
    host.t += 0.5;
    flights.tick(view, host.t);
    EXPECT_NEAR(*host.opacity, 0.5, 1e-6);
    flights.set_opacity(view, linear(1000), 1); // from 0.5 back up
    host.t += 0.5;
    flights.tick(view, host.t);
    // Halfway from 0.5 to 1. Starting again from 0 would give 0.5, and from the native opacity 1.
    EXPECT_NEAR(*host.opacity, 0.75, 1e-6);
    // The target is already 1, so this request drops the running fade and jumps from 0.75 straight
    // to 1.
    flights.set_opacity(view, linear(1000), 1);
    EXPECT_FALSE(flights.animation(view, AnimKey::Opacity));
    EXPECT_EQ(*host.opacity, 1);
    // The 0.3 is only a fallback for a view whose opacity was never set here.
    EXPECT_EQ(flights.shown_opacity(view, 0.3), 1);
}

TEST_F(FlightsTest, ABackgroundFillEndsByItsOwnGenerationOnly) {
    Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    flights.set_background(view, red, blue, linear(1000));
    EXPECT_TRUE(flights.filling(view));
    host.t += 0.5;
    flights.tick(view, host.t);
    EXPECT_NEAR(host.fill->b, 0.5, 1e-9);
    // Replaced halfway: the first fill's end must not cut the second short.
    flights.set_background(view, flights.shown_background(view, blue), green, linear(1000));
    EXPECT_NEAR(flights.animation(view, AnimKey::Background)->timing.begin, host.t, 1e-12);
    // The clock reads 11.25: the first fill would have ended at 11, the second runs from 10.5 to
    // 11.5 and is three quarters done. Green starts at 0 in the red and blue mix, so it stands at
    // 0.75.
    host.t += 0.75;
    flights.tick(view, host.t);
    EXPECT_TRUE(flights.filling(view));
    EXPECT_NEAR(host.fill->g, 0.75, 1e-9);
    host.t += 0.5;
    EXPECT_FALSE(flights.tick(view, host.t));
    EXPECT_FALSE(flights.filling(view));
    EXPECT_FALSE(host.fill); // the view draws its own background again
    EXPECT_EQ(flights.shown_background(view, green), green);

    // No solid target (a gradient), equal colours or no animation: never animated.
    const std::optional<Color> targets[] = {std::nullopt, red};
    for (const auto &target : targets) {
        flights.set_background(view, red, target, linear(1000));
        EXPECT_FALSE(flights.filling(view));
    }
    flights.set_background(view, red, blue, std::nullopt);
    EXPECT_FALSE(flights.filling(view));
}

} // namespace
} // namespace zox_toolkit_appkit::motion
