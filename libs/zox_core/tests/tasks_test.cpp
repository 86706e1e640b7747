/*
 * Follows tasks through the main-thread executor: spawn, wake, abort, failure, shutdown and
 * timers. A spawn polls its future at once inside task; if that is pending, the task is stored and
 * later polls come from jobs that wakers post to the test platform, run by run_due or advance.
 * Each test counts polls and drops in a shared Script, which outlives the future and so can still
 * be read after the task is gone. After shutdown_tasks, spawns are refused with id 0 until
 * resume_tasks_after_remount.
 */
#include "task_support.h"

#include "zox_core/present/task.h"

#include "zox_async/coro/async.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace zox_core {
namespace {

using namespace test;
using present::TaskHandle;

using Executor = TaskTest;

// The id the next spawn will take (ids are issued in order, so a finished
// probe task tells it).
std::uint64_t next_task_id() {
    // Nothing else may be spawned between this call and the spawn it predicts, or the id will
    // belong to another task.
    auto s = std::make_shared<Script>();
    return present::task(scripted(s, [](auto &, int) { return true; })).id() + 1;
}

TEST_F(Executor, ASpawnDuringShutdownIsRefusedAndDroppedUnpolled) {
    present::shutdown_tasks();
    present::shutdown_tasks(); // the second does nothing
    auto s = std::make_shared<Script>();
    // This future would be ready in its first poll, so zero polls and one drop show that it was
    // destroyed without being run.
    TaskHandle h = present::task(scripted(s, [](auto &, int) { return true; }));
    EXPECT_EQ(h.id(), 0u);
    EXPECT_TRUE(h.is_finished());
    h.abort();
    EXPECT_EQ(s->polls, 0);
    EXPECT_EQ(s->drops, 1);
    present::resume_tasks_after_remount();
    TaskHandle again = present::task(scripted(s, [](auto &, int) { return true; }));
    EXPECT_NE(again.id(), 0u);
    EXPECT_TRUE(again.is_finished()); // done in its first poll, inside task
}

// Spawns another future from its destructor. That one gets a null pointer, so its own destruction,
// which comes at once when the spawn is refused, does not spawn a third.
struct SpawnsOnDrop final : zox_async::Future<void> {
    std::uint64_t *spawned;
    explicit SpawnsOnDrop(std::uint64_t *s) : spawned(s) {}
    ~SpawnsOnDrop() override {
        if (spawned)
            *spawned = present::task(std::make_unique<SpawnsOnDrop>(nullptr)).id();
    }
    zox_async::Poll<void> poll(zox_async::Context &) override { return zox_async::Poll<void>::pending(); }
};

TEST_F(Executor, ShutdownDropsStoredTasksAndTheirDropsMaySpawnOnlyToBeRefused) {
    auto s = std::make_shared<Script>();
    // Starts at 99 so that the 0 checked below must have been written by the refused spawn.
    std::uint64_t spawned = 99;
    TaskHandle a = present::task(scripted(s, [](auto &, int) { return false; }));
    TaskHandle b = present::task(std::make_unique<SpawnsOnDrop>(&spawned));
    EXPECT_FALSE(a.is_finished());
    present::shutdown_tasks();
    EXPECT_EQ(s->drops, 1);
    EXPECT_EQ(spawned, 0u);
    EXPECT_TRUE(a.is_finished());
    EXPECT_TRUE(b.is_finished());
    present::poll_task(a.id()); // returns at once
    EXPECT_EQ(s->polls, 1);
}

TEST_F(Executor, AFutureThatWakesItselfIsPolledAgainByThePostedJob) {
    auto s = std::make_shared<Script>();
    TaskHandle h = present::task(scripted(s, [](zox_async::Context &cx, int n) {
        if (n == 1)
            cx.waker().wake();
        return n == 2;
    }));
    // The wake sent during the first poll posted a job instead of polling again inside task, so
    // the count stays at 1 until run_due.
    EXPECT_FALSE(h.is_finished());
    EXPECT_EQ(s->polls, 1);
    platform().run_due();
    EXPECT_TRUE(h.is_finished());
    EXPECT_EQ(s->polls, 2);
}

TEST_F(Executor, ANestedPollOfARunningTaskMakesTheOuterLoopPollAgainBeforeParking) {
    auto s = std::make_shared<Script>();
    // The step needs its own task's id while task is still running, before any handle has been
    // returned, so the id is worked out beforehand.
    std::uint64_t id = next_task_id();
    int inner_polls = -1;
    TaskHandle h = present::task(scripted(s, [&](auto &, int n) {
        if (n == 1) {
            present::poll_task(id); // as a nested run loop running the task's wake job would
            inner_polls = s->polls; // the inner call polled nothing
        }
        return n == 2;
    }));
    EXPECT_EQ(h.id(), id);
    // Scripted counts a poll before it runs the step, so 1 is the outer poll alone. The request
    // was remembered, and the second poll took place before task returned, with no run_due.
    EXPECT_EQ(inner_polls, 1);
    EXPECT_EQ(s->polls, 2);
    EXPECT_TRUE(h.is_finished());
}

TEST_F(Executor, ATaskThatAbortsItselfIsDroppedWhenItsPollReturns) {
    auto s = std::make_shared<Script>();
    std::uint64_t id = next_task_id();
    int drops_during_poll = -1;
    TaskHandle h = present::task(scripted(s, [&](auto &, int) {
        TaskHandle(id).abort();
        drops_during_poll = s->drops;
        return false;
    }));
    // The future cannot be destroyed while its own poll is on the stack, so the abort takes effect
    // after the poll returns: 0 drops inside, 1 afterwards.
    EXPECT_EQ(drops_during_poll, 0);
    EXPECT_EQ(s->drops, 1);
    EXPECT_TRUE(h.is_finished());
}

TEST_F(Executor, SeveralWakesPostSeveralJobsAndTheLateOnesFindNothing) {
    auto s = std::make_shared<Script>();
    std::optional<zox_async::Waker> waker;
    TaskHandle h = present::task(scripted(s, [&](zox_async::Context &cx, int n) {
        waker = cx.waker();
        return n == 2;
    }));
    std::size_t before = platform().pending();
    waker->wake();
    waker->wake();
    waker->wake();
    EXPECT_EQ(platform().pending(), before + 3);
    // All three jobs run, but the first makes poll 2, which finishes the task, so the other two
    // have nothing to poll.
    EXPECT_EQ(platform().run_due(), 3u);
    EXPECT_EQ(s->polls, 2);
    EXPECT_TRUE(h.is_finished());
}

TEST_F(Executor, AbortDropsAStoredTaskAndLaterWakesDoNothing) {
    auto s = std::make_shared<Script>();
    std::optional<zox_async::Waker> waker;
    TaskHandle h = present::task(scripted(s, [&](zox_async::Context &cx, int) {
        waker = cx.waker();
        return false;
    }));
    h.abort();
    EXPECT_EQ(s->drops, 1);
    // The waker is a copy that outlives the task; waking it is allowed and leads to no further
    // poll.
    waker->wake();
    platform().run_due();
    EXPECT_EQ(s->polls, 1);
    h.abort(); // already finished
}

TEST_F(Executor, APanicOutOfAPollEndsTheTask) {
    auto s = std::make_shared<Script>();
    // task throws here and returns no handle, so the id has to be known in advance to ask about
    // the task afterwards.
    std::uint64_t id = next_task_id();
    std::optional<zox_async::Waker> waker;
    EXPECT_THROW(present::task(scripted(s,
                                        [&](zox_async::Context &cx, int) -> bool {
                                            waker = cx.waker();
                                            cx.waker().wake(); // a rewake pending when it fails
                                            throw std::runtime_error("poll failed");
                                        })),
                 std::runtime_error);
    EXPECT_EQ(s->drops, 1);
    EXPECT_TRUE(TaskHandle(id).is_finished());
    // A later poll, nested or posted, finds no entry and records nothing.
    present::poll_task(id);
    platform().run_due();
    EXPECT_EQ(s->polls, 1);
}

TEST_F(Executor, SleepFollowsTheVirtualClock) {
    struct Case {
        std::uint32_t ms;
    };
    for (Case c : {Case{0}, Case{1}, Case{250}}) {
        SCOPED_TRACE(c.ms);
        auto s = std::make_shared<Script>();
        // The timer is shared with the step so that it can be polled once more after the task and
        // its future are gone.
        auto timer = std::make_shared<present::Sleep>(present::sleep(c.ms));
        TaskHandle h = present::task(
            scripted(s, [timer](zox_async::Context &cx, int) { return timer->poll(cx).is_ready(); }));
        EXPECT_FALSE(h.is_finished()); // even sleep(0) is pending on its first poll
        if (c.ms > 0) {
            // For 250 ms the clock goes to 249, where the task is still pending, and then one more
            // to 250. For 0 ms, advance(0) is enough to run what is due.
            platform().advance(c.ms - 1);
            EXPECT_FALSE(h.is_finished());
        }
        platform().advance(c.ms == 0 ? 0 : 1);
        EXPECT_TRUE(h.is_finished());
        EXPECT_EQ(s->polls, 2);
        // No task stands behind this poll, so it is given a waker that does nothing.
        auto noop = zox_async::Waker::noop();
        zox_async::Context again(noop);
        EXPECT_TRUE(timer->poll(again).is_ready()); // a fired timer stays ready
    }
}

// The coroutine keeps the bare pointer across its suspensions, so the log must outlive the task.
zox_async::Async<void> steps(std::vector<std::string> *log) {
    log->push_back("start");
    co_await present::sleep(10);
    log->push_back("after 10");
    co_await present::sleep(0);
    log->push_back("done");
}

TEST_F(Executor, CoroutineTasksAwaitTimers) {
    std::vector<std::string> log;
    TaskHandle h = present::task(steps(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    // One advance runs both stages: the zero sleep begins at 10 and is already due, so its wake is
    // handled within the same call.
    platform().advance(10);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "after 10", "done"}));
    EXPECT_TRUE(h.is_finished());
}

} // namespace
} // namespace zox_core
