/*
 * Holds each thread's free lists and returns their blocks to the allocator when the thread exits.
 */
#include "zox_reactive/kernel/pool.h"

namespace zox_reactive::kernel::pool {

thread_local constinit Lists lists{};

namespace {

struct Reaper {
    ~Reaper() {
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (Block *b = lists.head[c]) {
                lists.head[c] = b->next;
                ::operator delete(b);
            }
            lists.count[c] = 0;
        }
        lists.closed = true;
    }
};

} // namespace

void arm() {
    // Built on the thread's first call, which registers its destructor for thread exit.
    static thread_local Reaper reaper;
    (void)reaper;
    lists.armed = true;
}

} // namespace zox_reactive::kernel::pool
