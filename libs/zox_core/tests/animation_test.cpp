/*
 * Builds animation trees from delays, springs, decays and drives, joined by sequence, group,
 * repeat and looped, and checks them on two levels. Some tests advance a Run by hand with a delta
 * in seconds; the others start the tree on a frame clock and tick the toolkit, which yields a
 * Playing handle whose outcome is empty until the end. A spring or decay claims the slot of its
 * Animated value when it begins, and the value, velocity, slot and animating signals show who
 * moves it. The first tick has no delta, so a run on the clock needs one tick more than its length
 * suggests.
 */
#include "motion_support.h"

#include "zox_core/frame/frame.h"
#include "zox_core/motion/animation.h"
#include "zox_core/motion/reduce_motion.h"
#include "zox_core/state/tls_root.h"
#include "zox_core/switches/switches.h"

#include "zox_process/core/panic.h"
#include "zox_reactive/batch.h"
#include "zox_reactive/scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zox_core {
namespace {

using namespace motion;
using frame::FrameClock;

using test::at;
using test::kSpring;
using AnimationTest = test::MotionTest;

// The tree kinds, advanced directly.

TEST_F(AnimationTest, ASequenceCarriesTheLeftoverOfOneItemIntoTheNext) {
    // The 0.25 s step uses 0.1 s on the first delay and hands the remaining 0.15 s to the second
    // within the same call. Without that hand-over a sequence would lose time at each border
    // between items.
    Node seq = Animation::sequence({Animation::delay(0.1), Animation::delay(0.2)}).node();
    std::unique_ptr<motion::Run> run = seq.begin();
    ASSERT_TRUE(run);
    Step first = run->advance(0.25);
    EXPECT_EQ(first.status, Status::Running) << "0.15 s of the second delay spent, 0.05 s to go";
    // Only 0.05 s is still to go, so 0.2 s of this step is left for whatever follows. The
    // comparison is approximate because these decimals have no exact binary form.
    Step second = run->advance(0.25);
    EXPECT_EQ(second.status, Status::Done);
    EXPECT_NEAR(second.leftover, 0.2, 1e-12);

    // The same over the frame clock: the first frame has no delta, so it ends on the third.
    Playing p = Animation::sequence({Animation::delay(0.1), Animation::delay(0.2)}).start_on(clock());
    // Ticks at 0 and 0.25 give a single delta of 0.25 s, which leaves the second delay 0.05 s
    // short; the tick at 0.5 ends it.
    frames(0.0, 0.25, 2);
    EXPECT_EQ(p.outcome(), std::nullopt);
    frames(0.5, 0.25, 1);
    EXPECT_EQ(p.outcome(), Outcome::Finished);
    // A finished run must give up its place among the frame consumers, or the clock would go on
    // asking for frames.
    EXPECT_EQ(frame::frame_consumer_count(), 0u);
}

TEST_F(AnimationTest, TreeWalksByKind) {
    Animated v(0.0);
    Animation spring = Animation::spring(v, kSpring, 10);
    // A repeat of -1 in the spec makes a drive endless, while a count such as 2 keeps it finite.
    Animation endless_drive = Animation::drive(zox_spec::AnimSpec{.repeat = -1}, [](const auto &) {});
    struct Case {
        const char *name;
        Animation anim;
        bool endless;
    };
    // Endlessness follows what would really run. Repeating a looped body 0 times is finite since
    // the body is not begun, but 3 times is endless since the first pass does not end. One endless
    // item is enough to make its sequence endless.
    const Case cases[] = {
        {"delay", Animation::delay(1), false},
        {"spring", spring, false},
        {"looped", Animation::delay(0).looped(), true},
        {"repeat 0 of a looped body", Animation::delay(0).looped().repeat(0), false},
        {"repeat 3 of a looped body", Animation::delay(0).looped().repeat(3), true},
        {"sequence with an endless drive", Animation::sequence({spring, endless_drive}), true},
        {"group of finite items", Animation::group({spring, Animation::delay(1)}), false},
        {"a drive repeating twice", Animation::drive(zox_spec::AnimSpec{.repeat = 2}, [](const auto &) {}),
         false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.anim.is_endless(), c.endless) << c.name;

    // The walk finds the three springs at all depths and passes over the delay. The looped spring
    // counts once, as the tree is walked and not played.
    int seen = 0;
    Animation::sequence({spring, Animation::group({Animation::delay(1), spring}), spring.looped()})
        .node()
        .leaves([&](Leaf &) { ++seen; });
    EXPECT_EQ(seen, 3);
}

TEST_F(AnimationTest, RepeatZeroFinishesAtOnceWithoutBeginningItsBody) {
    Animated v(0.0);
    Animation none = Animation::spring(v, kSpring, 10).repeat(0);
    // Even an empty repeat returns a Run, which is done on its first step with a delta of 0. A
    // null Run would mean that the animation could not begin.
    std::unique_ptr<motion::Run> run = none.node().begin();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->advance(0).status, Status::Done);
    // Jumping to the end of a zero repeat must not reach the spring inside it, which would put the
    // value at 10.
    none.jump_to_end();
    EXPECT_EQ(v.value_signal().get_untracked(), 0.0) << "finishing a zero repeat does nothing";
    // The token is 0 until a first claim makes it 1, so 0 proves that the spring was not begun,
    // which the value alone could not show.
    EXPECT_EQ(v.slot_signal().get_untracked().token, 0u) << "never claimed";
    EXPECT_FALSE(v.animating_signal().get_untracked());

    Playing p = none.start_on(clock());
    toolkit().tick(at(0));
    EXPECT_EQ(p.outcome(), Outcome::Finished);
    EXPECT_EQ(v.slot_signal().get_untracked().token, 0u);
}

TEST_F(AnimationTest, ALoopedZeroDelayRunsSixtyFourPassesPerFrameAndNeverEnds) {
    // A zero delay uses up none of the delta, so nothing in the elapsed time could end the loop
    // within a frame. The cap of 64 passes per step makes advance() return; passes() adds up over
    // steps, hence 128 after the second.
    std::unique_ptr<motion::Run> run = Animation::delay(0).looped().node().begin();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->advance(0.25).status, Status::Running);
    EXPECT_EQ(run->passes(), 64u);
    EXPECT_EQ(run->advance(0.25).status, Status::Running);
    EXPECT_EQ(run->passes(), 128u);

