/*
 * Checks the arithmetic behind animation and then how the reduce-motion flag reaches its readers.
 * Easing curves, the spring and decay steppers and the colour and ink mixers are called on local
 * values, with no tree behind them. The last two tests need a fixture, because the flag is
 * thread-wide state fed by the toolkit's answer and read through a reactive effect. Exact
 * comparison marks results that must be identical, while EXPECT_NEAR allows for rounding or a
 * solver's tolerance.
 */
#include "tree_support.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/motion/easing.h"
#include "zox_core/motion/reduce_motion.h"
#include "zox_core/motion/spring.h"
#include "zox_core/switches/switches.h"
#include "zox_core/tween/lerp.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zox_core {
namespace {

using motion::Decay;
using motion::Easing;
using motion::Mode;
using motion::MotionState;
using motion::Spring;
using zox_geometry::Color;
using zox_spec::Ink;

TEST(Easing, EveryKindClampsAndKeepsItsEndpoints) {
    const Easing kinds[] = {
        {Easing::Linear{}},
        {Easing::CubicBezier{0.25, 0.1, 0.25, 1.0}},
        {Easing::Power{Mode::In, 3}},
        {Easing::Power{Mode::InOut, 2}},
        {Easing::Sine{Mode::Out}},
        {Easing::Circ{Mode::InOut}},
        {Easing::Expo{Mode::In}},
        {Easing::Expo{Mode::Out}},
        {Easing::Back{Mode::Out, 1.70158}},
        {Easing::Wobble{3}},
        {Easing::Wobble{NAN}},
        {Easing::Bounce{}},
        {Easing::Power{Mode(7), 2}}, // an unknown mode behaves as In
    };
    for (const Easing &e : kinds) {
        // Input outside 0 to 1 must give the very value of the nearer end, so this compares
        // exactly. The printed index is the variant alternative: it names the kind, but does not
        // tell two entries of one kind apart.
        EXPECT_EQ(e.value(-0.5), e.value(0.0)) << e.kind.index();
        EXPECT_EQ(e.value(1.5), e.value(1.0)) << e.kind.index();
        EXPECT_NEAR(e.value(0.0), 0.0, 1e-12) << e.kind.index();
        EXPECT_NEAR(e.value(1.0), 1.0, 1e-12) << e.kind.index();
    }
    // The usual exponential 2^(10(t-1)) gives about 0.00098 at 0, so the curve meets its end
    // exactly only if that end is handled on its own.
    EXPECT_EQ(Easing{Easing::Expo{Mode::In}}.value(0.0), 0.0);
    EXPECT_EQ(Easing{Easing::Expo{Mode::Out}}.value(1.0), 1.0);
    // In squares the input, 0.5 * 0.5 = 0.25. Out would give 0.75 and InOut 0.5, so this value
    // proves which mode the unknown one falls back to.
    EXPECT_EQ((Easing{Easing::Power{Mode(7), 2}}.value(0.5)), 0.25);
    // 0.5 lies between 4/11 and 8/11, on the second arc, centred on 6/11: 7.5625 * 0.002066 + 0.75
    // = 0.765625.
    EXPECT_NEAR(Easing{Easing::Bounce{}}.value(0.5), 7.5625 * std::pow(0.5 - 6.0 / 11.0, 2) + 0.75, 1e-12);
}

TEST(Easing, CubicBezierSolvesToItsTolerance) {
    // These control points make X and Y the same polynomial, so the curve must answer its own
    // input.
    Easing linear{Easing::CubicBezier{0, 0, 1, 1}};
    EXPECT_EQ(linear.value(0.0), 0.0);
    EXPECT_EQ(linear.value(1.0), 1.0);
    // X(s) = 3s^2 - 2s^3 here, so t comes back only to within the solver's tolerance.
    for (double t : {0.1, 0.3, 0.5, 0.7, 0.9})
        EXPECT_NEAR(linear.value(t), t, 1e-6) << t;
    // X'(0.5) is zero for x1 = 0, x2 = 1... at the start a flat curve leaves Newton for bisection.
    Easing flat{Easing::CubicBezier{0, 0, 0, 1}}; // X'(s) = 0 at s = 0
    EXPECT_NEAR(flat.value(0.0), 0.0, 1e-12);
    double y = flat.value(0.4);
    // Here X(s) = s^3 and Y(s) = 3s^2 - 2s^3, so the exact answer at 0.4 is about 0.829. The
    // bounds ask just that the solver ends inside the curve.
    EXPECT_GT(y, 0.0);
    EXPECT_LT(y, 1.0);
}

TEST(Easing, Samples) {
    Easing e{Easing::Power{Mode::In, 2}};
    EXPECT_TRUE(e.samples(0).empty());
    // A spacing of 1 / (n - 1) has no meaning for one sample, which is why a single sample is the
    // start value. Three samples fall on 0, 0.5 and 1.
    EXPECT_EQ(e.samples(1), (std::vector<double>{0.0}));
    EXPECT_EQ(e.samples(2), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(e.samples(3), (std::vector<double>{0.0, 0.25, 1.0}));
}

TEST(Spring, StepsAreCappedAndNegativeTimeChangesNothing) {
    Spring s{170, 26, 1};
    MotionState capped{0, 0}, quarter{0, 0};
    s.step(capped, 1.0, 1.0);
    s.step(quarter, 1.0, 0.25);
    EXPECT_EQ(capped.position, quarter.position);
    EXPECT_EQ(capped.velocity, quarter.velocity);
    // NaN compares false with everything, so a guard written as dt <= 0 alone would let it through
    // and spoil both fields.
    for (double dt : {-1.0, 0.0, double(NAN)}) {
        MotionState st{0.3, 2.0};
        s.step(st, 1.0, dt);
        EXPECT_EQ(st.position, 0.3) << dt;
        EXPECT_EQ(st.velocity, 2.0) << dt;
    }
    MotionState nan_mass{0, 0};
    // A NaN mass would turn the acceleration, and then the position, into NaN for the rest of the
    // run.
    Spring{170, 26, NAN}.step(nan_mass, 1.0, 0.001);
    EXPECT_TRUE(std::isfinite(nan_mass.position));
    // Three samples over 2 s lie 1 s apart, and index 0 is the start. With each interval capped,
    // r[2] is the position after 0.5 s of simulated motion.
    std::vector<double> r = s.response(3, 2.0);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], 0.0);
    MotionState by_hand{0, 0};
    s.step(by_hand, 1.0, 1.0); // each sample step is capped at 0.25 s like any other
    s.step(by_hand, 1.0, 1.0);
    EXPECT_EQ(r[2], by_hand.position);
}

