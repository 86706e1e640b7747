#pragma once
// Worker threads for blocking work. Threads start only while queued jobs
// outnumber idle workers, up to the limit, and end after an idle spell, so an
// idle program keeps none.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace zox_async::blocking_pool {

using Job = std::move_only_function<void()>;

// Starts a thread running `body`; false when no thread could be started.
using ThreadStarter = std::function<bool(std::move_only_function<void()> body)>;

// The thread limit for a machine's parallelism: 4..32, and 4 when unknown.
unsigned clamp_parallelism(std::optional<unsigned> parallelism);

class Pool {
public:
    // `start` defaults to a detached std::thread; tests pass their own.
    explicit Pool(unsigned limit, std::chrono::milliseconds idle_timeout = std::chrono::seconds(2),
                  ThreadStarter start = {});
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;

    // The process-wide pool, made on first use and never destroyed.
    static Pool &process();

    // Queues a job. When no thread can run it (none can start, none is alive)
    // the job is dropped unrun rather than left waiting forever.
    void submit(Job job);

    unsigned limit() const;
    // Live workers.
    unsigned threads() const;
    // Jobs waiting for a worker.
    std::size_t queued() const;

private:
    struct Shared;
    static void worker(const std::shared_ptr<Shared> &shared);
    std::shared_ptr<Shared> shared_; // workers hold it too, so they may outlive the pool
};

// The process-wide pool.
void submit(Job job);
unsigned limit();
unsigned threads();

} // namespace zox_async::blocking_pool
