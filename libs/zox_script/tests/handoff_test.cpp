// The hand-off to the main thread against a main loop that is absent,
// blocked, slow, or running without a tree.
#include "exec_support.h"

#include "zox_script/handoff/handoff.h"

#include "zox_core/testing/test_posters.h"

#include <cstdlib>
#include <future>
#include <thread>

namespace zox_script {
namespace {

using namespace std::chrono_literals;
using zox_script_protocol::Reply;
using zox_script_protocol::Step;

// Checks how long a step may wait for the main thread and which reply comes back when that thread
// does not answer normally. The first tests cover the time limits alone. The next ones pass
// run_step_with_wait a MainThread of two functions, one saying whether the UI thread runs and one
// taking the job, and so play a thread that is absent, blocked or treeless. The loop fixtures
// instead send the step from a second thread while the test thread turns the platform's loop.
// step_of dereferences the parsed step directly, so its text must be a valid step.
Step step_of(std::string_view json) {
    return *Step::from_text(json);
}

// Sets a variable for one test.
struct Env {
    std::string name;
    Env(std::string n, const char *value) : name(std::move(n)) { ::setenv(name.c_str(), value, 1); }
    // Also runs when a test leaves early through an ASSERT. The variable ends up unset, whatever
    // it held before.
    ~Env() { ::unsetenv(name.c_str()); }
};

TEST(HandOffBudget, FromTheFiveStepsThatCarryOne) {
    struct Case {
        std::string step;
        double secs;
    };
    // A missing, zero or negative timeout falls back to 5 s, as does a step such as tap that
    // carries none. A huge one is cut to kLongestSecs and not refused.
    const Case cases[] = {
        {R"({"op":"wait_for","id":"a","timeout_secs":20})", 20},
        {R"({"op":"wait_for","id":"a","timeout_secs":0})", 5},
        {R"({"op":"wait_for","id":"a","timeout_secs":-1})", 5},
        {R"({"op":"wait_for","id":"a"})", 5},
        {R"({"op":"assert_text","id":"a","timeout_secs":2.5})", 2.5},
        {R"({"op":"screenshot","name":"n","timeout_secs":7})", 7},
        {R"({"op":"web_eval","id":"a","script":"s","timeout_secs":8})", 8},
        {R"({"op":"run_tests","timeout_secs":9})", 9},
        {R"({"op":"tap","id":"a"})", 5},
        {R"({"op":"wait_for","id":"a","timeout_secs":1e300})", handoff::kLongestSecs},
    };
    for (const Case &c : cases)
        EXPECT_EQ(handoff::step_budget(step_of(c.step)).count(), c.secs) << c.step;
}

TEST(HandOffBudget, MainThreadTimeoutFromTheEnvironment) {
    struct Case {
        std::optional<std::string_view> text;
        double secs;
    };
    // The whole text has to be one finite number above zero, so a space on either side is enough
    // to fall back to 30. 1e400 does not fit a double and falls back too, while 1e300 does fit and
    // is cut to the longest limit.
    const Case cases[] = {{std::nullopt, 30},
                          {"45.5", 45.5},
                          {"1e2", 100},
                          {"word", 30},
                          {"0", 30},
                          {"-3", 30},
                          {"inf", 30},
                          {"nan", 30},
                          {" 45", 30},
                          {"45 ", 30},
                          {"", 30},
                          {"1e400", 30},
                          {"1e300", handoff::kLongestSecs}};
    for (const Case &c : cases)
        EXPECT_EQ(handoff::main_timeout_from(c.text).count(), c.secs) << c.text.value_or("(unset)");
}

TEST(HandOff, NoUiThreadYetIsRetriedUntilTheBudgetEnds) {
    std::atomic<int> asked{0};
    MainThread absent{[&] {
                          ++asked;
                          return false;
                      },
                      [](zox_reactive::MainJob) { FAIL() << "nothing may be posted"; }};
    auto start = std::chrono::steady_clock::now();
    Reply reply = run_step_with_wait(step_of(R"({"op":"wait_for","id":"a","timeout_secs":0.5})"), absent);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(reply.error, "the app is still starting (its UI thread is not running yet)");
    EXPECT_TRUE(reply.retryable);
    EXPECT_FALSE(reply.main_thread_stalled);
    EXPECT_GE(took, 500ms);
    EXPECT_LT(took, 900ms);
    // A budget of 0.5 s with a pause of 100 ms leaves room for about five or six questions; the
    // bounds allow one more for timing.
    EXPECT_GE(asked.load(), 5); // every 100 ms
    EXPECT_LE(asked.load(), 7);
}

TEST(HandOff, ABlockedMainThreadGivesOneStallAndItsJobLaterDoesNothing) {
    Env timeout("ZOX_SCRIPT_MAIN_TIMEOUT_SECS", "1");
    // Keeping the job alive is what makes this thread look blocked. A job destroyed without
    // running is noticed at once, as the next test shows.
    std::vector<zox_reactive::MainJob> held;
    MainThread blocked{[] { return true; },
                       [&](zox_reactive::MainJob job) { held.push_back(std::move(job)); }};
    auto start = std::chrono::steady_clock::now();
    Reply reply = run_step_with_wait(step_of(R"({"op":"pause","secs":0})"), blocked);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(reply.ok);
    EXPECT_FALSE(reply.retryable);
    EXPECT_TRUE(reply.main_thread_stalled);
    // The attempt timeout is the larger of the 5 s budget and the main-thread timeout.
    EXPECT_EQ(reply.error, "main thread did not respond within 5s — raise ZOX_SCRIPT_MAIN_TIMEOUT_SECS if "
                           "this machine is just slow");
    ASSERT_EQ(held.size(), 1u); // no retry after a stall
    held[0]();                  // abandoned: runs nothing (there is no tree here to panic over)
}

TEST(HandOff, AJobDroppedUnrunIsAStallAtOnce) {
    // The job is destroyed when the lambda returns, and the waiting side learns from this that no
    // answer can come, well before the 5 s limit.
    MainThread dropping{[] { return true; }, [](zox_reactive::MainJob) {}};
    auto start = std::chrono::steady_clock::now();
    Reply reply = run_step_with_wait(step_of(R"({"op":"pause","secs":0})"), dropping);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_TRUE(reply.main_thread_stalled);
}

TEST(HandOff, AMainThreadWithoutATreeIsStillStarting) {
    std::vector<std::thread> threads;
    // Each job does run, but on a fresh thread that has no tree, so the answer is retryable and
    // the step is posted again until 0.3 s are spent.
    MainThread treeless{[] { return true; },
                        [&](zox_reactive::MainJob job) { threads.emplace_back(std::move(job)); }};
    Reply reply = run_step_with_wait(step_of(R"({"op":"wait_for","id":"a","timeout_secs":0.3})"), treeless);
    // Destroying a std::thread that is still joinable ends the program, so each one is joined
    // before the vector goes.
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(reply.error, "the app is still starting");
    EXPECT_TRUE(reply.retryable);
    EXPECT_GE(threads.size(), 3u);
}

TEST(HandOff, AnAskerThatLeavesIsGivenUpWithinAPauseWhateverTheMainThreadDoes) {
    struct Case {
        const char *name;
        bool answers; // runs each job (a retryable "still starting"), else holds it unrun
    };
    // The two cases catch the caller in different waits: between retries, and inside a single
    // attempt whose job never runs. With a 30 s budget, only the check for a departed asker can
    // end either of them early.
    const Case cases[] = {{"retrying", true}, {"blocked", false}};
    for (const Case &c : cases) {
        std::vector<std::thread> threads;
        std::vector<zox_reactive::MainJob> held;
        MainThread main{[] { return true; },
                        [&](zox_reactive::MainJob job) {
                            if (c.answers)
                                threads.emplace_back(std::move(job));
                            else
                                held.push_back(std::move(job));
                        }};
        const auto start = std::chrono::steady_clock::now();
        std::atomic<bool> gone{false};
        std::thread leaving([&] {
            std::this_thread::sleep_for(200ms);
            gone = true;
        });
        Reply reply = run_step_with_wait(step_of(R"({"op":"wait_for","id":"a","timeout_secs":30})"), main,
                                         [&] { return gone.load(); });
        const auto took = std::chrono::steady_clock::now() - start;
        leaving.join();
        for (auto &t : threads)
            t.join();
        EXPECT_LT(took, 5s) << c.name << ": far short of the 30 s budget";
        EXPECT_FALSE(reply.ok) << c.name;
        // The treeless jobs answer with a retryable reply, but once the asker has left the final
        // reply must not invite another try.
        EXPECT_FALSE(reply.retryable) << c.name;
        EXPECT_EQ(reply.error, "the client went away before the step ended") << c.name;
        for (auto &job : held)
            job(); // abandoned: runs nothing
    }
}

// The test thread is the main thread: it runs the recording platform's loop
// while another thread waits for the reply.
class HandOffLoop : public test::ExecTest {
protected:
    void SetUp() override {
        test::ExecTest::SetUp();
        platform_ = &zox_core::testing::test_platform();
    }
    // The step blocks its own thread until the main thread answers, so it runs on another one
    // while this thread turns the loop. launch::async is needed: a deferred call would never
    // become ready here and the loop would not end.
    template <class F> auto while_looping(F &&f) {
        auto result = std::async(std::launch::async, std::forward<F>(f));
        while (result.wait_for(0ms) != std::future_status::ready) {
            pump();
            std::this_thread::sleep_for(1ms);
        }
        return result.get();
    }
    // One turn of the main thread; SlowLoop overrides it to make each turn take longer.
    virtual void pump() { platform_->advance(1); }

