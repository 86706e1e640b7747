/*
 * Tests how work reaches the main thread: plain jobs, delayed entries and spawned futures. The
 * test posters do not run anything; they store jobs and tokens in one static Posted, and the tests
 * then call them by hand in whatever order a run loop might. A delayed post leaves an entry in the
 * queue and hands a token to the poster, and running a token runs its own entry and others that
 * are due. Installed posters and Posted last for the whole process, so tests clear the stored
 * lists before relying on an index.
 */
#include "tests/fixture.h"

#include "zox_reactive/post/delayed_queue.h"
#include "zox_reactive/post/posters.h"
#include "zox_reactive/post/spawner.h"

#include <chrono>
#include <thread>

namespace zox_reactive::test {
namespace {

// jobs collects what on_main posts. tokens pairs each delayed post's token with the delay in
// milliseconds that the poster was given, in posting order.
struct Posted {
    std::vector<MainJob> jobs;
    std::vector<std::pair<std::uint32_t, MainJob>> tokens;
};

Posted &posted() {
    static Posted p;
    return p;
}

// May be called by every test: the lambdas capture nothing and reach Posted through posted(), so
// it makes no difference which call's posters are in place.
void install_test_posters() {
    install_main_poster([](MainJob job) { posted().jobs.push_back(std::move(job)); });
    install_delayed_poster(
        [](std::uint32_t ms, MainJob token) { posted().tokens.emplace_back(ms, std::move(token)); });
}

TEST(PostersDeathTest, PostingBeforeTheBackendStartedStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no poster installed yet
    // Each failed check exits with its own code, 1 to 4, which tells them apart in the death
    // test's output. Code 0 is reached only when all have passed.
    auto check = [] {
        if (has_main_poster())
            std::exit(1);
        auto message = [](auto f) {
            try {
                f();
            } catch (const zox_process::Panic &p) {
                return std::string(p.what());
            }
            // No panic gives an empty string, which matches none of the expected messages and so
            // counts as a failure.
            return std::string();
        };
        if (message([] { on_main([] {}); }) != "zox-reactive: no main poster installed (backend not started)")
            std::exit(2);
        if (message([] { on_main_delayed(5, [] {}); }) !=
            "zox-reactive: no delayed poster installed (backend not started)")
            std::exit(3);
        if (message([] { spawn_local(nullptr); }) !=
            "zox-reactive: no spawner installed (backend not started)")
            std::exit(4);
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}

TEST(Posters, TheFirstInstallWins) {
    install_test_posters();
    EXPECT_TRUE(has_main_poster());
    bool second = false;
    install_main_poster([&](MainJob) { second = true; });
    posted().jobs.clear();
    int ran = 0;
    on_main([&] { ++ran; });
    EXPECT_FALSE(second);
    ASSERT_EQ(posted().jobs.size(), 1u);
    posted().jobs[0]();
    EXPECT_EQ(ran, 1);
    posted().jobs.clear();
}

class DelayedTest : public ::testing::Test {
protected:
    void SetUp() override {
        install_test_posters();
        posted().tokens.clear();
    }
    // The token stays in the list after it has run, so the indices of the others do not shift.
    void run_token(std::size_t i) { posted().tokens[i].second(); }
};

TEST_F(DelayedTest, ShorterDelayRunsFirst) {
    std::vector<int> order;
    on_main_delayed(100, [&] { order.push_back(100); });
    on_main_delayed(50, [&] { order.push_back(50); });
    ASSERT_EQ(posted().tokens.size(), 2u);
    EXPECT_EQ(posted().tokens[0].first, 100u);
    run_token(1); // the 50 ms post fires first; its own entry runs even if the clock lags
    EXPECT_EQ(order, std::vector<int>{50});
    run_token(0);
    EXPECT_EQ(order, (std::vector<int>{50, 100}));
}

TEST_F(DelayedTest, OneTokenRunsEveryDueEntryEarliestFirst) {
    std::vector<int> order;
    on_main_delayed(2, [&] { order.push_back(2); });
    on_main_delayed(1, [&] { order.push_back(1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the main thread was busy past both
    // Token 0 belongs to the 2 ms entry, but the 1 ms entry is due as well and has the earlier
    // deadline, so it runs first.
    run_token(0);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    run_token(1); // finds nothing to do
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(DelayedTest, EntriesOfAnotherThreadRunOnlyThroughTheirOwnToken) {
    std::vector<int> order;
    // Joining before the next post makes this token number 0 and keeps the two threads from
    // touching Posted at the same time.
    std::thread([&] { on_main_delayed(0, [&] { order.push_back(1); }); }).join();
    on_main_delayed(1, [&] { order.push_back(2); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The other thread's entry had no delay and is long due, yet this token must pass it over. It
    // runs only when token 0 is called, whichever thread calls it.
    run_token(1);
    EXPECT_EQ(order, std::vector<int>{2});
    run_token(0);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(DelayedTest, ATokenDroppedUnrunTakesItsEntryWithIt) {
    std::vector<int> order;
    on_main_delayed(0, [&] { order.push_back(1); });
    on_main_delayed(0, [&] { order.push_back(2); });
    posted().tokens.erase(posted().tokens.begin()); // the run loop let the first go, e.g. when it ended
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // After the erase, index 0 is the second post's token. Had the first entry stayed queued, it
    // would be due too and would run here before the second.
    run_token(0);
    EXPECT_EQ(order, std::vector<int>{2});
}

using Clock = delayed::Clock;

// A virtual clock that the test moves by hand.
struct ManualClock {
    std::int64_t ms = 0;
    // set_clock takes a plain function and a context pointer, so the clock object comes back as an
    // untyped pointer and is cast here.
    static Clock::time_point read(const void *self) {
        return Clock::time_point(std::chrono::milliseconds(static_cast<const ManualClock *>(self)->ms));
    }
};

TEST_F(DelayedTest, EntriesFallDueByTheInstalledClock) {
    ManualClock clock;
    delayed::set_clock(&ManualClock::read, &clock);
    std::vector<int> order;
    // Queued at time 0 and so due at 2000. The shorter delay posted at 1950 ends at 1950 + 100 =
    // 2050, so it is the deadline that decides and not the length of the delay.
    on_main_delayed(2000, [&] { order.push_back(2000); });
    clock.ms = 1950;
    on_main_delayed(100, [&] { order.push_back(100); }); // due at 2050, after the first
    clock.ms = 2000;
    run_token(0);
    EXPECT_EQ(order, std::vector<int>{2000});
    clock.ms = 2050;
    run_token(1);
    EXPECT_EQ(order, (std::vector<int>{2000, 100}));
    delayed::clear_clock(&order); // not the installed context: nothing changes
    on_main_delayed(10, [&] { order.push_back(10); });
    clock.ms = 2060;
    run_token(2);
    EXPECT_EQ(order.back(), 10);
    // The clock is a local variable, so it must be uninstalled before it goes out of scope, or
    // later posts would read a dead object.
    delayed::clear_clock(&clock);
}

// Equal deadlines run in the order they were queued, however the queue was
// reordered by entries that ran before them.
TEST_F(DelayedTest, EntriesWithEqualDeadlinesRunInQueueingOrder) {
    struct Case {
        const char *what;
        bool earlier_entry_ran; // one queued before both ran first
    };
    const Case cases[] = {{"nothing ran before", false}, {"an earlier entry ran first", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        posted().tokens.clear();
        ManualClock clock;
        delayed::set_clock(&ManualClock::read, &clock);
        std::vector<std::string> order;
        if (c.earlier_entry_ran)
            on_main_delayed(10, [&] { order.push_back("earlier"); });
        on_main_delayed(100, [&] { order.push_back("first"); });
        on_main_delayed(100, [&] { order.push_back("second"); });
        // Running the 10 ms entry alone takes the front out of the queue while two equal deadlines
        // remain, which is where their order could get lost. Clearing the log leaves only those
        // two to compare.
        if (c.earlier_entry_ran) {
            clock.ms = 10;
            run_token(0);
            order.clear();
        }
        clock.ms = 100;
        // Counted from the end because there are two or three tokens depending on the case; the
        // last two are always the second's and the first's.
        run_token(posted().tokens.size() - 1); // the second's token runs every due entry
        EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
        // The first entry already ran through the other token, so its own token must not run it
        // again.
        run_token(posted().tokens.size() - 2);
        EXPECT_EQ(order.size(), 2u);
        delayed::clear_clock(&clock);
    }
}

using SpawnerTest = ReactiveTest;

TEST_F(SpawnerTest, SpawnLocalHandsTheFutureToTheLatestSpawner) {
    struct Done : zox_async::Future<void> {
        zox_async::Poll<void> poll(zox_async::Context &) override { return zox_async::Poll<void>::ready(); }
    };
    int first = 0, second = 0, cancelled = 0;
    install_spawner([&](zox_async::LocalFuture) {
        ++first;
        return CancelFn([] {});
    });
    // Here the later install replaces the earlier one, the opposite of the main poster, where the
    // first stays.
    install_spawner([&](zox_async::LocalFuture f) {
        ++second;
        EXPECT_NE(f, nullptr);
        return CancelFn([&] { ++cancelled; });
    });
    CancelFn cancel = spawn_local(std::make_unique<Done>());
    // The function handed back by spawn_local leads to the spawner's own cancel function, which
    // the count of 1 below confirms.
    cancel();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(cancelled, 1);
}

} // namespace
} // namespace zox_reactive::test