    Playing p = Animation::delay(0).looped().start_on(clock());
    // Five frames do not end the loop, so stop() is what ends it, and it returns true because the
    // run was still going.
    frames(0, 0.25, 5);
    EXPECT_EQ(p.outcome(), std::nullopt);
    EXPECT_TRUE(p.stop());
    EXPECT_EQ(p.outcome(), Outcome::Stopped);
}

TEST_F(AnimationTest, ACountedRepeatRunsItsPassesAndCarriesTheLeftover) {
    std::unique_ptr<motion::Run> run = Animation::delay(0.1).repeat(3).node().begin();
    ASSERT_TRUE(run);
    // The step is spent as 0.1 + 0.1 + 0.05, and passes() counts completed passes only, so it is 2
    // here.
    EXPECT_EQ(run->advance(0.25).status, Status::Running) << "two passes and half of the third";
    EXPECT_EQ(run->passes(), 2u);
    // The third pass needs 0.05 s more, which leaves 0.2 s of the 0.25 s step.
    Step end = run->advance(0.25);
    EXPECT_EQ(end.status, Status::Done);
    EXPECT_NEAR(end.leftover, 0.2, 1e-12);
}

TEST_F(AnimationTest, AGroupEndsWithItsLastChildAndTheSmallestLeftover) {
    std::unique_ptr<motion::Run> run =
        Animation::group({Animation::delay(0.1), Animation::delay(0.2)}).node().begin();
    ASSERT_TRUE(run);
    // Children run side by side on the same delta. After 0.15 s the first is done with 0.05 s
    // over, and the second has 0.05 s to go.
    EXPECT_EQ(run->advance(0.15).status, Status::Running);
    // The second child ends after 0.05 s of this step and leaves 0.1 s. The 0.05 s left by the
    // first child belongs to the earlier step and must not lower the result.
    Step end = run->advance(0.15);
    EXPECT_EQ(end.status, Status::Done);
    EXPECT_NEAR(end.leftover, 0.1, 1e-12) << "only the child done in this frame counts";
}

