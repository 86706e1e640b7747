#pragma once
// Launcher shortcuts as desktop actions: one [Desktop Action] group per
// shortcut in the application's desktop entry, each starting the entry's
// program with the shortcut's URL (launchers show them on the icon).
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace platform::appkit {

struct DesktopAction {
    std::string url;
    std::string name;                                           // in the entry's own language
    std::vector<std::pair<std::string, std::string>> localized; // (locale, name)
};

// The entry with Actions= naming "shortcut-1".. in order, after the actions it
// declares itself; actions an earlier run wrote are replaced. The error says
// why the entry cannot be read or has no program to start.
std::expected<std::string, std::string> desktop_entry_with_actions(std::string_view entry,
                                                                   const std::vector<DesktopAction> &actions);
// Quotes one argument for an Exec line.
std::string exec_argument(std::string_view argument);

} // namespace platform::appkit