    zox_core::testing::RecordingPlatform *platform_ = nullptr;
};

TEST_F(HandOffLoop, AnElementThatAppearsLaterIsWaitedFor) {
    auto start = std::chrono::steady_clock::now();
    Reply reply = while_looping(
        [&] { return run_step_with_wait(step_of(R"({"op":"wait_for","id":"late","timeout_secs":3})")); });
    EXPECT_FALSE(reply.ok); // nothing made it: the last retryable answer once the budget is spent
    EXPECT_EQ(reply.error, "no element \"late\"");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3s);

    // The loop is written out here because the element has to be made on the test thread, which
    // plays the main thread, in the middle of the wait. 300 ms of a 3 s budget leaves time for
    // failed tries before it and for a successful one after it.
    std::atomic<bool> made{false};
    auto result = std::async(std::launch::async, [] {
        return run_step_with_wait(step_of(R"({"op":"wait_for","id":"late","timeout_secs":3})"));
    });
    auto appear_at = std::chrono::steady_clock::now() + 300ms;
    while (result.wait_for(0ms) != std::future_status::ready) {
        if (!made && std::chrono::steady_clock::now() >= appear_at) {
            element("late");
            made = true;
        }
        platform_->advance(1);
        std::this_thread::sleep_for(1ms);
    }
    Reply late = result.get();
    EXPECT_TRUE(late.ok) << late.error.value_or("");
}

TEST_F(HandOffLoop, EachStepTakesOneRevisionHoweverOftenItIsRetried) {
    element("here");
    std::uint32_t before = capture_revision_counter().load();
    while_looping(
        [] { return run_step_with_wait(step_of(R"({"op":"wait_for","id":"nope","timeout_secs":0.3})")); });
    // 0.3 s is long enough for several tries, yet the counter moves by one, so the revision
    // belongs to the step and not to the attempt. The two pauses below add one each, which makes
    // three.
    EXPECT_EQ(capture_revision_counter().load(), before + 1);
    while_looping([] { return run_step_with_wait(step_of(R"({"op":"pause","secs":0})")); });
    while_looping([] { return run_step_with_wait(step_of(R"({"op":"pause","secs":0})")); });
    EXPECT_EQ(capture_revision_counter().load(), before + 3);
}

TEST_F(HandOffLoop, ASlowMainThreadStillAnswersWithinTheAttemptTimeout) {
    element("here");
    Reply reply =
        while_looping([] { return run_step_with_wait(step_of(R"({"op":"wait_for","id":"here"})")); });
    EXPECT_TRUE(reply.ok);
}

class SlowLoop : public HandOffLoop {
protected:
    void pump() override {
        std::this_thread::sleep_for(300ms); // a busy main thread: 300 ms per turn
        platform_->advance(1);
    }
};

// A turn of about 300 ms is slow but far below the attempt timeout, which is at least the 5 s
// budget of a step without its own. A late answer must therefore count as an answer, not as a
// stall.
TEST_F(SlowLoop, ABusyMainThreadIsWaitedForNotReportedStalled) {
    element("here");
    Reply reply =
        while_looping([] { return run_step_with_wait(step_of(R"({"op":"assert_visible","id":"here"})")); });
    EXPECT_TRUE(reply.ok);
    EXPECT_FALSE(reply.main_thread_stalled);
}

} // namespace
} // namespace zox_script
