#include "zox_process/services/services.h"

#include <mutex>

namespace zox_process::services {

void initialize() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Nothing needs setting up on this platform yet.
    });
}

void notification(NotificationEvent event) {
    (void)event;
}

} // namespace zox_process::services
