// The script player: the playback loop on a fake clock, the refusals, and a
// whole playback through the hand-off on the recording platform's loop.
#include "exec_support.h"

#include "zox_script/record/player.h"
#include "zox_script/record/recorder.h"

#include "zox_core/testing/test_posters.h"

#include <cmath>
#include <cstdio>
#include <thread>

namespace zox_script::record {
namespace {

using namespace std::chrono_literals;
using zox_script_protocol::Reply;
using zox_script_protocol::Step;
using zox_script_protocol::format::Script;

Script script_of(std::string_view yaml) {
    auto script = Script::from_yaml(yaml);
    EXPECT_TRUE(script) << yaml;
    return script ? *script : Script();
}

// A loop run against a virtual clock: what slept, which steps ran, and a hook
// that may pause or stop at a given moment.
struct FakeRun {
    bool playing = true;
    bool paused = false;
    std::vector<std::chrono::nanoseconds> sleeps;
    std::vector<std::string> ran;
    std::function<void(FakeRun &)> after_step = [](FakeRun &) {};
    std::function<void(FakeRun &)> on_sleep = [](FakeRun &) {};
    std::function<bool(const Step &)> succeeds = [](const Step &) { return true; };

    void run(const Script &script, std::chrono::nanoseconds delay) {
        ReplayOps ops{[this] { return playing; }, [this] { return paused; },
                      [this](std::chrono::nanoseconds d) {
                          sleeps.push_back(d);
                          on_sleep(*this);
                      },
                      [this](const Step &step) {
                          ran.push_back(std::string(step.op()));
                          bool ok = succeeds(step);
                          after_step(*this);
                          return ok ? Reply::success() : Reply::fail("no element", true);
                      }};
        replay_steps(script, delay, ops);
    }
};

const char *kThreeTaps = "flow:\n- tap: {id: a}\n- tap: {id: b}\n- tap: {id: c}\n";

TEST(ReplayLoop, DelaysComeBetweenStepsOnly) {
    FakeRun none;
    none.run(script_of(kThreeTaps), 0ns);
    EXPECT_EQ(none.ran.size(), 3u);
    EXPECT_TRUE(none.sleeps.empty());

    FakeRun half;
    half.run(script_of(kThreeTaps), 500ms);
    EXPECT_EQ(half.ran.size(), 3u);
    EXPECT_EQ(half.sleeps, (std::vector<std::chrono::nanoseconds>{500ms, 500ms}));
}

TEST(ReplayLoop, PauseWaitsInSlicesAndAStopDuringItEndsThePlayback) {
    FakeRun run;
    run.after_step = [](FakeRun &r) { r.paused = true; };
    int slices = 0;
    run.on_sleep = [&](FakeRun &r) {
        if (++slices == 3)
            r.playing = false;
    };
    run.run(script_of(kThreeTaps), 0ns);
    EXPECT_EQ(run.ran, std::vector<std::string>{"tap"});
    EXPECT_EQ(run.sleeps, (std::vector<std::chrono::nanoseconds>{50ms, 50ms, 50ms}));
}

// The executor answers a pause at once; the loop waits it out itself and sees a stop inside it.
TEST(ReplayLoop, APlayedPauseIsWaitedOutAndCanBeStopped) {
    FakeRun whole;
    whole.run(script_of("flow:\n- pause: {secs: 0.12}\n- tap: {id: a}\n"), 0ns);
    EXPECT_EQ(whole.ran, (std::vector<std::string>{"pause", "tap"}));
    EXPECT_EQ(whole.sleeps, (std::vector<std::chrono::nanoseconds>{50ms, 50ms, 20ms}));

    FakeRun stopped;
    stopped.on_sleep = [](FakeRun &r) { r.playing = false; };
    stopped.run(script_of("flow:\n- pause: {secs: 3600}\n- tap: {id: a}\n"), 0ns);
    EXPECT_EQ(stopped.ran, std::vector<std::string>{"pause"});
    EXPECT_EQ(stopped.sleeps.size(), 1u);
}

TEST(ReplayLoop, AFailedStepGoesOnUnlessTheScriptSaysStop) {
    auto fails_b = [](const Step &step) { return step.to_json().dump().find("\"b\"") == std::string::npos; };
    FakeRun goes_on;
    goes_on.succeeds = fails_b;
    goes_on.run(script_of(kThreeTaps), 0ns);
    EXPECT_EQ(goes_on.ran.size(), 3u);

    FakeRun stops;
    stops.succeeds = fails_b;
    stops.run(script_of(std::string("on_failure: stop\n") + kThreeTaps), 0ns);
    EXPECT_EQ(stops.ran.size(), 2u);
}

TEST(PlayBeforeTheUi, IsRefused) {
    std::string command = std::string("ZOX_PROBE_PLAY=1 ") + ZOX_TEST_PROBE;
    FILE *pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe))
        out += buf;
    EXPECT_EQ(::pclose(pipe), 0) << out;
    EXPECT_EQ(out, "play: the app is still starting (its UI thread is not running yet)\n");
}

