#include "zox_process/services/services.h"

#include <atomic>
#include <mutex>

namespace zox_process::services {

namespace {

std::atomic<int> &runs() {
    static std::atomic<int> count{0};
    return count;
}

} // namespace

void initialize() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Nothing needs setting up on this platform yet; the count shows the step ran once.
        runs().fetch_add(1, std::memory_order_release);
    });
}

int initialization_runs() {
    return runs().load(std::memory_order_acquire);
}

void notification(NotificationEvent event) {
    (void)event;
}

} // namespace zox_process::services