TEST(Decay, RatesCapsAndRest) {
    struct Case {
        double rate;
        double dt;
        bool stops; // velocity 0, position unchanged
    };
    // A rate of 0 or NaN ends the motion at once: the speed drops to 0, and the position stays
    // where it was, also as the predicted rest.
    for (Case c : {Case{0.0, 0.016, true}, Case{double(NAN), 0.016, true}}) {
        MotionState st{5, 100};
        Decay{c.rate}.step(st, c.dt);
        EXPECT_EQ(st.position, 5.0);
        EXPECT_EQ(st.velocity, 0.0);
        EXPECT_EQ(Decay{c.rate}.rest(5, 100), 5.0);
    }
    MotionState one{0, 100}, cap{0, 100};
    Decay{1.0}.step(one, 0.25);
    // At exactly 1 no speed is ever lost and the rest would lie infinitely far away, so the rate
    // is held just below it.
    Decay{0.999999}.step(cap, 0.25);
    EXPECT_EQ(one.position, cap.position) << "a rate of 1 behaves as 0.999999";
    EXPECT_TRUE(std::isfinite(Decay{1.0}.rest(0, 100)));
    MotionState half{0, 1000}, quarter{0, 1000};
    Decay{0.998}.step(half, 0.5);
    Decay{0.998}.step(quarter, 0.25);
    EXPECT_EQ(half.position, quarter.position);
    MotionState nan_dt{1, 10};
    // Unlike a NaN rate, a NaN time step leaves the velocity alone as well.
    Decay{0.998}.step(nan_dt, NAN);
    EXPECT_EQ(nan_dt.position, 1.0);
    EXPECT_EQ(nan_dt.velocity, 10.0);
    // Many steps approach the closed-form rest.
    MotionState run{0, 1000};
    for (int i = 0; i < 100; ++i)
        Decay{0.998}.step(run, 0.25);
    EXPECT_NEAR(run.position, Decay{0.998}.rest(0, 1000), 1e-6);
}

