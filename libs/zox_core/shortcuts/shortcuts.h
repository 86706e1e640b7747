#pragma once
// Launcher shortcuts: dock menu entries that open a URL of the application.
// The backend shows them in the dock menu (a launcher entry's quicklist).
#include "zox_core/shortcuts/shortcuts_group.h"

#include "zox_spec/toolbar/menu_item.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zox_core::shortcuts {

// The statically declared (URL, title catalog key) pairs (declared.h), in link order.
std::vector<std::pair<std::string, std::string>> launcher_shortcuts();
// One action per distinct URL for the life of the thread.
std::uint64_t action_for(std::string_view url);
std::vector<zox_spec::MenuItem> shortcut_menu_items();
void set_launcher_shortcuts(const std::vector<zox_spec::LauncherShortcut> &shortcuts);
// Gives every shortcut action its handler again after the action table was emptied.
void rebind_shortcut_actions();

} // namespace zox_core::shortcuts
