#include "zox_async/timer/timer_registry.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zox_async;
using namespace std::chrono_literals;

// Everything is scheduled and cancelled before the registry's thread starts, so
// the order it runs them in depends only on the deadlines and ids, never on how
// fast this thread got through the scheduling on a loaded machine.
TEST(TimerThread, RunsDueCallbacksInDeadlineOrderAndSkipsCancelledOnes) {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::string> ran;
    auto record = [&](std::string name) {
        return [&, name] {
            std::lock_guard lock(mutex);
            ran.push_back(name);
            cv.notify_all();
        };
    };
    // Its loop never returns, so the registry must outlive the test.
    auto *registry = new timer_thread::TimerRegistry;
    auto now = timer_thread::Clock::now();
    registry->schedule(now + 60ms, record("a"));
    registry->schedule(now + 20ms, record("b"));
    auto c = registry->schedule(now + 40ms, record("c"));
    registry->unschedule(c);
    registry->unschedule(c);         // already gone
    registry->unschedule(987654321); // never existed
    registry->schedule(now + 80ms, record("d"));
    registry->schedule(now + 80ms, record("e")); // same deadline: after d
    registry->schedule(now - 1s, record("past"));
    registry->start_thread_once();

    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return ran.size() == 5; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"past", "b", "a", "d", "e"})); // "c" would come before "a"
}

TEST(TimerThread, AFailingCallbackDoesNotStopLaterTimers) {
    std::mutex mutex;
    std::condition_variable cv;
    bool ran = false;
    auto now = timer_thread::Clock::now();
    timer_thread::schedule(now, [] { throw std::runtime_error("timer failed"); });
    timer_thread::schedule(now + 20ms, [&] {
        std::lock_guard lock(mutex);
        ran = true;
        cv.notify_all();
    });
    std::unique_lock lock(mutex);
    EXPECT_TRUE(cv.wait_for(lock, 10s, [&] { return ran; }));
}