TEST_F(AnimationTest, ANaNOrNegativeFrameDeltaChangesNothing) {
    // Both deltas count as no time at all. A NaN taken into the elapsed time would spoil every
    // later sum, and -1 would lengthen the delay.
    for (double dt : {std::numeric_limits<double>::quiet_NaN(), -1.0}) {
        std::unique_ptr<motion::Run> run = Animation::delay(0.1).node().begin();
        EXPECT_EQ(run->advance(dt).status, Status::Running);
        Step end = run->advance(0.1);
        EXPECT_EQ(end.status, Status::Done) << "the whole 0.1 s was still to go";
        EXPECT_EQ(end.leftover, 0.0);
    }
}

// Leaves on the frame clock.

TEST_F(AnimationTest, ASpringMovesTheValueEachFrameAndSettlesOnTheTarget) {
    Animated v(0.0);
    // Starting claims the value at once, so animating and destination are already set before a
    // frame has come.
    Playing p = Animation::spring(v, kSpring, 10).start_on(clock());
    EXPECT_TRUE(v.animating_signal().get_untracked());
    EXPECT_EQ(v.slot_signal().get_untracked().destination, 10.0);
    // This tick only gives the clock its starting time; the next one, 1/60 s later, is the first
    // to move the value.
    toolkit().tick(at(0));
    toolkit().tick(at(1.0 / 60));
    double early = v.value_signal().get_untracked();
    EXPECT_GT(early, 0.0);
    EXPECT_LT(early, 10.0);
    // 240 ticks cover about 4 s, enough for this spring to settle. The exact comparisons below
    // hold because settling puts the value on the target and the velocity at 0, not merely close
    // to them.
    frames(2.0 / 60, 1.0 / 60, 240);
    EXPECT_EQ(p.outcome(), Outcome::Finished);
    EXPECT_EQ(v.value_signal().get_untracked(), 10.0);
    EXPECT_EQ(v.velocity(), 0.0);
    EXPECT_FALSE(v.animating_signal().get_untracked());
}

TEST_F(AnimationTest, ASpringStartedAtRestOnItsTargetIsDoneOnItsFirstFrame) {
    Animated v(5.0);
    Playing p = Animation::spring(v, kSpring, 5).start_on(clock());
    // The value is on its target with no velocity, so there is nothing to integrate, and the run
    // can end on the tick that carries no delta.
    toolkit().tick(at(0));
    EXPECT_EQ(p.outcome(), Outcome::Finished);
    EXPECT_EQ(v.value_signal().get_untracked(), 5.0);
    EXPECT_EQ(v.velocity(), 0.0);
}

TEST_F(AnimationTest, ANewerClaimEndsASpringRunWithoutMovingTheValueAgain) {
    Animated v(0.0);
    Playing p = Animation::spring(v, kSpring, 100).start_on(clock());
    frames(0, 1.0 / 60, 3);
    ASSERT_GT(v.velocity(), 0.0);
    // set() takes the slot over and clears the velocity at once, but the run learns of it only on
    // its next frame. It then ends as Finished, not Stopped, and must leave the 42 alone.
    v.set(42);
    EXPECT_EQ(v.value_signal().get_untracked(), 42.0);
    EXPECT_EQ(v.velocity(), 0.0);
    EXPECT_FALSE(v.animating_signal().get_untracked());
    toolkit().tick(at(4.0 / 60));
    EXPECT_EQ(p.outcome(), Outcome::Finished);
    EXPECT_EQ(v.value_signal().get_untracked(), 42.0);
}

