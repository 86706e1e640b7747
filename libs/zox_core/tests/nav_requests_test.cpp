// Routes from outside the running interface: the launch deep link, route
// requests from other threads and URLs nobody takes, the route request
// handler, and the navigation-state store.
#include "env_var.h"
#include "nav_support.h"
#include "tree_support.h"

#include "zox_core/documents/documents.h"
#include "zox_core/menu/menu.h"
#include "zox_core/nav/nav.h"
#include "zox_core/shortcuts/shortcuts.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_harness.h"
#include "zox_core/urls/urls.h"

#include "zox_reactive/post/posters.h"

#include "zox_process/core/panic.h"
#include "zox_process/routes/routes.h"
#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <thread>

namespace zox_core {
namespace {

using test::CallLog;

// The route slot, the main-thread queue, the launch link and the observer belong to the process,
// not to the tree, so each test has to empty them itself. SetUp runs leftover work first and then
// takes any route still pending. TearDown takes the route out first, so queued work finds none
// left over from the test while it runs.
class NavRequests : public testing::TreeTest {
protected:
    void SetUp() override {
        testing::TreeTest::SetUp();
        platform().run_due();
        (void)zox_process::routes::take();
        nav::clear_controllers();
        nav::set_launch_deeplink("");
    }
    void TearDown() override {
        (void)zox_process::routes::take();
        platform().run_due();
        nav::set_launch_deeplink("");
        // An observer may capture locals of the test by reference, as the one that fills "heard"
        // does, so it must not outlive the test body.
        nav::set_nav_observer(nullptr);
        testing::TreeTest::TearDown();
    }
    testing::RecordingPlatform &platform() { return testing::test_platform(); }
    // Controllers capture their FakeNav by shared pointer, so one still registered when this
    // member is destroyed keeps valid state behind it.
    test::FakeNavs navs;
};

TEST_F(NavRequests, TheLaunchDeepLinkPrefersTheEnvironmentThenTheRequestThenTheApplication) {
    struct Case {
        std::optional<std::string> env;
        std::optional<std::string> requested;
        std::optional<std::string> set;
        std::optional<std::string> link;
    };
    // The columns are the environment variable, the pending request, the application's own link
    // and the expected result. A request is present in the first three rows, and the first shows
    // the variable beating it.
    const std::vector<Case> cases{
        {"env/x", "req", "app", "env/x"},
        {"", "req", "app", "req"}, // an empty variable counts as unset
        {std::nullopt, "req", "app", "req"},
        {"", std::nullopt, "app", "app"},
        {std::nullopt, std::nullopt, "", std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    // Each row has to drop the request of the row before, because launch_deeplink leaves it
    // pending: without the take, the fourth row would still find "req" where it expects "app".
    for (const Case &c : cases) {
        std::string what =
            c.env.value_or("<unset>") + "," + c.requested.value_or("-") + "," + c.set.value_or("-");
        test::EnvVar env("ZOX_DEEPLINK", c.env);
        (void)zox_process::routes::take();
        nav::set_launch_deeplink(c.set.value_or(""));
        if (c.requested)
            zox_process::routes::request(*c.requested);
        EXPECT_EQ(nav::launch_deeplink(), c.link) << what;
        EXPECT_EQ(nav::has_launch_deeplink(), c.link.has_value()) << what;
        // Reading it leaves the request pending.
        EXPECT_EQ(zox_process::routes::requested(), c.requested) << what;
    }
}

TEST_F(NavRequests, OfTwoRequestsFromAnotherThreadOnlyTheNewerIsApplied) {
    navs.mount(navs.make("page", {"a", "b"}));
    // Drops whatever mounting logged, so the checks below see just the calls caused by the
    // requests.
    navs.take_log();
    std::thread sender([] {
        nav::request_route("a");
        nav::request_route("b");
    });
    // Joining first means both requests are complete before the queue runs, and the unlocked log
    // is read with no other thread about.
    sender.join();
    EXPECT_TRUE(navs.log().empty()); // nothing happens off the main thread
    platform().run_due();
    // The page accepts both segments, so the missing open(a) shows that "b" replaced the pending
    // route, not that "a" was refused.
    EXPECT_EQ(navs.take_log(), (CallLog{"page.open(b)"}));
    EXPECT_EQ(zox_process::routes::requested(), std::nullopt);

    // A request for the route already shown changes nothing and tells nobody.
    std::vector<std::string> heard;
    nav::set_nav_observer(
        std::make_shared<const std::function<void(const std::string &, const std::optional<std::string> &)>>(
            [&](const std::string &route, const std::optional<std::string> &) { heard.push_back(route); }));
    std::thread again([] { nav::request_route("b"); });
    again.join();
    platform().run_due();
    EXPECT_TRUE(navs.log().empty());
    EXPECT_TRUE(heard.empty());
    nav::request_route(""); // ignored
    platform().run_due();
    EXPECT_TRUE(navs.log().empty());
}

TEST_F(NavRequests, ARouteNoControllerTakesIsLogged) {
    navs.mount(navs.make("page", {"a"}));
    zox_process::testing::LogCapture logs;
    handle_route_request("a");
    nav::apply_route_request("nowhere/\"x\"");
    // The page takes "a", so that request logs nothing and the single record belongs to the second
    // route.
    ASSERT_EQ(logs.records().size(), 1u);
    EXPECT_EQ(logs.records()[0].level, zox_process::log::Level::Warn);
    EXPECT_EQ(logs.records()[0].target, "zox_core::nav");
    // The route is quoted in the message and its own quotes are escaped with backslashes, so
    // nowhere/"x" stays readable as one value.
    EXPECT_EQ(logs.records()[0].message, "requested route \"nowhere/\\\"x\\\"\" did not match");
    EXPECT_EQ(nav::current_route(), "a");
}

TEST_F(NavRequests, AnUntakenUrlOfAnySchemeBecomesARoute) {
    navs.mount(navs.make("page", {"settings"}));
    navs.take_log();
    for (const char *url : {"editor://settings", "other://settings"}) {
        // Leaves "settings" between the two URLs. Otherwise the second one would ask for the route
        // already shown, which opens nothing.
        nav::navigate("");
        navs.take_log();
        urls::request_open_url(url);
        platform().run_due();
        EXPECT_EQ(navs.take_log(), (CallLog{"page.open(settings)"})) << url;
    }
}

// The launcher shortcut's action keeps its handler when a remount empties the
// menu action table, so choosing it still navigates.
TEST(NavRemount, AShortcutChosenAfterARemountStillNavigates) {
    // This test has no fixture because it builds its own harnesses, so it clears the process-wide
    // queue and route slot here.
    testing::test_platform().run_due();
    (void)zox_process::routes::take();
    std::uint64_t id = 0;
    {
        // The first harness is ended and destroyed before the second exists, which makes the
        // remount. The id is carried across it.
        testing::TreeHarness first(400, 300, testing::gtest_failure_sink());
        id = shortcuts::action_for("editor://settings");
        first.end();
    }
    testing::TreeHarness second(400, 300, testing::gtest_failure_sink());
    test::FakeNavs navs;
    navs.mount(navs.make("page", {"settings"}));
    navs.take_log();
    // Asking again for the same URL gives the same number, so the id obtained before the remount
    // is the one sent below.
    EXPECT_EQ(shortcuts::action_for("editor://settings"), id);
    second.toolkit().send(zox_spec::NodeId::application(), zox_spec::Event::MenuAction{id});
    testing::test_platform().run_due();
    EXPECT_EQ(navs.take_log(), (CallLog{"page.open(settings)"}));
    EXPECT_EQ(nav::current_route(), "settings");
    second.end();
}

// Keeps values in memory and logs its calls. Both methods also call back into navigation, so the
// store is exercised while a call from navigation is still under way.
class RecordingStore final : public nav::NavStore {
public:
    std::optional<std::string> load(const std::string &key) override {
        // If the slot were emptied for the length of the call, the entry would gain a suffix and
        // the test's expected "load k" would not match.
        calls.push_back("load " + key + (nav::has_nav_store() ? "" : " without a store"));
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }
    // The entry is logged before the nested load, so one save of k gives "save k=v route -" and
    // then "load nested". The dash means there is no current route.
    void save(const std::string &key, const std::string &value) override {
        // The store may use navigation itself: it is called outside the slot.
        calls.push_back("save " + key + "=" + value + " route " + nav::current_route().value_or("-"));
        values[key] = value;
        (void)nav::nav_store_load("nested");
    }
    std::vector<std::string> calls;
    std::map<std::string, std::string> values;
};

TEST_F(NavRequests, TheStoreIsCalledOutsideItsSlotAndMissingItDropsQuietly) {
    EXPECT_FALSE(nav::has_nav_store());
    EXPECT_EQ(nav::nav_store_load("k"), std::nullopt);
    nav::nav_store_save("k", "v"); // dropped
    auto store = std::make_shared<RecordingStore>();
    nav::set_nav_store(store);
    EXPECT_TRUE(nav::has_nav_store());
    // Still absent: the save made before the store was installed is not kept and replayed.
    EXPECT_EQ(nav::nav_store_load("k"), std::nullopt);
    nav::nav_store_save("k", "v");
    EXPECT_EQ(nav::nav_store_load("k"), "v");
    EXPECT_EQ(store->calls,
              (std::vector<std::string>{"load k", "save k=v route -", "load nested", "load k"}));
    nav::clear_controllers(); // the store survives a reset
    EXPECT_TRUE(nav::has_nav_store());
    nav::set_nav_store(nullptr);
    EXPECT_FALSE(nav::has_nav_store());
    // Only the test's own pointer is left, so removing the store released the slot's reference.
    EXPECT_EQ(store.use_count(), 1);
}

// A fault: a route requested before the backend started made the notifier
// post with no poster installed, which stops the requesting thread.
TEST(NavRequestsDeathTest, RequestsBeforeTheBackendStartsOnlyWait) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no poster installed yet
    // The block runs in a child process, and its exit code names the failed check: 1 for a poster
    // already installed, 2 or 3 for an exception, 4 for the route, 5 for the queues. The variable
    // is unset first because it would win over "early" in launch_deeplink.
    EXPECT_EXIT(
        {
            ::unsetenv("ZOX_DEEPLINK");
            if (zox_reactive::has_main_poster())
                std::exit(1);
            try {
                // An exception leaving a thread's function ends the process, so the sender catches
                // its own. The outer handler covers a failure to start or join the thread.
                std::thread sender([] {
                    try {
                        nav::request_route("early");
                        urls::request_open_url("editor://other");
                        urls::request_shared_text("text");
                        documents::request_open_files({"/tmp/a"});
                    } catch (const std::exception &) {
                        std::exit(2);
                    }
                });
                sender.join();
            } catch (...) {
                std::exit(3);
            }
            if (zox_process::routes::requested() != "early" || nav::launch_deeplink() != "early")
                std::exit(4);
            if (urls::queued_urls() != 1 || urls::queued_shared_texts() != 1 ||
                documents::queued_batches() != 1)
                std::exit(5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace zox_core
