/*
 * Runs queued jobs on detached threads that are started on demand. Submitters and workers meet in
 * one shared block, whose mutex guards the queue and the two thread counts. A submit queues its
 * job, then starts a worker or wakes one; a worker takes jobs from the front, runs them unlocked
 * and ends after an idle timeout.
 */
#include "zox_async/blocking/pool.h"

#include "zox_process/core/assert.h"
#include "zox_process/services/parallelism.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace zox_async::blocking_pool {

struct Pool::Shared {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Job> queue;
    unsigned threads = 0;
    // Workers now inside the timed wait; a notified one still counts until it holds the mutex
    // again.
    unsigned idle = 0;
    unsigned limit;
    std::chrono::milliseconds idle_timeout;
    ThreadStarter start;
};

namespace {

bool start_detached(std::move_only_function<void()> body) {
    try {
        std::thread(std::move(body)).detach();
        // False reports that std::thread could not start one; the job itself is still in the queue
        // then.
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

} // namespace

unsigned clamp_parallelism(std::optional<unsigned> parallelism) {
    if (!parallelism)
        return 4;
    // For example 2 gives 4, 12 stays 12 and 64 gives 32.
    return std::clamp(*parallelism, 4u, 32u);
}

Pool::Pool(unsigned limit, std::chrono::milliseconds idle_timeout, ThreadStarter start)
    : shared_(std::make_shared<Shared>()) {
    shared_->limit = limit;
    shared_->idle_timeout = idle_timeout;
    shared_->start = start ? std::move(start) : ThreadStarter(start_detached);
}

Pool &Pool::process() {
    static Pool *pool = new Pool(clamp_parallelism(zox_process::services::available_parallelism()));
    return *pool;
}

void Pool::submit(Job job) {
    ZOX_ASSERT(job);
    Job unrunnable; // dropped after unlocking: dropping it wakes its waiter
    {
        std::unique_lock lock(shared_->mutex);
        Shared &s = *shared_;
        s.queue.push_back(std::move(job));
        // With one idle worker, a first queued job only wakes it; a second job queued before it
        // wakes makes 2 > 1 and starts another thread.
        if (s.queue.size() > s.idle && s.threads < s.limit) {
            std::shared_ptr<Shared> keep = shared_;
            // Called with the mutex held, so a starter must not run the body on this thread: the
            // worker locks the same mutex. A new worker waits there until the count below is
            // raised.
            if (s.start([keep] { worker(keep); })) {
                s.threads += 1;
                s.cv.notify_one();
            } else if (s.threads > 0) {
                s.cv.notify_one(); // a live worker will take it
            } else {
                // The lock was never released, so the back of the queue is still the job just
                // pushed.
                unrunnable = std::move(s.queue.back());
                s.queue.pop_back();
            }
        } else {
            s.cv.notify_one();
        }
    }
}

void Pool::worker(const std::shared_ptr<Shared> &shared) {
    pthread_setname_np(pthread_self(), "zox-blocking");
    Shared &s = *shared;
    std::unique_lock lock(s.mutex);
    for (;;) {
        while (s.queue.empty()) {
            s.idle += 1;
            std::cv_status status = s.cv.wait_for(lock, s.idle_timeout);
            s.idle -= 1;
            // A job may arrive just as the wait times out, so the worker leaves only if the queue
            // is empty too. Other wakeups with an empty queue start a full new wait.
            if (s.queue.empty() && status == std::cv_status::timeout) {
                s.threads -= 1;
                return;
            }
        }
        Job job = std::move(s.queue.front());
        s.queue.pop_front();
        lock.unlock();
        try {
            job();
        } catch (...) {
            // Jobs from spawn_blocking catch their own panics; a raw job's must
            // not take the worker (and the process) down.
        }
        // Destroys the job's captures before locking again, since a destructor that submits to
        // this pool would otherwise deadlock.
        job = nullptr;
        lock.lock();
    }
}

unsigned Pool::limit() const {
    return shared_->limit;
}

unsigned Pool::threads() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->threads;
}

std::size_t Pool::queued() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->queue.size();
}

void submit(Job job) {
    Pool::process().submit(std::move(job));
}
unsigned limit() {
    return Pool::process().limit();
}
unsigned threads() {
    return Pool::process().threads();
}

} // namespace zox_async::blocking_pool
