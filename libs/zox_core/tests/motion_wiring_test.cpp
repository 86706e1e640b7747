// How motion and gestures talk to the reactive runtime: which writes land in
// one flush, which reads leave no dependency, which signals outlive scopes.
#include "motion_support.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/frame/frame.h"
#include "zox_core/gesture/gesture.h"
#include "zox_core/motion/animation.h"
#include "zox_core/motion/reduce_motion.h"
#include "zox_core/state/tls_root.h"
#include "zox_core/switches/switches.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace zox_core {
namespace {

using namespace motion;
using frame::FrameClock;

using test::at;
using test::kSpring;
using MotionWiring = test::MotionTest;

// Each operation writes two values in one batch: its end flushes, and a reader
// of both runs once, never seeing one value moved without the other.
TEST_F(MotionWiring, EachMotionBatchReachesReadersInOneRun) {
    struct Case {
        std::string name;
        // Prepares the animation; answers the operation under test.
        std::function<std::function<void()>(Animated, Animated, FrameClock)> arrange;
        std::pair<double, double> seen;
    };
    auto springs = [](Animated a, Animated b) {
        return Animation::group({Animation::spring(a, kSpring, 10), Animation::spring(b, kSpring, 20)});
    };
    const Case cases[] = {
        {"jump_to_end",
         [&](Animated a, Animated b, FrameClock) { return [=] { springs(a, b).jump_to_end(); }; },
         {10, 20}},
        {"reduced-motion start",
         [&](Animated a, Animated b, FrameClock c) {
             return [=] {
                 motion::note_reduce_motion(true);
                 (void)springs(a, b).start_on(c);
             };
         },
         {10, 20}},
        {"reset",
         [&](Animated a, Animated b, FrameClock c) {
             auto p = std::make_shared<Playing>(springs(a, b).start_on(c));
             toolkit().tick(at(0));
             toolkit().tick(at(0.1));
             return [=] { p->reset(); };
         },
         {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        motion::note_reduce_motion(false);
        Animated a(0.0), b(0.0);
        std::function<void()> act = c.arrange(a, b, clock());
        zox_reactive::flush_sync();
        ASSERT_TRUE(c.name != "reset" || a.value_signal().get_untracked() != 0.0) << "the run moved it";
        std::vector<std::pair<double, double>> seen;
        zox_reactive::Scope scope = zox_reactive::Scope::child();
        scope.enter([&] { zox_reactive::Effect e([&] { seen.emplace_back(a.get(), b.get()); }); });
        seen.clear();
        act(); // no flush asked for: the batch's end flushes
        EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{c.seen}));
        scope.dispose();
    }
}

// Begin and release are batches too, so their ends flush without being asked.
TEST_F(MotionWiring, BeginAndReleaseOfAGroupReachReadersInOneRun) {
    Animated a(0.0), b(0.0);
    std::vector<std::pair<bool, bool>> seen;
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    scope.enter([&] {
        zox_reactive::Effect e(
            [&] { seen.emplace_back(a.animating_signal().get(), b.animating_signal().get()); });
    });
    seen.clear();
    Playing p = Animation::group({Animation::spring(a, kSpring, 10), Animation::spring(b, kSpring, 20)})
                    .start_on(clock());
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, true}})) << "begin";
    seen.clear();
    EXPECT_TRUE(p.stop());
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, false}})) << "release at cleanup";
    scope.dispose();
}

// Starting inside a reaction reads the values for the snapshot and the spring's
// tolerances, and the slot for the claim; none of it may subscribe the reaction,
// or every frame would start the animation again.
TEST_F(MotionWiring, StartingAndRunningLeaveTheStarterUnsubscribed) {
    Animated v(0.0);
    int runs = 0;
    std::optional<Playing> playing;
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    scope.enter([&] {
        zox_reactive::Effect e([&] {
            ++runs;
            playing.emplace(Animation::spring(v, kSpring, 10).start_on(clock()));
        });
    });
    for (double t = 0; t <= 3.0; t += 0.25)
        toolkit().tick(at(t));
    zox_reactive::flush_sync();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(playing->outcome(), Outcome::Finished);
    EXPECT_EQ(v.value_signal().get_untracked(), 10.0);
    scope.dispose();
}

TEST_F(MotionWiring, AValueWrittenTwiceNotifiesOnceUnlessItIsNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        int runs;
    };
    for (const Case &c : {Case{5.0, 1}, Case{nan, 2}}) {
        SCOPED_TRACE(c.value);
        Animated v(0.0);
        int runs = 0;
        zox_reactive::Scope scope = zox_reactive::Scope::child();
        scope.enter([&] {
            zox_reactive::Effect e([&] {
                (void)v.get();
                ++runs;
            });
        });
        runs = 0;
        v.set(c.value);
        zox_reactive::flush_sync();
        v.set(c.value);
        zox_reactive::flush_sync();
        EXPECT_EQ(runs, c.runs);
        scope.dispose();
    }
}

// Once the owner scope is gone the motion operations find nothing to read and
// end quietly instead of stopping the thread.
TEST_F(MotionWiring, ADisposedValueIsSkippedQuietly) {
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    std::optional<Animated> v;
    scope.enter([&] { v.emplace(0.0); });
    Animation spring = Animation::spring(*v, kSpring, 10);
    Playing p = Animation::group({spring, Animation::decay(*v, 0.998)}).start_on(clock());
    toolkit().tick(at(0));
    scope.dispose();
    p.reset();
    spring.jump_to_end();
    Animation::decay(*v, 0.998).jump_to_end();
    EXPECT_EQ(spring.start_on(clock()).outcome(), Outcome::Stopped);
    EXPECT_FALSE(v->owned_by(1));
}

// The pointer kind and the reduce-motion flag are thread-wide: first asked for
// inside a scope, they outlive it.
TEST_F(MotionWiring, ThreadWideSignalsOutliveTheScopeThatFirstAskedForThem) {
    std::optional<zox_reactive::Signal<zox_spec::PointerKind>> kept_pointer = tls().gesture.pointer;
    std::optional<zox_reactive::Signal<bool>> kept_motion = tls().root.reduce_motion_signal;
    tls().gesture.pointer.reset();
    tls().root.reduce_motion_signal.reset();
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    scope.enter([&] {
        (void)gesture::primary_pointer();
        (void)appearance::reduce_motion();
    });
    scope.dispose();
    EXPECT_TRUE(gesture::pointer_signal().is_alive());
    EXPECT_TRUE(appearance::reduce_motion_signal().is_alive());

    int runs = 0;
    zox_reactive::Scope readers = zox_reactive::Scope::child();
    readers.enter([&] {
        zox_reactive::Effect e([&] {
            (void)gesture::primary_pointer();
            ++runs;
        });
    });
    runs = 0;
    RNode node = test::label(root());
    toolkit().send(node.node_id(), zox_spec::Event::Pointer{zox_spec::PointerKind::Touch});
    toolkit().send(node.node_id(), zox_spec::Event::Pointer{zox_spec::PointerKind::Touch});
    zox_reactive::flush_sync();
    EXPECT_EQ(runs, 1) << "a tracked read that follows kind changes only";
    EXPECT_EQ(gesture::primary_pointer(), zox_spec::PointerKind::Touch);
    readers.dispose();
    tls().gesture.pointer = kept_pointer;
    tls().root.reduce_motion_signal = kept_motion;
}

} // namespace
} // namespace zox_core
