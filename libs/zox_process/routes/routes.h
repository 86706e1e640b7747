#pragma once
// The one route (a deep link or navigation target) that was requested but not
// yet acted on, and the notifier told about each new request. Process-wide;
// any thread may call these.
#include <optional>
#include <string>
#include <string_view>

namespace zox_process::routes {

using Notifier = void (*)();

// Installs the notifier; the first one installed stays for the process.
void set_notifier(Notifier notifier);

// Replaces any pending route with `route`, then calls the notifier (outside
// the lock, so it may take the route at once). An empty route is ignored.
void request(std::string_view route);

// Moves the pending route out, leaving none.
std::optional<std::string> take();

// A copy of the pending route, left in place.
std::optional<std::string> requested();

} // namespace zox_process::routes
