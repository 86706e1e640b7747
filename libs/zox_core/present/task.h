#pragma once
// Main-thread tasks. Every task is polled on the main thread: first inside
// `task`, then from one posted job per wake. A task's waker is its id and a
// static table, so making, cloning and dropping one allocates nothing.
#include "zox_async/future/future.h"

#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

namespace zox_core::present {

// A spawned task; 0 names one that was refused. Dropping it does not cancel.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::uint64_t id) : id_(id) {}

    std::uint64_t id() const { return id_; }
    // Completed, aborted or refused; also true once the thread's state is gone.
    bool is_finished() const;
    void abort() const;

private:
    std::uint64_t id_ = 0;
};

// Spawns the future and runs its first poll before returning.
TaskHandle task(zox_async::LocalFuture future);
template <class F>
requires std::derived_from<std::remove_cvref_t<F>, zox_async::Future<void>> TaskHandle task(F &&future) {
    return task(zox_async::LocalFuture(std::make_unique<std::remove_cvref_t<F>>(std::forward<F>(future))));
}

// Polls the task; a wake's posted job and the spawn call it.
void poll_task(std::uint64_t id);
zox_async::RawWaker raw_waker(std::uint64_t id);

// Drops every task and refuses new ones; runs once.
void shutdown_tasks();
bool shutting_down();
void resume_tasks_after_remount();

struct SleepShared {
    std::mutex mutex;
    std::optional<zox_async::Waker> waker;
    std::atomic<bool> fired{false};
};

// A timer on the main thread's delayed poster: Pending on its first poll, Ready
// on the first poll after the delay.
class Sleep final : public zox_async::Future<void> {
public:
    explicit Sleep(std::uint32_t ms) : shared_(std::make_shared<SleepShared>()), ms_(ms) {}
    zox_async::Poll<void> poll(zox_async::Context &cx) override;

private:
    std::shared_ptr<SleepShared> shared_;
    std::uint32_t ms_;
    bool started_ = false;
};

Sleep sleep(std::uint32_t ms);

} // namespace zox_core::present
