/*
 * Checks the pool that runs jobs on painting threads: how many workers it takes, which thread a
 * job lands on, and what becomes of jobs spawned around a close. Jobs report through captured
 * locals and promises, so a test that relies on a worker waits on a future, for at most ten
 * seconds, before reading what the worker wrote. Where a job should run on the caller, the test
 * reads the result right after spawn with no wait, which works only if the job ran inside that
 * call.
 */
#include "zox_spec/services/offscreen/pool.h"

#include "zox_process/core/panic.h"
#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

using namespace zox_spec::offscreen;

TEST(OffscreenPool, WorkerCountFollowsParallelism) {
    struct Case {
        std::optional<unsigned> parallelism;
        // One less than the parallelism, held between 1 and 4: 3 gives 2, 5 gives 4 and 64 still
        // gives 4. An unknown or zero parallelism gives 1.
        unsigned workers;
    } cases[] = {{1u, 1}, {2u, 1}, {3u, 2}, {4u, 3}, {5u, 4}, {8u, 4}, {64u, 4}, {std::nullopt, 1}, {0u, 1}};
    for (auto &c : cases)
        EXPECT_EQ(worker_count_for(c.parallelism), c.workers);
}

TEST(OffscreenPool, WithoutWorkersJobsRunOnTheCaller) {
    Pool pool(0);
    EXPECT_EQ(pool.workers(), 0u);
    std::thread::id ran_on;
    pool.spawn([&] { ran_on = std::this_thread::get_id(); });
    EXPECT_EQ(ran_on, std::this_thread::get_id()); // before spawn returned
}

TEST(OffscreenPool, OneWorkerRunsJobsInOrderAndSurvivesPanics) {
    zox_process::testing::LogCapture capture;
    Pool pool(1);
    ASSERT_EQ(pool.workers(), 1u);
    std::mutex lock;
    std::vector<int> order;
    std::string thread_name;
    std::promise<void> done;
    pool.spawn([&] {
        // Linux thread names take at most 16 bytes with the closing null, so the name always fits.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard g(lock);
        thread_name = name;
        order.push_back(1);
    });
    // Thrown between the two recorded jobs, so a 2 in `order` shows that the worker outlived the
    // panic.
    pool.spawn([] { throw zox_process::Panic("boom"); });
    pool.spawn([&] {
        std::lock_guard g(lock);
        order.push_back(2);
    });
    // With one worker taking jobs in order, this promise is set only after the earlier jobs are
    // done, so `order` and `thread_name` are final by then.
    pool.spawn([&] { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    std::lock_guard g(lock);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(thread_name, "zox-paint-0");
    EXPECT_EQ(capture.count("boom"), 1u);
}

TEST(OffscreenPool, ProcessPoolRunsEveryJob) {
    std::promise<std::thread::id> ran;
    spawn([&] { ran.set_value(std::this_thread::get_id()); });
    auto f = ran.get_future();
    ASSERT_EQ(f.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_GE(pool().workers(), 1u);
    EXPECT_NE(f.get(), std::this_thread::get_id());
}

TEST(OffscreenPool, AJobSpawnedAfterCloseRunsOnTheCaller) {
    Pool pool(1);
    ASSERT_EQ(pool.workers(), 1u);
    std::promise<void> release;
    std::promise<std::thread::id> queued_ran;
    // Holds the only worker, so the next job is still queued when the pool closes.
    pool.spawn([gate = release.get_future().share()] { gate.wait(); });
    pool.spawn([&] { queued_ran.set_value(std::this_thread::get_id()); });
    // Must return while the first job is still blocked: the gate opens further down on this same
    // thread, so a close that waited for the worker would hang here.
    pool.close();

    std::thread::id late_ran;
    pool.spawn([&] { late_ran = std::this_thread::get_id(); });
    EXPECT_EQ(late_ran, std::this_thread::get_id()); // before spawn returned

    release.set_value(); // what was queued before the close still runs on the painting thread
    auto f = queued_ran.get_future();
    ASSERT_EQ(f.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(f.get(), std::this_thread::get_id());
}

TEST(OffscreenPoolDeathTest, AJobSpawnedAtExitAfterThePoolClosedStillRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process whose pool has not started
    auto check = [] {
        // Registered before the pool starts, so it runs after the pool has closed at exit.
        std::atexit([] {
            std::thread::id ran_on;
            spawn([&] { ran_on = std::this_thread::get_id(); });
            // Leaves at once with the verdict as exit status. A job that has not run leaves
            // `ran_on` at the default id, which matches no running thread, and gives 3.
            std::_Exit(ran_on == std::this_thread::get_id() ? 0 : 3);
        });
        // Starts the process-wide pool after the handler above is registered; exit handlers run in
        // reverse order of registration.
        spawn([] {});
        // The handler replaces this status, so a 1 would mean that it never reached its own exit.
        std::exit(1);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}
