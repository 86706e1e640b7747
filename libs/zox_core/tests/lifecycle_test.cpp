/*
 * Lifecycle phases are dispatched here, directly or as a toolkit event, and the results are read
 * back from two places: the fixture's record of handlers that ran and a log capture local to the
 * test. A capture or environment override has to be in place before the dispatch it observes. The
 * exit phase takes effect once until the handlers are reset, so a test that exits repeatedly
 * resets between rounds. The tests without the fixture check the exit summary's text from fixed
 * numbers and the reading of the process's memory.
 */
#include "env_var.h"
#include "tree_support.h"

#include "zox_core/frame/frame.h"
#include "zox_core/lifecycle/lifecycle.h"
#include "zox_core/present/task.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using zox_spec::Lifecycle;
namespace log = zox_process::log;

class LifecycleTest : public testing::TreeTest {
protected:
    // Names of the handlers that ran, in running order; the tests compare the whole vector, so a
    // repeat or a changed order fails as well.
    std::vector<std::string> ran;
    void on(Lifecycle phase, std::string name) {
        // The name is captured by value because the parameter is gone by the time the handler
        // runs. The handler writes to the fixture, so it must not run after the fixture is
        // destroyed.
        lifecycle::on_lifecycle(phase, [this, name] { ran.push_back(name); });
    }
};

TEST_F(LifecycleTest, DidExitRunsHandlersAndLogsTheSummaryOnce) {
    zox_process::testing::LogCapture capture;
    EnvVar version("ZOX_APP_VERSION", std::nullopt);
    // With no name, no version and no variable, the summary falls back to "the app" and leaves out
    // the version part.
    lifecycle::note_launch(std::nullopt, std::nullopt);
    on(Lifecycle::DidExit, "exit");
    lifecycle::dispatch_lifecycle(Lifecycle::DidExit);
    lifecycle::dispatch_lifecycle(Lifecycle::DidExit);
    EXPECT_EQ(ran, (std::vector<std::string>{"exit"}));
    // The text stops one digit short, so an uptime from 0 to 9 seconds matches.
    EXPECT_EQ(capture.count("Clean exit for the app (release) after 00:00:0"), 1u);
    EXPECT_TRUE(present::shutting_down());
    EXPECT_TRUE(lifecycle::exited());
}

TEST_F(LifecycleTest, BelowInfoDidExitStillRunsHandlersButLogsNothing) {
    // The summary is logged below Warn, so this capture misses it; the handlers have to run
    // whether or not the line is wanted.
    zox_process::testing::LogCapture capture(log::Level::Warn);
    on(Lifecycle::DidExit, "exit");
    lifecycle::dispatch_lifecycle(Lifecycle::DidExit);
    EXPECT_EQ(ran, (std::vector<std::string>{"exit"}));
    EXPECT_EQ(capture.count("Clean exit"), 0u);
}

TEST_F(LifecycleTest, TheVersionComesFromTheLaunchElseTheEnvironment) {
    zox_process::testing::LogCapture capture;
    EnvVar version("ZOX_APP_VERSION", "9.9");
    struct Case {
        std::optional<std::string> name, version;
        std::string expected;
    };
    // A launch version wins over the variable's 9.9. An empty one still counts as given and stops
    // the look-up, while a missing one falls through to the variable. An empty name reads as "the
    // app".
    const Case cases[] = {
        {"Editor", "1.2", "Clean exit for Editor v1.2 (release)"},
        {"Editor", "", "Clean exit for Editor (release)"}, // an empty version asks no one
        {"", std::nullopt, "Clean exit for the app v9.9 (release)"},
    };
    for (const Case &c : cases) {
        // Without the reset, the second exit would be ignored as a repeat and log nothing.
        lifecycle::reset_handlers();
        capture.clear();
        lifecycle::note_launch(c.name, c.version);
        lifecycle::dispatch_lifecycle(Lifecycle::DidExit);
        EXPECT_EQ(capture.count(c.expected), 1u) << c.expected;
    }
}

