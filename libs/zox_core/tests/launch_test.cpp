/*
 * Runs a whole launch over the recording toolkit and platform. The recorded run loop returns at
 * once, so launch() comes back with every phase done, and posted jobs wait until the test calls
 * run_due or advance. Environment variables, log captures and lifecycle observers therefore have
 * to be in place before launch().
 */
#include "env_var.h"
#include "tree_support.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/launch/launch.h"
#include "zox_core/lifecycle/lifecycle.h"
#include "zox_core/testing/gtest_failure_sink.h"
#include "zox_core/testing/recording_platform.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using zox_geometry::Size;
using zox_spec::Lifecycle;

// The smallest piece that gives the tree something to lay out. Building moves the text out, so
// build needs an rvalue and a value is built once.
struct Label {
    std::string text;
    RNode build(BuildCx cx) && {
        return cx.leaf("zox.label", zox_spec::LabelProps{std::move(text), {}, {}, {}, {}});
    }
};

// A launch over the recording toolkit and platform; the thread is reset afterwards.
class Launch : public ::testing::Test {
protected:
    // The natural size must be known before launch(), which already measures the label.
    Launch() : toolkit_(testing::gtest_failure_sink()), platform_(testing::gtest_failure_sink()) {
        toolkit_.set_natural_size("zox.label", {80, 20});
    }
    // The launch leaves the thread pointing at the fixture's platform and toolkit, so both ties
    // are cut before those members are destroyed.
    void TearDown() override {
        forget_platform(platform_);
        prepare_remount();
    }
    void launch(zox_spec::WindowOptions options = {}) {
        launch_with(toolkit_, platform_, std::move(options), [this] {
            built = true;
            return AnyPiece(Label{"hello"});
        });
    }
    // Call before launch(), or WillLaunch is missed. The phase is recorded first and the extra
    // check runs after it.
    void note(Lifecycle phase, std::function<void()> also = {}) {
        lifecycle::on_lifecycle(phase, [this, phase, also] {
            phases.emplace_back(zox_spec::lifecycle_name(phase));
            if (also)
                also();
        });
    }
    RNode root() {
        return with_tree([](TreeOps &t) { return t.root_node(); });
    }

    testing::RecordingToolkit toolkit_;
    testing::RecordingPlatform platform_;
    bool built = false;
    std::vector<std::string> phases;
};

TEST_F(Launch, PhasesComeInTheirOrderAroundTheRunLoop) {
    std::size_t pending_at_launch = 0;
    // No run yet: the observers are called before the platform's loop is entered.
    note(Lifecycle::WillLaunch, [&] { EXPECT_EQ(platform_.runs(), 0u); });
    note(Lifecycle::DidLaunch, [&] {
        EXPECT_TRUE(built);
        // Laid out already: the label has its frame.
        EXPECT_EQ(toolkit_.count("set_frame"), 1u);
        pending_at_launch = platform_.pending();
    });
    note(Lifecycle::DidExit);
    launch();
    EXPECT_EQ(phases, (std::vector<std::string>{"WillLaunch", "DidLaunch", "DidExit"}));
    // The file and URL drains (and a flush) wait for the ready callback to end, and
    // the route start-up job after them.
    EXPECT_GE(pending_at_launch, 2u);
    EXPECT_EQ(platform_.run_due(), pending_at_launch + 1);
    // A second DidExit is swallowed, so observers see the exit once even if two paths report it.
    lifecycle::dispatch_lifecycle(Lifecycle::DidExit); // the exit hook's late delivery
    EXPECT_EQ(phases.size(), 3u);
    EXPECT_TRUE(toolkit_.has_event_sink());
}

TEST_F(Launch, ATestToolkitRegistersNoExitHookAndNamesItself) {
    launch();
    EXPECT_FALSE(lifecycle::exit_hook_registered());
    EXPECT_EQ(toolkit_key(), "mock");
    EXPECT_EQ(backend_name(), "recording");
}