TEST_F(AnimationTest, ADecayCoastsToItsRestAndStops) {
    Animated v(0.0);
    // The decay starts from the velocity the value already has, so this must come before start_on.
    v.set_velocity(1000);
    Decay decay{0.998};
    // With the same start and velocity, rest() gives the very number the run publishes as its
    // destination, so the two are compared exactly.
    double rest = decay.rest(0, 1000);
    Playing p = Animation::decay(v, 0.998).start_on(clock());
    EXPECT_EQ(v.slot_signal().get_untracked().destination, rest);
    frames(0, 1.0 / 60, 600);
    EXPECT_EQ(p.outcome(), Outcome::Finished);
    // A decay may end a little short of its computed rest, so the value is allowed to be up to 1
    // away, while the velocity must be exactly 0.
    EXPECT_NEAR(v.value_signal().get_untracked(), rest, 1.0);
    EXPECT_EQ(v.velocity(), 0.0);
    EXPECT_FALSE(v.animating_signal().get_untracked());
}

TEST_F(AnimationTest, ADriveGetsSamplesUntilItsSpecEnds) {
    std::vector<zox_spec::AnimSample> heard;
    zox_spec::AnimSpec spec{.duration_ms = 100};
    Playing p =
        Animation::drive(spec, [&](const zox_spec::AnimSample &s) { heard.push_back(s); }).start_on(clock());
    // Ticks at 0, 0.05, 0.1 and 0.15 s sample the 100 ms drive at 0, 50 and 100 ms. The third
    // sample ends it, so the fourth tick adds none.
    frames(0, 0.05, 4);
    EXPECT_EQ(p.outcome(), Outcome::Finished);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_FALSE(heard[0].finished);
    EXPECT_TRUE(heard[2].finished);
    EXPECT_EQ(heard[2].progress, 1.0);
}

TEST_F(AnimationTest, AValueDisposedMidwayStopsItsAnimation) {
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    std::optional<Animated> v;
    scope.enter([&] { v.emplace(0.0); });
    Playing p = Animation::spring(*v, kSpring, 10).start_on(clock());
    toolkit().tick(at(0));
    // The signals of the value die with the scope, though the Animated handle lives on in the
    // optional. The run finds out on the next tick, stops and leaves the clock; a spring begun
    // later on the same handle stops at once.
    scope.dispose();
    toolkit().tick(at(0.1));
    EXPECT_EQ(p.outcome(), Outcome::Stopped);
    EXPECT_EQ(frame::frame_consumer_count(), 0u);
    EXPECT_EQ(Animation::spring(*v, kSpring, 10).start_on(clock()).outcome(), Outcome::Stopped)
        << "nothing to begin";
}

TEST_F(AnimationTest, AnItemThatCannotBeginFailsItsSequenceOrGroup) {
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    std::optional<Animated> v;
    scope.enter([&] { v.emplace(0.0); });
    Animated live(0.0);
    // Built while its value is alive. What counts is whether the value still exists when the item
    // begins, and in a sequence that is after the delay, by which time the scope is gone.
    Animation gone_later = Animation::spring(*v, kSpring, 10);
    Playing seq = Animation::sequence({Animation::delay(0.1), gone_later}).start_on(clock());
    scope.dispose();
    frames(0, 0.25, 2);
    EXPECT_EQ(seq.outcome(), Outcome::Stopped) << "the second item found no value to claim";

    // A group begins its children together, so the failure shows straight from start_on, without a
    // tick. The claim already made on the live value has to be undone, or it would stay marked as
    // animating.
    EXPECT_EQ(
        Animation::group({Animation::spring(live, kSpring, 10), gone_later}).start_on(clock()).outcome(),
        Outcome::Stopped);
    EXPECT_FALSE(live.animating_signal().get_untracked()) << "the child begun first is released";
    // One claim was made, and releasing it does not turn the token back to 0.
    EXPECT_EQ(live.slot_signal().get_untracked().token, 1u);
}

