#pragma once
// The application's count badge and progress for docks and launchers: the
// com.canonical.Unity.LauncherEntry signal Update for
// application://<desktop id>, answered by Query for a dock that starts later.
#include <cstdint>
#include <string>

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

} // namespace platform::appkit
