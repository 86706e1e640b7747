/*
 * Checks animation timing from the bottom up: the curves alone, then the specs that add duration,
 * delay, repeats and reversal, and last the keyframes sampled from them. Times passed in are
 * seconds, while a spec stores milliseconds. Much of the work is at the edges, where zero, NaN or
 * infinite input must still give a defined progress.
 */
#include "zox_spec/anim/anim_spec.h"
#include "zox_spec/anim/curve.h"
#include "zox_spec/anim/frame_timestamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zox_spec {
namespace {

TEST(Curve, EasingsAtKnownFractions) {
    EXPECT_DOUBLE_EQ(Curve(CurveKind::EaseInOut).fraction(0.5, 1.0), 0.5);
    // The easings are quadratic: easing out at 0.25 gives 1 - 0.75² = 0.4375, and easing in at 0.5
    // gives 0.5² = 0.25.
    EXPECT_DOUBLE_EQ(Curve(CurveKind::EaseOut).fraction(0.25, 1.0), 0.4375);
    EXPECT_DOUBLE_EQ(Curve(CurveKind::EaseIn).fraction(0.5, 1.0), 0.25);
    // Time outside the duration is clamped to the nearer end.
    EXPECT_DOUBLE_EQ(Curve(CurveKind::Linear).fraction(2.0, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(Curve(CurveKind::Linear).fraction(-1.0, 1.0), 0.0);
    // No duration means done.
    EXPECT_DOUBLE_EQ(Curve(CurveKind::EaseIn).fraction(0.0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(Curve(CurveKind::EaseIn).fraction(0.0, std::nan("")), 1.0);
}

TEST(Curve, SpringProgress) {
    // A spring takes its pace from response and damping, so the duration of 0 passed here does not
    // mean done as it does for an easing.
    EXPECT_NEAR(Curve::spring(0.4, 0.8).fraction(0.2, 0), 0.9223, 1e-4);
    // At damping 1 the progress is 1 - e^-x · (1 + x) with x = 2π · 0.25 / 0.5 = π, which is
    // 0.8210.
    EXPECT_NEAR(Curve::spring(0.5, 1.0).fraction(0.25, 0), 0.8210, 1e-4);
    EXPECT_EQ(Curve::spring(0.4, 0.8).fraction(0.0, 0), 0.0);
    EXPECT_EQ(Curve::spring(0.0, 0.8).fraction(0.1, 0), 1.0);
    // Over-damped springs approach 1 from below.
    const double over = Curve::spring(0.3, 2.0).fraction(0.3, 0);
    EXPECT_GT(over, 0.5);
    EXPECT_LT(over, 1.0);
    // A NaN damping behaves as no damping: it still oscillates around 1.
    EXPECT_DOUBLE_EQ(Curve::spring(0.5, std::nan("")).fraction(0.1, 0),
                     Curve::spring(0.5, 0.0).fraction(0.1, 0));
}

TEST(Curve, Settling) {
    const Curve linear(CurveKind::Linear);
    EXPECT_FALSE(linear.is_settled(0.5, 1.0));
    EXPECT_TRUE(linear.is_settled(1.0, 1.0));
    EXPECT_TRUE(linear.is_settled(0.0, std::nan("")));
    const Curve spring = Curve::spring(0.4, 0.8);
    // The two times bracket the 591 ms that the same spring gets as its duration in the next test.
    EXPECT_FALSE(spring.is_settled(0.5, 0));
    EXPECT_TRUE(spring.is_settled(0.6, 0));
    EXPECT_TRUE(Curve::spring(0.0, 1.0).is_settled(0.0, 0));
}

TEST(AnimSpec, SpringDurations) {
    struct Case {
        double response, damping;
        std::uint32_t want;
    };
    // An undamped spring does not come to rest, so its duration stops at the 15000 ms ceiling. A
    // very short, zero, negative or NaN response gets the 50 ms floor.
    const Case cases[] = {
        {0.4, 0.8, 591}, {0.5, 1.0, 735}, {0.3, 2.0, 1245},        {0.5, 0.0, 15000},
        {0.0, 0.8, 50},  {-1.0, 0.8, 50}, {std::nan(""), 0.8, 50}, {0.001, 1.0, 50},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AnimSpec::spring(c.response, c.damping).duration_ms, c.want)
            << c.response << "/" << c.damping;
    EXPECT_EQ(AnimSpec{}, AnimSpec::spring(0.4, 0.8));
}

TEST(AnimSpec, SamplingOverRepeatsAndReversal) {
    AnimSpec spec;
    spec.curve = CurveKind::Linear;
    spec.duration_ms = 1000;
    // Repeat counts the extra runs, so 1 means two runs and 2 s in total. At 1.25 s the second run
    // is a quarter through and going backwards, hence 0.75.
    spec.repeat = 1;
    spec.autoreverse = true;
    auto s = spec.sample(1.25);
    EXPECT_NEAR(s.progress, 0.75, 1e-12);
    EXPECT_FALSE(s.finished);
    // The end value depends on the direction of the last run: two runs finish back at 0, three
    // finish at 1.
    EXPECT_EQ(spec.sample(2.0), (AnimSample{0.0, true}));
    spec.repeat = 2;
    EXPECT_FALSE(spec.sample(2.5).finished);
    EXPECT_EQ(spec.sample(3.0), (AnimSample{1.0, true}));
    spec.repeat = -1;
    EXPECT_FALSE(spec.sample(1e6).finished);

    AnimSpec delayed;
    delayed.curve = CurveKind::Linear;
    delayed.duration_ms = 1000;
    delayed.delay_ms = 200;
    EXPECT_EQ(delayed.sample(0.1), (AnimSample{0.0, false}));
    // The delay is taken off first: 0.7 s less 0.2 s is half of the 1 s run.
    EXPECT_NEAR(delayed.sample(0.7).progress, 0.5, 1e-12);
    // A time that is not finite reads as not started, even where infinity might suggest finished.
    EXPECT_EQ(delayed.sample(std::numeric_limits<double>::infinity()), (AnimSample{0.0, false}));
    EXPECT_EQ(delayed.sample(std::nan("")), (AnimSample{0.0, false}));

    AnimSpec instant;
    instant.duration_ms = 0;
    instant.delay_ms = 100;
    EXPECT_EQ(instant.sample(0.05), (AnimSample{0.0, false}));
    EXPECT_EQ(instant.sample(0.1), (AnimSample{1.0, true}));
}

TEST(AnimSpec, CycleProgress) {
    AnimSpec spec;
    spec.curve = CurveKind::EaseIn;
    spec.duration_ms = 2000;
    // The argument is a fraction of one cycle, not seconds, so the 2000 ms duration plays no part:
    // 0.5² = 0.25.
    EXPECT_DOUBLE_EQ(spec.cycle_progress(0.5), 0.25);
    EXPECT_DOUBLE_EQ(spec.cycle_progress(1.0), 1.0);
    EXPECT_DOUBLE_EQ(spec.cycle_progress(-0.5), 0.0);
}

TEST(AnimSpec, Keyframes) {
    AnimSpec spec; // 591 ms spring
    auto frames = spec.keyframes();
    // The count fits sixty steps a second: 0.591 · 60 = 35.46 rounds up to 36 steps, and both ends
    // are included.
    ASSERT_EQ(frames.size(), 37u);
    EXPECT_EQ(frames.front(), (Keyframe{0.0, 0.0}));
    EXPECT_EQ(frames.back(), (Keyframe{1.0, 1.0}));

    AnimSpec zero;
    zero.duration_ms = 0;
    zero.curve = CurveKind::EaseOut;
    auto two = zero.keyframes();
    ASSERT_EQ(two.size(), 2u);
    // With no duration an easing is already done at its first frame, while the spring below still
    // starts at 0.
    EXPECT_EQ(two[0], (Keyframe{0.0, 1.0}));
    EXPECT_EQ(two[1], (Keyframe{1.0, 1.0}));
    zero.curve = Curve::spring(0.4, 0.8);
    EXPECT_EQ(zero.keyframes()[0], (Keyframe{0.0, 0.0}));
}

TEST(FrameTimestamp, MonotonicFromFirstCall) {
    const double a = frame_timestamp();
    const double b = frame_timestamp();
    // Equality is allowed, as two calls may fall on the same clock tick.
    EXPECT_GE(a, 0.0);
    EXPECT_GE(b, a);
}

} // namespace
} // namespace zox_spec
