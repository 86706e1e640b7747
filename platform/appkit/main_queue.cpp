#include "platform/appkit/main_queue.h"

#include "zox_process/ffi_guard/contain.h"

#include <glib.h>

#include <deque>
#include <mutex>

namespace platform::appkit {
namespace {

struct Queue {
    std::mutex lock;
    std::deque<std::function<void()>> jobs;
    bool scheduled = false;
};

Queue &queue() {
    static Queue q;
    return q;
}

// Runs the jobs queued when the drain began; jobs they post wait for the next
// turn, so a job that posts itself cannot keep the loop from its events.
gboolean drain(gpointer) {
    Queue &q = queue();
    std::size_t due = 0;
    {
        std::lock_guard guard(q.lock);
        due = q.jobs.size();
    }
    for (; due > 0; --due) {
        std::function<void()> job;
        {
            std::lock_guard guard(q.lock);
            job = std::move(q.jobs.front());
            q.jobs.pop_front();
        }
        zox_process::ffi_guard::contain([&] { job(); });
    }
    std::lock_guard guard(q.lock);
    if (q.jobs.empty()) {
        q.scheduled = false;
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

} // namespace

void post_main(std::function<void()> job) {
    Queue &q = queue();
    std::lock_guard guard(q.lock);
    q.jobs.push_back(std::move(job));
    if (!std::exchange(q.scheduled, true))
        g_idle_add_full(G_PRIORITY_DEFAULT, drain, nullptr, nullptr);
}

} // namespace platform::appkit
