/*
 * Holds delayed jobs in one mutex-guarded list shared by the whole process, and runs them when
 * their tokens fire. Arming records the job with its deadline and calling thread; running a token
 * repeatedly takes the earliest eligible entry out under the lock, then calls it unlocked. Jobs
 * may therefore arm or forget entries themselves.
 */
#include "zox_reactive/post/delayed_queue.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace zox_reactive::delayed {

namespace {

struct Entry {
    MainJob job;
    std::uint64_t id;
    std::thread::id thread;
    Clock::time_point deadline;
};

struct Queue {
    std::mutex mutex;
    std::vector<Entry> entries;
    std::uint64_t next_id = 0;
    Now now = nullptr; // guarded by mutex, like its context
    const void *context = nullptr;

    // Call with the mutex held. An installed clock function runs under that lock, so it must not
    // call back into this queue.
    Clock::time_point current() const { return now ? now(context) : Clock::now(); }
};

// Process-wide and never destroyed: tokens may fire during shutdown.
Queue &queue() {
    static Queue *q = new Queue;
    return *q;
}

} // namespace

Token arm(std::uint32_t ms, MainJob f) {
    Queue &q = queue();
    std::lock_guard lock(q.mutex);
    // For 2500 ms this adds 2 s and 500,000,000 ns.
    Clock::time_point deadline =
        q.current() + std::chrono::seconds(ms / 1000) + std::chrono::nanoseconds((ms % 1000) * 1'000'000ull);
    std::uint64_t id = q.next_id++;
    q.entries.push_back(Entry{std::move(f), id, std::this_thread::get_id(), deadline});
    return Token{id, deadline};
}

void Token::run() const {
    std::thread::id here = std::this_thread::get_id();
    Queue &q = queue();
    Clock::time_point limit;
    {
        std::lock_guard lock(q.mutex);
        // Fixed once, before any job runs. If the token fires at 10 ms with its deadline at 30,
        // the limit is 30, so this thread's entry due at 20 still runs first.
        limit = std::max(q.current(), deadline);
    }
    for (;;) {
        MainJob job;
        {
            std::lock_guard lock(q.mutex);
            std::size_t chosen = q.entries.size();
            for (std::size_t i = 0; i < q.entries.size(); ++i) {
                const Entry &e = q.entries[i];
                // The token's own entry matches from any thread; it may already be gone, run by an
                // earlier token.
                bool candidate = e.id == id || (e.thread == here && e.deadline <= limit);
                if (!candidate)
                    continue;
                // Ids settle ties because removal moves the last entry into the gap, losing
                // queueing order.
                if (chosen == q.entries.size() || e.deadline < q.entries[chosen].deadline ||
                    (e.deadline == q.entries[chosen].deadline && e.id < q.entries[chosen].id))
                    chosen = i;
            }
            if (chosen == q.entries.size())
                return;
            job = std::move(q.entries[chosen].job);
            if (chosen + 1 != q.entries.size())
                q.entries[chosen] = std::move(q.entries.back());
            q.entries.pop_back();
        }
        job(); // never under the lock
    }
}

void forget(const Token &token) {
    MainJob dropped;
    Queue &q = queue();
    {
        std::lock_guard lock(q.mutex);
        for (std::size_t i = 0; i < q.entries.size(); ++i) {
            if (q.entries[i].id != token.id)
                continue;
            dropped = std::move(q.entries[i].job);
            if (i + 1 != q.entries.size())
                q.entries[i] = std::move(q.entries.back());
            q.entries.pop_back();
            break;
        }
    }
    // dropped dies here, outside the lock: its destructor may post
}

void set_clock(Now now, const void *context) {
    Queue &q = queue();
    std::lock_guard lock(q.mutex);
    q.now = now;
    q.context = context;
}

void clear_clock(const void *context) {
    Queue &q = queue();
    std::lock_guard lock(q.mutex);
    // A context replaced by a later set_clock leaves the newer clock installed.
    if (q.context == context) {
        q.now = nullptr;
        q.context = nullptr;
    }
}

} // namespace zox_reactive::delayed
