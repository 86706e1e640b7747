/*
 * Checks the blocking pool and spawn_blocking, from thread counts and cancellation to panics and
 * idle exit. Tests of the pool's bookkeeping build their own Pool on HeldStarts, so no worker runs
 * unless the test calls its body. The SpawnBlocking tests use the process-wide pool or the inline
 * switch, and collect most results through wait. Both the pool and the switch outlive a single
 * test, so a test that turns the switch on must turn it off again before it ends.
 */
#include "zox_async/blocking/spawn_blocking.h"
#include "zox_async/future/block_on.h"
#include "zox_process/core/panic.h"
#include "zox_process/testing/log_capture.h"

#include "wake_counter.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace zox_async;
using namespace std::chrono_literals;
using blocking_pool::Pool;

namespace {

// A thread starter that starts nothing: it keeps each worker body so a test
// can run it on its own thread, or fails once `budget` starts are used up.
struct HeldStarts {
    std::vector<std::move_only_function<void()>> bodies;
    // Starts that may still succeed. The attempts counter also includes refused starts, so a test
    // can tell a failed start from one that was not tried.
    int budget = 1000;
    int attempts = 0;

    blocking_pool::ThreadStarter starter() {
        // The starter captures this, so a HeldStarts must stay in place and outlive its Pool; the
        // tests declare it first for that reason.
        return [this](std::move_only_function<void()> body) {
            ++attempts;
            if (budget == 0)
                return false;
            --budget;
            bodies.push_back(std::move(body));
            return true;
        };
    }
};

template <class T> std::expected<T, BlockingError> wait(Blocking<T> &future) {
    // The limit turns a hang into a test failure. It is longer than the 10 seconds a job in the
    // concurrency test may block, so such a job can still report its own timeout.
    auto result = block_on_for(future, 20s);
    if (!result) {
        ADD_FAILURE() << "the blocking job never finished";
        return std::unexpected(BlockingError::Closed);
    }
    return std::move(*result);
}

std::string thread_name() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

} // namespace

