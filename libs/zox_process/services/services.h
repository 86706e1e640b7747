#pragma once
// Process-wide service entry points.
#include "zox_process/services/notification_event.h"

namespace zox_process::services {

// Runs the process's one-time service set-up; safe from any number of threads.
// Every caller returns only once the set-up has finished.
void initialize();
// How many times the set-up has run: 0 before the first initialize, then 1.
int initialization_runs();

// Where the system's notification events arrive; the event is released.
void notification(NotificationEvent event);

} // namespace zox_process::services