TEST(WindowSize, FromTheEnvironmentText) {
    struct Case {
        const char *text;
        std::optional<Size> expected;
    };
    // The separator is a lower-case x, with spaces allowed around either number. Both numbers must
    // be present and above zero.
    const Case cases[] = {
        {"1024x768", Size{1024, 768}}, {"800 x 600", Size{800, 600}}, {" 1.5x2 ", Size{1.5, 2}},
        {"1024X768", std::nullopt},    {"x768", std::nullopt},        {"1024x", std::nullopt},
        {"0x768", std::nullopt},       {"1024x-1", std::nullopt},     {"wide x tall", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parse_window_size(c.text), c.expected) << c.text;
}

TEST_F(Launch, ZoxWindowSetsTheContentSizeAndTheSizeClassFollows) {
    // Set before the launch, which reads it while making the window options.
    EnvVar window("ZOX_WINDOW", "1199 x 480");
    launch();
    ASSERT_FALSE(toolkit_.windows().empty());
    EXPECT_EQ(toolkit_.windows().front().options.width, 1199);
    EXPECT_EQ(toolkit_.windows().front().options.height, 480);
    EXPECT_EQ(ambient::window_size_class_untracked(root()),
              (zox_spec::SizeClass{zox_spec::WidthClass::Expanded, zox_spec::HeightClass::Medium}));

    // A resize has to reach two places, the size class that pieces observe and the size stored
    // with the window root.
    toolkit_.send(zox_spec::NodeId::application(), zox_spec::Event::WindowResized{{1600, 900}});
    EXPECT_EQ(ambient::window_size_class_untracked(root()),
              (zox_spec::SizeClass{zox_spec::WidthClass::ExtraLarge, zox_spec::HeightClass::Expanded}));
    // The explicit return type keeps the lambda from returning a copy of the roots.
    const auto &roots =
        with_tree([](TreeOps &t) -> const std::vector<WindowRoot> & { return tree_of(t).window_roots(); });
    EXPECT_EQ(Size(roots[0].width, roots[0].height), Size(1600, 900));
}

TEST_F(Launch, TheTitleNamesTheAppInTheExitSummary) {
    zox_process::testing::LogCapture capture;
    // Cleared so that a version set on the machine cannot change the expected line.
    EnvVar version("ZOX_APP_VERSION", std::nullopt);
    zox_spec::WindowOptions options;
    options.title = "Notes";
    launch(options);
    // The run loop ends at once, hence the zero duration. The text stops before the memory figure,
    // which varies.
    EXPECT_EQ(capture.count("Clean exit for Notes (release) after 00:00:00. Memory usage: "), 1u);
}

TEST_F(Launch, AutodriveRunsEightHundredMillisecondsAfterTheRouteStartUp) {
    zox_process::testing::LogCapture capture;
    // No node has this id, so the complaint in the log shows the moment at which the drive ran.
    EnvVar drive("ZOX_AUTODRIVE", "tap:ok");
    launch();
    // Must run first, since the route start-up begins the delay. After it, 799 ms run no job and
    // one more runs exactly one.
    platform_.run_due(); // drains and route start-up
    EXPECT_EQ(platform_.advance(799), 0u);
    EXPECT_EQ(capture.count("zox autodrive: id \"tap\" not found"), 0u);
    EXPECT_EQ(platform_.advance(1), 1u);
    EXPECT_EQ(capture.count("zox autodrive: id \"tap\" not found"), 1u);
}

TEST_F(Launch, WritesAfterLaunchFlushThroughThePlatformAndLayOutAgain) {
    launch();
    // Clears the start-up jobs, so that the pending count below speaks of the new work.
    platform_.run_due();
    RNode label = with_tree([&](TreeOps &t) { return t.children_of(t.root_node()).front(); });
    with_tree([&](TreeOps &t) { t.mark_needs_measure(label); });
    zox_reactive::Signal<int> value(0);
    value.set(1); // asks for a flush: a posted job
    EXPECT_GE(platform_.pending(), 1u);
    platform_.run_due();
    EXPECT_FALSE(with_tree([](TreeOps &t) { return tree_of(t).layout_dirty(); }));
}

} // namespace
} // namespace zox_core