TEST(BlockingError, TextsOfEachVariant) {
    struct Case {
        BlockingError error;
        const char *display;
        const char *debug;
    };
    const Case cases[] = {
        {BlockingError::Panicked, "the blocking job panicked", "Panicked"},
        {BlockingError::Closed, "the blocking job never ran: no pool thread could start", "Closed"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(message(c.error), c.display);
        EXPECT_EQ(debug_name(c.error), c.debug);
        std::ostringstream out;
        out << c.error;
        EXPECT_EQ(out.str(), c.display);
    }
}

TEST(BlockingPool, LimitIsTheParallelismClampedToFourThroughThirtyTwo) {
    struct Case {
        std::optional<unsigned> parallelism;
        unsigned limit;
    };
    // An unknown parallelism gets the lower bound, as do 0 and 2; 12 passes through unchanged and
    // 64 is cut to 32. The 999 below merely labels the unknown case in a failure message.
    const Case cases[] = {{std::nullopt, 4}, {0u, 4}, {2u, 4}, {4u, 4}, {12u, 12}, {32u, 32}, {64u, 32}};
    for (const Case &c : cases)
        EXPECT_EQ(blocking_pool::clamp_parallelism(c.parallelism), c.limit) << c.parallelism.value_or(999);
    EXPECT_GE(blocking_limit(), 4u);
    EXPECT_LE(blocking_limit(), 32u);
}

TEST(BlockingPool, StartsAWorkerWhileQueuedJobsOutnumberIdleOnesUpToTheLimit) {
    struct Case {
        unsigned limit;
        int jobs;
        unsigned threads;
    };
    // With limit 2 and three jobs, the first two submits start a worker each and the third finds
    // the limit reached, leaving 2 threads. The held workers never take a job, so all 3 stay
    // queued.
    const Case cases[] = {{4, 3, 3}, {2, 3, 2}, {32, 1, 1}};
    for (const Case &c : cases) {
        HeldStarts starts;
        Pool pool(c.limit, 2s, starts.starter());
        for (int i = 0; i < c.jobs; ++i)
            pool.submit([] {});
        EXPECT_EQ(pool.threads(), c.threads);
        EXPECT_EQ(pool.queued(), std::size_t(c.jobs));
    }
}

TEST(BlockingPool, FailedStartKeepsTheJobForALiveWorkerOrYieldsClosed) {
    // A live worker exists: the job waits for it.
    {
        HeldStarts starts;
        // The first submit uses up the one start. The second tries again and is refused, which
        // gives 2 attempts, 1 thread and 2 queued jobs.
        starts.budget = 1;
        Pool pool(4, 2s, starts.starter());
        pool.submit([] {});
        pool.submit([] {});
        EXPECT_EQ(starts.attempts, 2);
        EXPECT_EQ(pool.threads(), 1u);
        EXPECT_EQ(pool.queued(), 2u);
    }
    // No worker and none can start: the future says so instead of hanging.
    {
        HeldStarts starts;
        starts.budget = 0;
        Pool pool(4, 2s, starts.starter());
        bool ran = false;
        auto future = detail::spawn_on(pool, [&] {
            ran = true;
            return 1;
        });
        // The unrunnable job has left the queue. Destroying it destroys the Deliver it holds,
        // which closes the slot, so the first poll below is ready at once.
        EXPECT_EQ(pool.queued(), 0u);
        WakeCounter w;
        auto polled = future.poll(w.cx);
        ASSERT_TRUE(polled.is_ready());
        EXPECT_EQ(polled.value(), std::unexpected(BlockingError::Closed));
        EXPECT_EQ(message(polled.value().error()), "the blocking job never ran: no pool thread could start");
        EXPECT_FALSE(ran);
    }
}

TEST(BlockingPool, DroppingTheFutureBeforeTheJobStartsCancelsIt) {
    HeldStarts starts;
    // The short idle time matters because the worker body runs on the test's own thread below and
    // returns only after idling out.
    Pool pool(4, 10ms, starts.starter());
    bool ran = false;
    WakeCounter w;
    {
        auto future = detail::spawn_on(pool, [&] {
            ran = true;
            return 1;
        });
        // This poll leaves the waker in the slot. The queued job's Deliver keeps that slot alive
        // after the future is gone, so dropping the job unrun still wakes it once.
        EXPECT_TRUE(future.poll(w.cx).is_pending());
    }
    ASSERT_EQ(starts.bodies.size(), 1u);
    starts.bodies[0](); // the worker: takes the cancelled job, then idles out
    EXPECT_FALSE(ran);
    EXPECT_EQ(w.wakes(), 1); // its slot was closed without a result
    EXPECT_EQ(pool.queued(), 0u);
    EXPECT_EQ(pool.threads(), 0u); // the idle worker ended
}

TEST(SpawnBlocking, RunsOnAPoolThreadAndDeliversTheValue) {
    auto future = spawn_blocking([] { return thread_name(); });
    EXPECT_EQ(wait(future), "zox-blocking");

    // Both the job and its result are move-only here, so a copy anywhere on the way through the
    // pool would not compile.
    auto moved = spawn_blocking([p = std::make_unique<int>(7)]() mutable { return std::move(p); });
    auto value = wait(moved);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(**value, 7);

    std::atomic<bool> ran = false;
    auto nothing = spawn_blocking([&] { ran = true; });
    EXPECT_TRUE(wait(nothing).has_value());
    EXPECT_TRUE(ran);

    // The result is taken once; after that the slot is closed and empty.
    WakeCounter w;
    auto polled = nothing.poll(w.cx);
    ASSERT_TRUE(polled.is_ready());
    EXPECT_EQ(polled.value(), std::unexpected(BlockingError::Closed));
}

TEST(SpawnBlocking, JobsSubmittedTogetherRunConcurrently) {
    // Each job waits until all three have started, which needs three workers.
    std::mutex mutex;
    std::condition_variable cv;
    int started = 0;
    // Run one after another, the first job would wait 10 seconds alone, see started at 1 and
    // return false. The copies passed to spawn_blocking capture by reference, so they share one
    // counter.
    auto job = [&] {
        std::unique_lock lock(mutex);
        ++started;
        cv.notify_all();
        return cv.wait_for(lock, 10s, [&] { return started == 3; });
    };
    auto a = spawn_blocking(job), b = spawn_blocking(job), c = spawn_blocking(job);
    EXPECT_EQ(wait(a), true);
    EXPECT_EQ(wait(b), true);
    EXPECT_EQ(wait(c), true);
    EXPECT_GE(blocking_threads(), 3u);
    EXPECT_LE(blocking_threads(), blocking_limit());
}

TEST(SpawnBlocking, APanickingJobYieldsPanickedAndTheWorkerCarriesOn) {
    struct Case {
        const char *name;
        void (*thrower)();
    };
    // The second payload is an int, not an exception object, so the job runner has to catch more
    // than std::exception.
    const Case cases[] = {
        {"panic", [] { zox_process::panic("job failed"); }},
        {"other payload", [] { throw 5; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The job borrows c from the pool thread, which is sound because wait blocks until the
        // result arrives.
        auto future = spawn_blocking([&c]() -> int {
            c.thrower();
            return 1;
        });
        auto result = wait(future);
        EXPECT_EQ(result, std::unexpected(BlockingError::Panicked));
    }
    auto after = spawn_blocking([] { return 2; });
    EXPECT_EQ(wait(after), 2);
}

// The caller sees only Panicked; what the job panicked with is in the log.
TEST(SpawnBlocking, WhatAJobPanickedWithReachesTheLog) {
    zox_process::testing::LogCapture capture(zox_process::log::Level::Error);
    struct Case {
        const char *name;
        bool on_the_pool;
        void (*thrower)();
        const char *logged;
    };
    const Case cases[] = {
        {"a panic on the pool", true, [] { zox_process::panic("the disk went away"); },
         "a blocking job panicked: the disk went away"},
        {"a panic inline", false, [] { zox_process::panic("inline read failed"); },
         "a blocking job panicked: inline read failed"},
        {"another payload", true, [] { throw 5; }, "a blocking job panicked: a payload that is no exception"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting each case with an empty capture lets the comparison below demand exactly one
        // message.
        capture.clear();
        // spawn_blocking reads the switch when it is called, not when the future is polled, so it
        // must be set before the spawn.
        set_blocking_inline(!c.on_the_pool);
        auto future = spawn_blocking([&c]() -> int {
            c.thrower();
            return 1;
        });
        EXPECT_EQ(wait(future), std::unexpected(BlockingError::Panicked));
        EXPECT_EQ(capture.messages(), std::vector<std::string>{c.logged});
    }
    set_blocking_inline(false);
}

TEST(SpawnBlocking, InlineSwitchRunsTheJobOnTheFirstPollWithTheSamePanicCatch) {
    set_blocking_inline(true);
    int runs = 0;
    std::thread::id ran_on;
    auto future = spawn_blocking([&] {
        ++runs;
        ran_on = std::this_thread::get_id();
        return 10;
    });
    EXPECT_EQ(runs, 0); // nothing runs before the first poll
    WakeCounter w;
    auto first = future.poll(w.cx);
    ASSERT_TRUE(first.is_ready());
    EXPECT_EQ(first.value(), 10);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    // The first poll used up the job, so another poll reports Closed and runs stays at 1.
    auto second = future.poll(w.cx);
    ASSERT_TRUE(second.is_ready());
    EXPECT_EQ(second.value(), std::unexpected(BlockingError::Closed));
    EXPECT_EQ(runs, 1);

    // A panic on the polling thread becomes Panicked, not an escaping exception.
    auto panicking = spawn_blocking([]() -> int { zox_process::panic("inline job failed"); });
    auto polled = panicking.poll(w.cx);
    ASSERT_TRUE(polled.is_ready());
    EXPECT_EQ(polled.value(), std::unexpected(BlockingError::Panicked));
    set_blocking_inline(false);
    EXPECT_FALSE(blocking_inline());
}

// The only test that waits out the real idle spell of the process-wide pool.
TEST(SpawnBlocking, IdleWorkersEndAfterTwoSeconds) {
    auto future = spawn_blocking([] { return 1; });
    EXPECT_EQ(wait(future), 1);
    auto finished = std::chrono::steady_clock::now();
    EXPECT_GE(blocking_threads(), 1u);
    // Workers left by earlier tests count too, so the loop waits for all of them to end. The 10
    // second cap stops it if one never does.
    while (blocking_threads() > 0 && std::chrono::steady_clock::now() - finished < 10s)
        std::this_thread::sleep_for(50ms);
    auto waited = std::chrono::steady_clock::now() - finished;
    EXPECT_EQ(blocking_threads(), 0u);
    // The lower bound sits 100 ms under two seconds because the worker may begin idling slightly
    // before this thread records the time.
    EXPECT_GE(waited, 1900ms);
    // A later job starts a fresh worker.
    auto again = spawn_blocking([] { return 2; });
    EXPECT_EQ(wait(again), 2);
}
