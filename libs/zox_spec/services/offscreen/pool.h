#pragma once
// Painting jobs off the main thread: a small pool of threads "zox-paint-0"...,
// started on first use. When the pool cannot take a job it runs at once on the
// calling thread, so a job is never lost.
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zox_spec::offscreen {

// Run exactly once, possibly on another thread.
using Job = std::move_only_function<void()>;

// 1 for a parallelism of 1, else one less, at most 4; unknown counts as 2.
unsigned worker_count_for(std::optional<unsigned> parallelism);

class Pool {
public:
    // Starts up to `workers` threads; a thread that fails to start is logged and skipped.
    explicit Pool(unsigned workers);
    // Closes the queue; the threads finish the queued jobs and end on their own.
    ~Pool();
    // Closes without destroying: later jobs run on their caller.
    void close();
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;

    // Queues the job, or runs it now (contained) when no painting thread is
    // running or the pool is closed.
    void spawn(Job job);
    unsigned workers() const { return workers_; }

    struct Channel;

private:
    std::shared_ptr<Channel> channel_;
    unsigned workers_ = 0;
};

// The process-wide pool, started on the first call and closed at exit.
Pool &pool();

template <class F> void spawn(F &&job) {
    pool().spawn(Job(std::forward<F>(job)));
}

// Runs a job inside the panic guard: a panic is logged and recovered, and the thread goes on.
void run_contained(Job &job);

} // namespace zox_spec::offscreen
