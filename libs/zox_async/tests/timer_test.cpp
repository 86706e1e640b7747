#include "zox_async/timer/timer_registry.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zox_async;
using namespace std::chrono_literals;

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
    auto now = timer_thread::Clock::now();
    timer_thread::schedule(now + 60ms, record("a"));
    timer_thread::schedule(now + 20ms, record("b"));
    auto c = timer_thread::schedule(now + 100ms, record("c"));
    timer_thread::unschedule(c);
    timer_thread::unschedule(c);         // already gone
    timer_thread::unschedule(987654321); // never existed
    timer_thread::schedule(now + 150ms, record("d"));
    timer_thread::schedule(now + 150ms, record("e")); // same deadline: after d
    timer_thread::schedule(now - 1s, record("past"));

    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return ran.size() == 5; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"past", "b", "a", "d", "e"}));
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
