#pragma once
// Process-wide service entry points.
#include "zox_process/services/notification_event.h"

namespace zox_process::services {

// Runs the process's one-time service set-up; safe from any number of threads.
void initialize();

// Where the system's notification events arrive; the event is released.
void notification(NotificationEvent event);

} // namespace zox_process::services