TEST(Tween, OklabMixesAndExactEnds) {
    Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    Color mid = tween::mix_oklab(red, blue, 0.5);
    zox_geometry::Oklab a = red.to_oklab(), b = blue.to_oklab(), m = mid.to_oklab();
    EXPECT_NEAR(m.l, (a.l + b.l) / 2, 1e-4);
    EXPECT_NEAR(m.a, (a.a + b.a) / 2, 1e-4);
    EXPECT_NEAR(m.b, (a.b + b.b) / 2, 1e-4);
    EXPECT_FALSE(std::abs(mid.r - 0.5) < 0.01 && std::abs(mid.b - 0.5) < 0.01) << "not the RGB midpoint";
    Color clear{0.2, 0.4, 0.6, 0}, solid{0.9, 0.1, 0.3, 1};
    EXPECT_NEAR(tween::mix_oklab(clear, solid, 0.25).a, 0.25, 1e-12);

    // Exactly the inputs at 0 and 1, for colours and every kind of ink.
    Color odd{0.123456789, 0.987654321, 0.5, 0.333};
    // A round trip through Oklab would return these digits only approximately, so equality holds
    // only if the ends hand back the input itself.
    EXPECT_EQ(tween::mix_oklab(odd, red, 0.0), odd);
    EXPECT_EQ(tween::mix_oklab(red, odd, 1.0), odd);
    const Ink inks[] = {Ink::fixed(odd), Ink::adaptive(odd, red),
                        Ink::system(zox_spec::SystemColor::Accent, 0.5)};
    for (const Ink &x : inks)
        for (const Ink &y : inks) {
            // All nine ordered pairs are tried, so an end must also keep the kind of its ink when
            // the two kinds differ.
            EXPECT_EQ(tween::lerp(x, y, 0.0), x);
            EXPECT_EQ(tween::lerp(x, y, 1.0), y);
        }
    EXPECT_TRUE(tween::lerp(inks[0], Ink::fixed(blue), 0.5).is_fixed());
    Ink mixed = tween::lerp(inks[0], inks[2], 0.5);
    EXPECT_TRUE(std::holds_alternative<Ink::Adaptive>(mixed.value())) << "a pair, never a palette slot";
}

class ReduceMotion : public testing::TreeTest {
protected:
    // The flag and its signal outlive a test, so both are put back before the tree goes. The
    // signal exists only once something has asked for it, hence the check.
    void TearDown() override {
        tls().root.reduce_motion = false;
        if (tls().root.reduce_motion_signal)
            tls().root.reduce_motion_signal->set_if_changed(testing::forced_reduce_motion());
        TreeTest::TearDown();
    }
};

TEST_F(ReduceMotion, ASystemChangeReRunsAReaderOnce) {
    if (testing::forced_reduce_motion())
        GTEST_SKIP() << "forced on by the environment";
    toolkit().answers().reduce_motion = false;
    // Brings the flag to a known false first, so that the later switch to true is a real change.
    motion::note_motion_changed();
    int runs = 0;
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    scope.enter([&] {
        zox_reactive::Effect effect([&] {
            (void)appearance::reduce_motion();
            ++runs;
        });
    });
    zox_reactive::flush_sync();
    // Counting from here leaves out the effect's first run and whatever the baseline caused.
    int before = runs;
    toolkit().answers().reduce_motion = true;
    motion::note_motion_changed();
    zox_reactive::flush_sync();
    EXPECT_EQ(runs, before + 1);
    EXPECT_TRUE(motion::reduce_motion_now());
    motion::note_motion_changed();
    zox_reactive::flush_sync();
    EXPECT_EQ(runs, before + 1) << "the same value again re-runs nothing";
    scope.dispose();
}

TEST_F(ReduceMotion, AChangeNotedDuringATreeAccessIsNotLost) {
    if (testing::forced_reduce_motion())
        GTEST_SKIP() << "forced on by the environment";
    toolkit().answers().reduce_motion = true;
    with_tree([](TreeOps &) {
        motion::note_motion_changed();
        EXPECT_FALSE(motion::reduce_motion_now()) << "the tree is busy: asked once the access ends";
    });
    EXPECT_TRUE(motion::reduce_motion_now());
}

} // namespace
} // namespace zox_core
