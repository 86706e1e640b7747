#pragma once
// The application's count badge and progress for docks and launchers: the
// com.canonical.Unity.LauncherEntry signal Update for
// application://<desktop id>, answered by Query for a dock that starts later.
// Its quicklist (the dock menu) is a dbusmenu served beside it.
#include "platform/appkit/dbus_menu.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::appkit {

struct LauncherEntry {
    std::int64_t count = 0;
    bool count_visible = false;
    double progress = 0.0; // 0..1
    bool progress_visible = false;
    friend bool operator==(const LauncherEntry &, const LauncherEntry &) = default;
};

// "<application id>.desktop" of the running application; empty without one.
std::string app_desktop_id();
// Whether the entry can be sent: a session bus and an application id.
bool launcher_entry_available();
// Sends the entry when it differs from the one last sent (at first, nothing shown).
void launcher_entry_set(const LauncherEntry &entry);
// Serves the menu docks show on the application's icon and names it in the
// entry; an empty menu takes it away. `chosen` gets an entry's action.
void launcher_entry_set_quicklist(std::vector<TrayMenuEntry> menu, std::function<void(std::uint64_t)> chosen);
// The object path of the quicklist docks were last told of; empty for none.
const std::string &launcher_quicklist_path();

} // namespace platform::appkit
