#include "zox_spec/services/offscreen/pool.h"

#include "zox_process/ffi_guard/contain.h"
#include "zox_process/log/log.h"
#include "zox_process/services/parallelism.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>

namespace zox_spec::offscreen {

namespace {
constexpr const char *kTarget = "zox_spec::offscreen";
} // namespace

struct Pool::Channel {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<Job> jobs;
    bool closed = false;

    // Waits for the next job; none once the channel is closed and drained.
    std::optional<Job> receive() {
        std::unique_lock guard(lock);
        ready.wait(guard, [&] { return closed || !jobs.empty(); });
        if (jobs.empty())
            return std::nullopt;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        return job;
    }
};

unsigned worker_count_for(std::optional<unsigned> parallelism) {
    unsigned n = parallelism.value_or(2);
    if (n <= 1)
        return 1;
    return std::min(n - 1, 4u);
}

void run_contained(Job &job) {
    zox_process::ffi_guard::contain([&] { job(); });
}

Pool::Pool(unsigned workers) : channel_(std::make_shared<Channel>()) {
    for (unsigned i = 0; i < workers; ++i) {
        std::string name = "zox-paint-" + std::to_string(i);
        try {
            std::thread([channel = channel_, name] {
                pthread_setname_np(pthread_self(), name.c_str());
                while (auto job = channel->receive())
                    run_contained(*job);
            }).detach();
            ++workers_;
        } catch (const std::system_error &e) {
            ZOX_LOG_AT(zox_process::log::Level::Error, kTarget,
                       std::string("zox-spec: could not start a painting thread: ") + e.what());
        }
    }
}

Pool::~Pool() {
    close();
}

void Pool::close() {
    {
        std::lock_guard guard(channel_->lock);
        channel_->closed = true;
    }
    channel_->ready.notify_all();
}

void Pool::spawn(Job job) {
    if (workers_ == 0) {
        run_contained(job);
        return;
    }
    {
        std::lock_guard guard(channel_->lock);
        if (!channel_->closed) {
            channel_->jobs.push_back(std::move(job));
            job = nullptr;
        }
    }
    if (job) {
        // Closed: the painting threads may already have ended, and nothing
        // would take the job from the queue.
        run_contained(job);
        return;
    }
    channel_->ready.notify_one();
}

Pool &pool() {
    // Never destroyed, only closed at exit, so a job spawned by a later exit
    // hook still finds the pool and runs on its caller.
    static Pool *instance = [] {
        auto *p = new Pool(worker_count_for(zox_process::services::available_parallelism()));
        std::atexit([] { pool().close(); });
        return p;
    }();
    return *instance;
}

} // namespace zox_spec::offscreen
