#pragma once
// Callbacks run at deadlines on one timer thread. Cancelling removes the
// callback at once; its heap entry stays and is skipped when due.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <unordered_map>
#include <vector>

namespace zox_async::timer_thread {

using TimerId = std::uint64_t;
using Callback = std::move_only_function<void()>;
using Clock = std::chrono::steady_clock;

class TimerRegistry {
public:
    // Registers `callback` for `deadline` under a fresh id.
    TimerId schedule(Clock::time_point deadline, Callback callback);
    // Drops the callback unrun; an unknown id changes nothing.
    void unschedule(TimerId id);
    // The timer thread's loop: runs each due callback, earliest deadline
    // first (then lowest id), outside the lock. Never returns.
    [[noreturn]] void run();

    // Starts the thread running run() the first time it is called.
    void start_thread_once();

private:
    struct Entry {
        Clock::time_point deadline;
        TimerId id;
        // Inverted so the priority queue keeps the earliest on top.
        friend bool operator<(const Entry &a, const Entry &b) {
            return a.deadline != b.deadline ? a.deadline > b.deadline : a.id > b.id;
        }
    };

    std::mutex mutex_;
    std::condition_variable cv_;
    std::priority_queue<Entry> heap_;
    std::unordered_map<TimerId, Callback> callbacks_;
    TimerId next_id_ = 0;
    std::once_flag started_;
};

// The process-wide registry, made on first use and never destroyed.
TimerRegistry &timers();
[[noreturn]] void run();
void unschedule(TimerId id);
// Schedules on the process-wide registry, starting the timer thread on first use.
TimerId schedule(Clock::time_point deadline, Callback callback);

} // namespace zox_async::timer_thread
