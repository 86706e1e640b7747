/*
 * Exercises RecordingPlatform's job queue and virtual clock, and its run() together with a
 * RecordingToolkit. Jobs are posted first and run when the test calls advance() or run_due() on
 * the thread that owns the loop, so order and times are exact without any sleeping. The platforms
 * and toolkit start with a sink that reports to GoogleTest; the threading test swaps it for one
 * that collects messages, because there a failure is the expected result.
 */
#include "zox_core/testing/gtest_failure_sink.h"
#include "zox_core/testing/recording_platform.h"
#include "zox_core/testing/recording_toolkit.h"

#include "zox_process/core/panic.h"
#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace zox_core::testing;

TEST(RecordingPlatform, JobsRunByDueTimeThenPostingOrder) {
    RecordingPlatform platform(gtest_failure_sink());
    std::vector<std::string> order;
    // Stamps each entry with the clock at the time the job runs, not when it was posted. The name
    // is captured by value because the job outlives this call.
    auto note = [&](std::string name) {
        return [&, name] { order.push_back(name + "@" + std::to_string(platform.now_ms())); };
    };
    platform.post_delayed(30, note("late"));
    platform.post(note("now"));
    platform.post_delayed(10, note("ten"));
    platform.post_delayed(10, note("ten again"));
    platform.post_delayed(0, note("zero"));
    platform.post_delayed(10, [&] {
        order.push_back("poster@" + std::to_string(platform.now_ms()));
        platform.post(note("posted at ten"));             // due at once: same advance
        platform.post_delayed(15, note("posted for 25")); // due within this advance too
        platform.post_delayed(40, note("posted for 50"));
    });
    EXPECT_TRUE(order.empty()); // nothing runs until the clock moves

    // The return value is the number of jobs run. Both are due at 0 and so run at time 0, though
    // the clock ends at 5.
    EXPECT_EQ(platform.advance(5), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"now@0", "zero@0"}));
    EXPECT_EQ(platform.now_ms(), 5u);
    order.clear();
    // The clock stops at each due time on the way from 5 to 30. The job at 10 asks for 15 more and
    // gets 25, not 45, so delays count from the running job's time; "late" shows that a job due
    // exactly at the end is included.
    EXPECT_EQ(platform.advance(25), 6u); // to 30
    EXPECT_EQ(order, (std::vector<std::string>{"ten@10", "ten again@10", "poster@10", "posted at ten@10",
                                               "posted for 25@25", "late@30"}));
    EXPECT_EQ(platform.now_ms(), 30u);
    EXPECT_EQ(platform.pending(), 1u);
    order.clear();
    // run_due leaves the clock at 30, so the job for 50 has to wait for the next advance.
    EXPECT_EQ(platform.run_due(), 0u);
    EXPECT_EQ(platform.advance(20), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"posted for 50@50"}));
    EXPECT_EQ(platform.pending(), 0u);
}

TEST(RecordingPlatform, JobsPostedFromOtherThreadsRunOnTheLoopThread) {
    RecordingPlatform platform(gtest_failure_sink());
    constexpr int kThreads = 4;
    constexpr int kJobs = 200;
    // Written by the jobs alone, which should all run on this thread, so neither this nor off_loop
    // has a lock.
    std::vector<std::vector<int>> seen(kThreads);
    bool off_loop = false;
    const auto loop = std::this_thread::get_id();
    {
        // The jthreads join at the end of this block, so all 4 * 200 = 800 jobs are queued before
        // pending() is read.
        std::vector<std::jthread> posters;
        for (int t = 0; t < kThreads; ++t)
            posters.emplace_back([&, t] {
                for (int i = 0; i < kJobs; ++i) {
                    auto job = [&, t, i] {
                        off_loop = off_loop || std::this_thread::get_id() != loop;
                        seen[t].push_back(i);
                    };
                    // Odd jobs use post and even ones a zero delay, so the check below also proves
                    // that both calls share one order.
                    if (i % 2)
                        platform.post(job);
                    else
                        platform.post_delayed(0, job);
                }
            });
    }
    EXPECT_EQ(platform.pending(), std::size_t{kThreads * kJobs});
    EXPECT_EQ(platform.run_due(), std::size_t{kThreads * kJobs});
    EXPECT_FALSE(off_loop);
    for (const auto &jobs : seen) {
        ASSERT_EQ(jobs.size(), std::size_t{kJobs});
        for (int i = 0; i < kJobs; ++i)
            EXPECT_EQ(jobs[i], i); // each thread's jobs in its posting order
    }

    // The clock moves only on the loop thread.
    std::vector<std::string> failures;
    // Replaces the GoogleTest sink, which would otherwise turn the expected failure into a failure
    // of this test.
    platform.set_failure_sink([&](const std::string &m) { failures.push_back(m); });
    platform.post([] {});
    // Joined before failures is read. The rejected call runs nothing, so the job is still pending
    // and the clock still at 0.
    std::thread([&] { EXPECT_EQ(platform.advance(10), 0u); }).join();
    EXPECT_EQ(failures, std::vector<std::string>{
                            "advance: called off the loop thread; posted jobs run only on the loop thread"});
    EXPECT_EQ(platform.pending(), 1u);
    EXPECT_EQ(platform.now_ms(), 0u);
}

TEST(RecordingPlatform, APanickingJobIsContainedAndTheNextRuns) {
    zox_process::testing::LogCapture logs;
    RecordingPlatform platform(gtest_failure_sink());
    bool second = false;
    platform.post([] { throw zox_process::Panic("job broke"); });
    platform.post([&] { second = true; });
    // The job that threw is counted as run as well, hence 2, and its message reaches the log once.
    EXPECT_EQ(platform.run_due(), 2u);
    EXPECT_TRUE(second);
    EXPECT_EQ(logs.count("job broke"), 1u);
}

TEST(RecordingPlatform, RunCallsReadyOnceWithANewWindowAndReturns) {
    RecordingToolkit toolkit(gtest_failure_sink());
    RecordingPlatform platform(gtest_failure_sink());
    bool posted_ran = false;
    // Due at once, yet it must still be waiting after run(), which shows that run() doesn't drain
    // the queue.
    platform.post([&] { posted_ran = true; });
    zox_spec::WindowOptions options;
    options.title = "Test";
    options.width = 800;
    options.height = 600;
    int calls = 0;
    zox_spec::NativeView content;
    platform.run(toolkit, options, [&](zox_spec::Toolkit &tk, zox_spec::NativeView view, double w, double h) {
        ++calls;
        EXPECT_EQ(&tk, &toolkit);
        EXPECT_EQ(w, 800);
        EXPECT_EQ(h, 600);
        content = view;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(platform.runs(), 1u);
    EXPECT_FALSE(posted_ran); // the test drives the loop
    // An ASSERT because the lines below dereference the window; a null here has to end the test.
    ASSERT_NE(toolkit.window(content), nullptr);
    EXPECT_EQ(toolkit.window(content)->title, "Test");
    EXPECT_EQ(toolkit.find(content)->kind, "window");
}
