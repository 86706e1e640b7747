#pragma once
// A window's menu bar: a GMenu model shown in a GtkPopoverMenuBar, whose
// items name actions of the bar's own action group ("bar.<name>") and whose
// accelerators a shortcut controller of the window carries.
#include "platform/appkit/icon_image.h"
#include "platform/appkit/widget.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::appkit {

struct BarEntry {
    enum class Kind { Item, Submenu, Separator };
    Kind kind = Kind::Item;
    std::string title;
    std::string action;            // the action's name in the bar's group; empty: none
    std::string accel;             // GTK accelerator text ("<Control><Shift>z"); empty: none
    std::optional<IconImage> icon; // GTK shows it only on an item without a title
    std::vector<BarEntry> children;
};

struct BarAction {
    std::string name;
    bool enabled = true;
    std::optional<bool> checked; // a stateful action shows a check
    std::function<void()> fire;
};

// A new bar widget for the entries; its actions live in the bar's own group,
// which the window takes when the bar is placed in it (menubar_attach).
Widget *menubar_new(const std::vector<BarEntry> &entries, std::vector<BarAction> actions);
// Puts the bar's actions and accelerators on the window (replacing an earlier bar's).
void menubar_attach(Widget *window, Widget *bar);
// Runs each time one of the bar's menus opens (edit items ask their widget then).
void menubar_set_opening(Widget *bar, std::function<void()> opening);
// The widget the user works in: the window's focus, or while the focus is in
// the bar or one of its menus, the widget that had it before. A menu that
// closes (Escape, a chosen item, a click elsewhere) gives the focus back to
// that widget unless its item moved the focus elsewhere.
Widget *menubar_working_focus(Widget *window);
void menubar_set_enabled(Widget *window, const std::string &name, bool enabled);
bool menubar_enabled(Widget *window, const std::string &name);
// Activates an action as a click on its item does; false when it is missing or disabled.
bool menubar_activate(Widget *window, const std::string &name);
// Read back for tests: top-level titles, and a menu's rows (separators as "-"),
// with "\t" and the accelerator after a title that has one.
std::vector<std::string> menubar_titles(Widget *window);
// The action name of the first item with that title (without "bar."); empty when none.
std::string menubar_action_for(Widget *window, const std::string &title);
std::vector<std::string> menubar_rows(Widget *window, std::size_t menu);

} // namespace platform::appkit
