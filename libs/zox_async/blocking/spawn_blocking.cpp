/*
 * Keeps one process-wide atomic flag, off at first, and answers limit and thread queries from the
 * process pool, which the first query may create.
 */
#include "zox_async/blocking/spawn_blocking.h"

namespace zox_async {

namespace {

std::atomic<bool> &inline_switch() {
    static std::atomic<bool> on{false};
    return on;
}

} // namespace

bool blocking_inline() {
    return inline_switch().load(std::memory_order_acquire);
}
void set_blocking_inline(bool on) {
    inline_switch().store(on);
}

unsigned blocking_limit() {
    return blocking_pool::limit();
}
unsigned blocking_threads() {
    return blocking_pool::threads();
}

} // namespace zox_async
