#include "zox_async/timer/timer_registry.h"

#include "zox_process/core/assert.h"
#include "zox_process/ffi_guard/contain.h"

#include <pthread.h>
#include <thread>

namespace zox_async::timer_thread {

TimerId TimerRegistry::schedule(Clock::time_point deadline, Callback callback) {
    ZOX_ASSERT(callback);
    std::lock_guard lock(mutex_);
    TimerId id = ++next_id_;
    heap_.push(Entry{deadline, id});
    callbacks_.emplace(id, std::move(callback));
    cv_.notify_one(); // the new entry may be the earliest
    return id;
}

void TimerRegistry::unschedule(TimerId id) {
    Callback dropped; // released after unlocking
    std::lock_guard lock(mutex_);
    auto it = callbacks_.find(id);
    if (it == callbacks_.end())
        return;
    dropped = std::move(it->second);
    callbacks_.erase(it);
}

void TimerRegistry::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (heap_.empty()) {
            cv_.wait(lock);
            continue;
        }
        Entry next = heap_.top();
        if (next.deadline > Clock::now()) {
            cv_.wait_until(lock, next.deadline);
            continue;
        }
        heap_.pop();
        auto it = callbacks_.find(next.id);
        if (it == callbacks_.end())
            continue; // cancelled
        Callback callback = std::move(it->second);
        callbacks_.erase(it);
        lock.unlock();
        // One failing callback must not end the thread, or every later timer is lost.
        zox_process::ffi_guard::contain([&] { callback(); });
        callback = nullptr;
        lock.lock();
    }
}

void TimerRegistry::start_thread_once() {
    // A failed start throws and leaves the flag unset, so the next call tries again.
    std::call_once(started_, [this] {
        std::thread([this] {
            pthread_setname_np(pthread_self(), "zox-timer");
            run();
        }).detach();
    });
}

TimerRegistry &timers() {
    static TimerRegistry *registry = new TimerRegistry;
    return *registry;
}

void run() {
    timers().run();
}

void unschedule(TimerId id) {
    timers().unschedule(id);
}

TimerId schedule(Clock::time_point deadline, Callback callback) {
    TimerId id = timers().schedule(deadline, std::move(callback));
    timers().start_thread_once();
    return id;
}

} // namespace zox_async::timer_thread