// Reduced motion.

TEST_F(AnimationTest, UnderReducedMotionAFiniteTreeEndsWithoutAFrame) {
    motion::note_reduce_motion(true);
    Animated a(0.0), b(3.0);
    b.set_velocity(1000);
    bool drive_ended = false;
    // Everything happens inside start_on: the spring lands on 10, the decay on the rest computed
    // from 3 and 1000, and the drive hears a finished sample. No frame is asked for.
    Playing p = Animation::group({Animation::spring(a, kSpring, 10), Animation::decay(b, 0.998),
                                  Animation::drive(zox_spec::AnimSpec{.duration_ms = 200},
                                                   [&](const auto &s) { drive_ended = s.finished; })})
                    .start_on(clock());
    EXPECT_EQ(p.outcome(), Outcome::Finished);
    EXPECT_EQ(a.value_signal().get_untracked(), 10.0);
    EXPECT_EQ(b.value_signal().get_untracked(), Decay{0.998}.rest(3, 1000));
    EXPECT_EQ(b.velocity(), 0.0);
    EXPECT_TRUE(drive_ended);
    EXPECT_EQ(frame::frame_consumer_count(), 0u);
    EXPECT_EQ(toolkit().pending_frames(), 0u);

    int ticks = 0;
    // An endless drive has no end to jump to, so reduced motion leaves it running and each of the
    // three ticks brings one sample.
    Playing endless =
        Animation::drive(zox_spec::AnimSpec{.duration_ms = 100, .repeat = -1}, [&](const auto &) {
            ++ticks;
        }).start_on(clock());
    frames(0, 0.05, 3);
    EXPECT_EQ(endless.outcome(), std::nullopt) << "an endless animation still runs";
    EXPECT_EQ(ticks, 3);
    // Nothing else would end this run, so the test stops it itself.
    endless.stop();
}

TEST_F(AnimationTest, MotionReducedWhilePlayingJumpsToTheEndOnTheNextFrame) {
    Animated v(0.0);
    Playing p = Animation::spring(v, kSpring, 10).start_on(clock());
    frames(0, 1.0 / 60, 2);
    // The flag is read again on each frame, so a running spring reacts on its next tick, long
    // before it could have settled.
    motion::note_reduce_motion(true);
    toolkit().tick(at(2.0 / 60));
    EXPECT_EQ(p.outcome(), Outcome::Finished);
    EXPECT_EQ(v.value_signal().get_untracked(), 10.0);
}

// The handle.

TEST_F(AnimationTest, ResetPutsEveryValueBackAsItWasAtTheStart) {
    Animated a(0.0), b(50.0);
    // A starting velocity other than 0 shows that reset() restores velocity as well as position; b
    // checks the same for a value that started at rest.
    a.set_velocity(5);
    Playing p = Animation::group({Animation::spring(a, kSpring, 100), Animation::spring(b, kSpring, 0)})
                    .start_on(clock());
    frames(0, 1.0 / 60, 10);
    ASSERT_NE(a.value_signal().get_untracked(), 0.0);
    // The values go back before reset() returns, and the run ends as Stopped, so the later tick
    // has nothing left to move.
    p.reset();
    EXPECT_EQ(p.outcome(), Outcome::Stopped);
    EXPECT_EQ(a.value_signal().get_untracked(), 0.0);
    EXPECT_EQ(a.velocity(), 5.0);
    EXPECT_EQ(b.value_signal().get_untracked(), 50.0);
    EXPECT_EQ(b.velocity(), 0.0);
    EXPECT_FALSE(a.animating_signal().get_untracked());
    toolkit().tick(at(1));
    EXPECT_EQ(a.value_signal().get_untracked(), 0.0) << "nothing moves it after the reset";
}