TEST(ExitSummary, Forms) {
    // 3725 is 1 * 3600 + 2 * 60 + 5.
    EXPECT_EQ(lifecycle::format_uptime(3725), "01:02:05");
    EXPECT_EQ(lifecycle::format_uptime(65), "00:01:05");
    // Hours are neither wrapped into days nor cut to two digits.
    EXPECT_EQ(lifecycle::format_uptime(100 * 3600), "100:00:00");
    EXPECT_EQ(lifecycle::format_uptime(std::nullopt), "an unknown time");
    // Megabytes are decimal: 84,310,000 / 1,000,000 is 84.31, where a division by 1024 * 1024
    // would give 80.40.
    EXPECT_EQ(lifecycle::format_megabytes(84'310'000), "84.31");

    lifecycle::ExitFacts facts{"Editor", std::nullopt, std::nullopt, std::nullopt, memory_profile::Stats{}};
    EXPECT_EQ(
        lifecycle::exit_summary(facts),
        "Clean exit for Editor (release) after an unknown time. Memory usage: unknown. Memory profile: min "
        "unknown MB, max unknown MB, avg unknown MB, end unknown MB (0 samples; 1s interval)");

    memory_profile::Stats stats{10'000'000, 30'000'000, 20'000'000, 60'000'000, 3, false};
    // The fourth sample raises the total from 60 to 100 million, so the average is 100 / 4 = 25
    // MB. It also becomes the maximum and the end value, while the minimum stays at 10 MB. Had the
    // next call counted, the summary would show 5 samples and a minimum of 0.00.
    lifecycle::record_final_sample(stats, 40'000'000);
    lifecycle::record_final_sample(stats, 1); // finished: no further sample
    facts = lifecycle::ExitFacts{"Editor", "2", 3725, 84'310'000, stats};
    EXPECT_EQ(
        lifecycle::exit_summary(facts),
        "Clean exit for Editor v2 (release) after 01:02:05. Memory usage: 84.31 MB. Memory profile: min "
        "10.00 MB, max 40.00 MB, avg 25.00 MB, end 40.00 MB (4 samples; 1s interval)");
}

TEST(ResidentMemory, ReadsTheResidentSize) {
    std::optional<std::uint64_t> bytes = lifecycle::resident_memory();
    ASSERT_TRUE(bytes);
    EXPECT_GT(*bytes, 1'000'000u);
}

TEST_F(LifecycleTest, BackgroundPhasesMoveTheFrameClockWithoutHandlers) {
    frame::install_frame_requester(frame::tree_frame_requester());
    // The subscriber asks to continue, so a missing frame request after the tick is due to the
    // background phase and not to a finished subscription.
    frame::FrameHandle h =
        frame::FrameClock(root()).subscribe([](const frame::Frame &) { return frame::Control::Continue; });
    lifecycle::dispatch_lifecycle(Lifecycle::DidEnterBackground);
    toolkit().tick();
    EXPECT_EQ(toolkit().pending_frames(), 0u);
    lifecycle::dispatch_lifecycle(Lifecycle::DidBecomeActive);
    EXPECT_EQ(toolkit().pending_frames(), 1u);
}

TEST_F(LifecycleTest, UnsupportedPhasesWarnOncePerPhaseUntilReset) {
    zox_process::testing::LogCapture capture;
    on(Lifecycle::DidEnterBackground, "a");
    on(Lifecycle::DidEnterBackground, "b");
    on(Lifecycle::DidBecomeActive, "c");
    lifecycle::warn_unsupported_registrations();
    lifecycle::warn_unsupported_registrations();
    // Three registrations and two calls give one warning: "b" shares its phase with "a", and "c"
    // is for a phase that causes no warning.
    EXPECT_EQ(capture.count("never delivers"), 1u);
    EXPECT_EQ(capture.count("on_lifecycle(Lifecycle::DidEnterBackground)"), 1u);
    lifecycle::reset_handlers();
    on(Lifecycle::DidEnterBackground, "a");
    lifecycle::warn_unsupported_registrations();
    // The capture is not cleared, so 2 means one warning from before the reset and one after it.
    EXPECT_EQ(capture.count("never delivers"), 2u);
}

TEST_F(LifecycleTest, APanickingHandlerIsContainedAndTheRestRun) {
    zox_process::testing::LogCapture capture;
    on(Lifecycle::WillTerminate, "first");
    lifecycle::on_lifecycle(Lifecycle::WillTerminate, [] { throw std::runtime_error("boom"); });
    on(Lifecycle::WillTerminate, "last");
    // Sent as a toolkit event to the application node, so the route from event to handlers is
    // covered too.
    toolkit().send(zox_spec::NodeId::application(), zox_spec::Event::Lifecycle{Lifecycle::WillTerminate});
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(capture.count(
                  "an on_lifecycle(WillTerminate) handler panicked and was contained — the app continues."),
              1u);
    EXPECT_TRUE(present::shutting_down());
}

} // namespace
} // namespace zox_core
