#pragma once
// Menus popped over a widget: a GMenu model in a popover, items reporting
// their action ids; and a right-click hook.
#include "platform/appkit/widget.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::appkit {

struct MenuEntry {
    enum class Kind { Action, Submenu, Separator };
    Kind kind = Kind::Action;
    std::string title;
    std::uint64_t action = 0;
    bool enabled = true;
    std::vector<MenuEntry> children;
};

// Pops the menu below the widget (or at a point in it); a chosen item calls
// back with its action id. Items of action 0 are shown disabled.
void popup_menu(Widget *anchor, const std::vector<MenuEntry> &entries,
                std::function<void(std::uint64_t)> chosen,
                std::optional<std::pair<double, double>> at = std::nullopt);
// The item titles of the menu open over the widget, by section; empty when none is open.
std::vector<std::vector<std::string>> open_menu_sections(Widget *anchor);
// The popover of the menu open over the widget; null when none is open.
Widget *open_menu_popover(Widget *anchor);
// Chooses an item of the open menu by action id, as a user's click does.
bool choose_open_menu_item(Widget *anchor, std::uint64_t action);
void close_menu(Widget *anchor);

// Calls back on a secondary click with the point in the widget (once per widget).
void on_secondary_click(Widget *w, std::function<void(double, double)> handler);
// A secondary click at a point, as the user's.
void secondary_click(Widget *w, double x, double y);

} // namespace platform::appkit