class Playback : public test::ExecTest {
protected:
    void TearDown() override {
        stop_playback();
        zox_core::testing::test_platform().run_due();
        test::ExecTest::TearDown();
    }
    // Runs the main loop until the playback thread has finished.
    void wait_for_playback_end() {
        auto &platform = zox_core::testing::test_platform();
        for (int i = 0; i < 20000 && is_playing(); ++i) {
            platform.advance(1);
            std::this_thread::sleep_for(1ms);
        }
        platform.run_due();
    }
};

TEST_F(Playback, RefusalsChangeNothing) {
    struct Case {
        std::string yaml;
        std::string error;
    };
    const Case cases[] = {
        {"flow: []\n", "script has no steps to play"},
        {"flow:\n- tap: {}\n", Script::from_yaml("flow:\n- tap: {}\n").error().message},
        {"not a script", Script::from_yaml("not a script").error().message},
    };
    for (const Case &c : cases) {
        auto started = play(c.yaml);
        ASSERT_FALSE(started) << c.yaml;
        EXPECT_EQ(started.error(), c.error) << c.yaml;
        EXPECT_FALSE(is_playing());
    }
    // A delay no duration can hold is refused.
    for (double delay : {18446744073709551616.0, 1e300, double(INFINITY)}) {
        auto refused = play_with_delay(kThreeTaps, delay);
        ASSERT_FALSE(refused) << delay;
        EXPECT_EQ(refused.error(), "a delay that long cannot be waited out") << delay;
        EXPECT_FALSE(is_playing());
    }
    start();
    auto recording = play(kThreeTaps);
    ASSERT_FALSE(recording);
    EXPECT_EQ(recording.error(), "cannot play while recording \u2014 stop the recording first");
    EXPECT_TRUE(is_recording());
    stop();
    clear();
    // Pausing or resuming with nothing playing does nothing.
    pause_playback();
    EXPECT_FALSE(is_paused());
    resume_playback();
    EXPECT_FALSE(is_paused());
}

TEST_F(Playback, AScriptPlaysThroughTheHandOffAndTheSignalsFollow) {
    element("button", "Go");
    element("field", "");
    // The first step lasts long enough for the signal to be seen while playing.
    auto started =
        play("flow:\n- pause: {secs: 0.2}\n- tap: {id: button}\n- tap: {id: ghost, if_present: true}\n"
             "- input: {id: field, text: played}\n- tap: {id: button}\n");
    ASSERT_TRUE(started) << started.error();
    EXPECT_TRUE(is_playing());
    auto again = play(kThreeTaps);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "a script is already playing");
    zox_core::testing::test_platform().run_due();
    EXPECT_TRUE(playing_signal().get());
    wait_for_playback_end();
    EXPECT_FALSE(is_playing());
    EXPECT_FALSE(playing_signal().get());
    EXPECT_FALSE(paused_signal().get());
    std::size_t taps = 0;
    for (const auto &e : events())
        taps += e.is<zox_spec::Event::Tap>();
    EXPECT_EQ(taps, 2u);
}

// A stop with nothing playing still clears both flags and both signals.
TEST_F(Playback, AStopAlwaysClearsTheFlagsAndTheirSignals) {
    auto &platform = zox_core::testing::test_platform();
    set_playing(true);
    set_paused(true);
    platform.run_due();
    ASSERT_TRUE(playing_signal().get());
    ASSERT_TRUE(paused_signal().get());
    stop_playback();
    EXPECT_FALSE(is_playing());
    EXPECT_FALSE(is_paused());
    EXPECT_TRUE(playing_signal().get()); // the signals follow on the main loop
    platform.run_due();
    EXPECT_FALSE(playing_signal().get());
    EXPECT_FALSE(paused_signal().get());
}

// A stopped playback still running its step must not clear the next one's flags.
TEST_F(Playback, AStoppedLoopNeverEndsTheNextPlayback) {
    element("button", "Go");
    ASSERT_TRUE(play("flow:\n- pause: {secs: 0.3}\n- tap: {id: button}\n"));
    auto &platform = zox_core::testing::test_platform();
    for (int i = 0; i < 20; ++i) {
        platform.advance(1);
        std::this_thread::sleep_for(1ms);
    }
    stop_playback();
    ASSERT_TRUE(play("flow:\n- pause: {secs: 0.5}\n"));
    std::this_thread::sleep_for(350ms); // the first loop sees its stop in here
    EXPECT_TRUE(is_playing());
    wait_for_playback_end();
    std::size_t taps = 0;
    for (const auto &e : events())
        taps += e.is<zox_spec::Event::Tap>();
    EXPECT_EQ(taps, 0u); // the stopped script never reached its tap
}

} // namespace
} // namespace zox_script::record
