/*
 * Checks the executor where threads meet: wakes sent from other threads, and calls made on a
 * thread whose core state is already destroyed. A scripted future hands its waker out of the first
 * poll, other threads use it, and the posted jobs wait until the test calls run_due on its own
 * thread. The thread-exit test needs no fixture, because what it does runs on a thread of its own.
 */
#include "task_support.h"

#include "zox_core/present/task.h"
#include "zox_core/state/tls_root.h"

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace zox_core {
namespace {

using namespace test;
using present::TaskHandle;

using ExecutorThreads = TaskTest;

TEST_F(ExecutorThreads, AWakeFromAnotherThreadPostsThePollForTheMainThread) {
    auto s = std::make_shared<Script>();
    std::optional<zox_async::Waker> waker;
    std::vector<std::thread::id> polled_on;
    TaskHandle h = present::task(scripted(s, [&](zox_async::Context &cx, int n) {
        polled_on.push_back(std::this_thread::get_id());
        waker = cx.waker();
        return n == 2;
    }));
    // The first poll ran inside task, so the waker is already filled in; the baseline keeps jobs
    // from elsewhere out of the count.
    std::size_t before = platform().pending();
    std::thread([w = *waker] { w.wake(); }).join();
    EXPECT_EQ(s->polls, 1); // nothing ran on the waking thread
    EXPECT_EQ(platform().pending(), before + 1);
    EXPECT_EQ(platform().run_due(), 1u);
    ASSERT_EQ(polled_on.size(), 2u);
    EXPECT_EQ(polled_on[1], std::this_thread::get_id());
    EXPECT_TRUE(h.is_finished());
}

TEST_F(ExecutorThreads, WakesFromManyThreadsAreNotMerged) {
    auto s = std::make_shared<Script>();
    std::optional<zox_async::Waker> waker;
    TaskHandle h = present::task(scripted(s, [&](zox_async::Context &cx, int) {
        waker = cx.waker();
        return false;
    }));
    std::size_t before = platform().pending();
    constexpr int kThreads = 4, kWakes = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([w = *waker] {
            // wake_by_value uses up the waker it is called on, so each round spends a clone and w
            // stays good for the next.
            for (int i = 0; i < kWakes; ++i) {
                zox_async::Waker clone = w;
                std::move(clone).wake_by_value();
            }
        });
    for (std::thread &t : threads)
        t.join();
    // Four threads with 25 wakes each post 100 jobs. The task stays pending, so each job polls it,
    // and with the poll made inside task that gives 101.
    EXPECT_EQ(platform().pending(), before + kThreads * kWakes);
    EXPECT_EQ(platform().run_due(), std::size_t(kThreads * kWakes));
    EXPECT_EQ(s->polls, 1 + kThreads * kWakes);
    EXPECT_FALSE(h.is_finished());
    h.abort();
}

// Runs `at_exit` on a fresh thread after that thread's core state is gone: the
// guard is made before the state, so it is destroyed after it.
template <class F> void run_after_state_gone(F at_exit) {
    std::thread([&] {
        struct Guard {
            F *run = nullptr;
            ~Guard() {
                if (run)
                    (*run)();
            }
        };
        thread_local Guard guard;
        (void)present::shutting_down(); // makes the thread's state
        // The pointer may refer to this function's parameter because join returns after the
        // thread's thread_local destructors have run.
        guard.run = &at_exit;
    }).join();
}

TEST(ExecutorAtThreadExit, ASpawnIsRefusedAndDroppedAndTheRestDoesNothing) {
    auto s = std::make_shared<Script>();
    std::optional<std::uint64_t> id;
    bool gone = false, finished = false;
    run_after_state_gone([&] {
        // Results are stored here and checked after the join. Task 1 was not made on this thread,
        // and with the state gone it counts as finished.
        gone = tls_gone();
        id = present::task(scripted(s, [](auto &, int) { return false; })).id();
        finished = TaskHandle(1).is_finished();
        present::poll_task(1);
        present::shutdown_tasks();
        TaskHandle(1).abort();
    });
    ASSERT_TRUE(gone);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(s->polls, 0);
    EXPECT_EQ(s->drops, 1);
    EXPECT_TRUE(finished);
}

} // namespace
} // namespace zox_core