TEST_F(AnimationTest, PlayingIsAFutureThatWakesItsWaitersOnceAtTheEnd) {
    Animation anim = Animation::delay(0.1);
    Playing p = anim.start_on(clock());
    int wakes = 0;
    zox_async::Waker waker = zox_async::Waker::from_fn([&] { ++wakes; });
    zox_async::Context cx(waker);
    // The second poll with the same waker must not store it again, or the end would wake the
    // waiter twice.
    EXPECT_TRUE(p.poll(cx).is_pending());
    EXPECT_TRUE(p.poll(cx).is_pending());
    EXPECT_EQ(p.debug(), "Playing { outcome: None }");
    std::vector<Outcome> ended;
    p.on_end([&](Outcome o) { ended.push_back(o); });
    frames(0, 0.25, 2);
    EXPECT_EQ(wakes, 1) << "the same waker is stored once";
    zox_async::Poll<Outcome> ready = p.poll(cx);
    ASSERT_TRUE(ready.is_ready());
    EXPECT_EQ(ready.value(), Outcome::Finished);
    EXPECT_EQ(p.debug(), "Playing { outcome: Some(Finished) }");
    EXPECT_FALSE(p.stop()) << "already ended";
    // A callback added after the end is called at once with the stored outcome, which gives the
    // second Finished in the list.
    p.on_end([&](Outcome o) { ended.push_back(o); });
    EXPECT_EQ(ended, (std::vector<Outcome>{Outcome::Finished, Outcome::Finished}));
    EXPECT_EQ(wakes, 1);
}

TEST_F(AnimationTest, StoppingFromInsideItsOwnFrameEndsItOnce) {
    // The callback needs the handle that start_on returns, so the handle sits in an optional
    // filled afterwards. This relies on the callback not running inside start_on, as it would for
    // a finite drive under reduced motion, when p is still empty.
    std::optional<Playing> p;
    int ends = 0;
    p.emplace(Animation::drive(zox_spec::AnimSpec{.duration_ms = 1000}, [&](const auto &) {
                  p->stop();
              }).start_on(clock()));
    p->on_end([&](Outcome) { ++ends; });
    // The stop comes from within the step of the run itself. The frame must respect it: on_end is
    // called once and the run does not stay registered.
    toolkit().tick(at(0));
    EXPECT_EQ(p->outcome(), Outcome::Stopped);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(frame::frame_consumer_count(), 0u);
}

TEST_F(AnimationTest, AGuardStopsItsAnimationAndContainsAPanicFromItsCallbacks) {
    Animated v(0.0);
    std::optional<Playing> kept;
    {
        Guard g(Animation::spring(v, kSpring, 10).start_on(clock()));
        // A second handle to the same run lets the outcome be read after the guard has stopped it
        // on leaving the block.
        kept.emplace(g.playing());
        toolkit().tick(at(0));
    }
    EXPECT_EQ(kept->outcome(), Outcome::Stopped);
    EXPECT_FALSE(v.animating_signal().get_untracked());

    bool reached = false;
    // The destructor of the guard stops the delay, which calls the panicking callback. An
    // exception leaving a destructor would terminate the process, so the guard has to catch it.
    EXPECT_NO_THROW({
        Guard g(Animation::delay(1).start_on(clock()));
        g.playing().on_end([&](Outcome) {
            reached = true;
            zox_process::panic("boom");
        });
    });
    EXPECT_TRUE(reached);

    // After the move only the new guard may stop the run; the outcome is still empty, so the move
    // itself did not end it.
    Guard moved_from(Animation::delay(1).start_on(clock()));
    Guard owner(std::move(moved_from));
    EXPECT_EQ(owner.playing().outcome(), std::nullopt);
}

TEST_F(AnimationTest, TheDefaultClockIsTheMainWindowsWhenNothingIsBeingBuilt) {
    EXPECT_EQ(default_clock().window(), root());
    // start() takes no clock and uses the default one, so ticking the main window is enough to
    // finish it.
    Playing p = Animation::delay(0.1).start();
    frames(0, 0.25, 2);
    EXPECT_EQ(p.outcome(), Outcome::Finished);
}

} // namespace
} // namespace zox_core
