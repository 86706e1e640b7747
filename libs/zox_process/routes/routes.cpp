/*
 * Holds one pending route under a mutex and one notifier in a separate atomic. A request fills the
 * slot first and signals second, so a notifier that calls back to take the route finds it there. A
 * request made before a notifier is installed just waits in the slot.
 */
#include "zox_process/routes/routes.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace zox_process::routes {

namespace {

struct Pending {
    std::mutex mutex;
    std::optional<std::string> route;
};

Pending &pending() {
    static Pending *p = new Pending; // requests may arrive from at-exit hooks
    return *p;
}

std::atomic<Notifier> &notifier_cell() {
    static std::atomic<Notifier> cell{nullptr};
    return cell;
}

} // namespace

void set_notifier(Notifier notifier) {
    Notifier empty = nullptr;
    notifier_cell().compare_exchange_strong(empty, notifier);
}

void request(std::string_view route) {
    if (route.empty())
        return;
    // Copied before locking, which keeps the allocation outside the critical section.
    std::string copy(route);
    std::optional<std::string> replaced; // released after the lock
    {
        std::lock_guard lock(pending().mutex);
        // Requests "a" then "b" with no take between them leave only "b".
        replaced = std::exchange(pending().route, std::move(copy));
    }
    if (Notifier notify = notifier_cell().load(std::memory_order_acquire))
        notify();
}

std::optional<std::string> take() {
    std::lock_guard lock(pending().mutex);
    return std::exchange(pending().route, std::nullopt);
}

std::optional<std::string> requested() {
    std::lock_guard lock(pending().mutex);
    return pending().route;
}

} // namespace zox_process::routes
