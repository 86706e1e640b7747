/*
 * Tests the pending route with its notifier, and the one-time set-up with its notification events.
 * Both keep state for the whole process, so the route tests first take whatever is pending, and a
 * static flag tells a first run from a repeated one. The notifiers are plain functions that report
 * through the counters above the tests. A request stores its route before the notifier runs, so
 * the notifier can take that route itself.
 */
#include "zox_process/routes/routes.h"
#include "zox_process/services/services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

using namespace zox_process;

namespace {

int first_notified = 0;
int second_notified = 0;
std::optional<std::string> taken_by_notifier;
// Makes first_notifier take the route as well as count; it is on for a single request.
bool take_in_notifier = false;

void first_notifier() {
    ++first_notified;
    if (take_in_notifier)
        taken_by_notifier = routes::take(); // the lock is not held here
}
void second_notifier() {
    ++second_notified;
}

} // namespace

TEST(Routes, OnlyTheNewestRequestSurvivesUntilTaken) {
    // Empties the slot first, since an earlier test may have left a route there.
    routes::take();
    EXPECT_EQ(routes::requested(), std::nullopt);
    routes::request("zox://open/one");
    routes::request("zox://open/two");
    routes::request("");
    EXPECT_EQ(routes::requested(), "zox://open/two");
    EXPECT_EQ(routes::take(), "zox://open/two");
    EXPECT_EQ(routes::take(), std::nullopt);
    EXPECT_EQ(routes::requested(), std::nullopt);
}

// The notifier is set once per process, so its whole story is one test.
TEST(Routes, NotifierIsSetOnceAndCalledAfterEachRequest) {
    static bool installed_before = false; // a repeated run finds the notifier in place
    first_notified = second_notified = 0;
    routes::take();
    routes::request("early");
    routes::set_notifier(first_notifier);
    const bool was_installed = std::exchange(installed_before, true);
    // In a repeated run the notifier was already in place when "early" was requested, so it has
    // counted 1 by now.
    EXPECT_EQ(first_notified, was_installed ? 1 : 0); // installing does not report the earlier request
    EXPECT_EQ(routes::take(), "early");
    first_notified = 0;

    routes::set_notifier(second_notifier);
    routes::request("later");
    // The second set_notifier call did not replace the first, which is still the one that gets
    // called.
    EXPECT_EQ(first_notified, 1);
    EXPECT_EQ(second_notified, 0);

    routes::request(""); // ignored: the pending route stays and nobody is told
    EXPECT_EQ(first_notified, 1);
    EXPECT_EQ(routes::requested(), "later");

    take_in_notifier = true;
    routes::request("taken at once");
    take_in_notifier = false;
    EXPECT_EQ(taken_by_notifier, "taken at once");
    // The notifier took the route during the request, so nothing is left for the caller.
    EXPECT_EQ(routes::take(), std::nullopt);
}

// Released together, many callers run the set-up once, and none returns before it is done.
TEST(Services, InitializeRunsItsStepOnceFromManyThreads) {
    constexpr int kThreads = 16;
    // Serves as a starting gate: a thread counts itself off, then yields until the count is 0, so
    // the 16 calls to initialize overlap as much as possible.
    std::atomic<int> waiting{kThreads};
    std::vector<int> seen(kThreads, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            services::initialize();
            // A thread writes only its own element and the vector is read after the joins, so no
            // lock is needed. A caller let through before the set-up finished could record
            // something other than 1.
            seen[i] = services::initialization_runs();
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(seen, std::vector<int>(kThreads, 1));
    services::initialize();
    EXPECT_EQ(services::initialization_runs(), 1);
}

TEST(Services, NotificationEventsPrintWithoutTheirContents) {
    struct Case {
        services::NotificationEvent event;
        const char *printed;
    };
    // The failure reason is printed quoted, with its quotes and newline escaped. Token bytes and
    // payloads give way to "..", and of a received event only the opened flag is shown.
    const Case cases[] = {
        {services::Registered{{0xde, 0xad}}, "Registered(..)"},
        {services::RegistrationFailed{"no \"network\"\n"}, "RegistrationFailed(\"no \\\"network\\\"\\n\")"},
        {services::Received{"secret payload", true}, "Received { opened: true, .. }"},
        {services::Received{"secret payload", false}, "Received { opened: false, .. }"},
    };
    for (const Case &c : cases) {
        std::ostringstream out;
        out << c.event;
        EXPECT_EQ(out.str(), c.printed);
        services::notification(c.event);
    }
}
