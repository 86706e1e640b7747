#pragma once
// Application windows: a GtkApplicationWindow with a header bar, a menu bar
// slot above the content, and the window events the shell reports.
#include "platform/appkit/widget.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::appkit {

enum class ToplevelState { Normal, Minimized, Maximized, Fullscreen };

struct AppWindowHooks {
    // Whether the window may close now (the header bar's button, Alt+F4, gtk_window_close).
    std::function<bool()> close_request;
    // The window is going: allowed to close, or destroyed by us.
    std::function<void()> destroyed;
    std::function<void(bool active)> active_changed;
    std::function<void()> state_changed;
    // The content got a new size.
    std::function<void(int width, int height)> resized;
};

// Shown only by app_window_present; `content` fills the area below the menu bar.
Widget *app_window_new(std::string_view title, int width, int height, Widget *content);
void app_window_set_hooks(Widget *window, AppWindowHooks hooks);
bool is_app_window(Widget *window);
Widget *app_window_content(Widget *window);
// The window whose content widget this is, or null.
Widget *app_window_of_content(Widget *content);
void app_window_present(Widget *window);
// Destroys the window; `destroyed` runs first (once).
void app_window_destroy(Widget *window);
// As the user's close: asks close_request first.
void app_window_request_close(Widget *window);
void app_window_set_title(Widget *window, std::string_view title);
std::string app_window_title(Widget *window);
void app_window_set_size(Widget *window, int width, int height);
// The content's allocation once shown, else the size asked for.
std::pair<int, int> app_window_content_size(Widget *window);
void app_window_set_min_size(Widget *window, std::optional<std::pair<int, int>> size);
void app_window_set_resizable(Widget *window, bool on);
bool app_window_resizable(Widget *window);
void app_window_set_deletable(Widget *window, bool on);
// How a window is framed, set once before it is shown.
enum class TitleBarStyle { Standard, Overlay, Frameless };
enum class WindowBackground { Theme, Transparent };
struct AppWindowChrome {
    TitleBarStyle title_bar = TitleBarStyle::Standard;
    bool shadow = true;
    WindowBackground background = WindowBackground::Theme;
};
// An overlay title bar floats over the top of the content, untitled and
// without a background of its own; a frameless window has no title bar.
void app_window_set_chrome(Widget *window, const AppWindowChrome &chrome);
// How far an overlay title bar reaches down over the content; 0 otherwise.
int app_window_title_bar_inset(Widget *window);

// Whether the header bar shows the minimize and maximize buttons (of those
// the desktop's button layout has).
void app_window_set_buttons(Widget *window, bool minimize, bool maximize);
std::pair<bool, bool> app_window_buttons(Widget *window);
// The header bar's layout without the buttons taken away.
std::string decoration_layout_without(std::string_view layout, bool minimize, bool maximize);
void app_window_set_shown(Widget *window, bool on);
ToplevelState app_window_state(Widget *window);
void app_window_set_state(Widget *window, ToplevelState state);
bool app_window_active(Widget *window);
// The box in the header bar the toolbar's items go in (made on first use).
Widget *app_window_toolbar_box(Widget *window);
// Replaces the widget in the menu bar slot (null clears it).
void app_window_set_menu_bar(Widget *window, Widget *bar);
Widget *app_window_menu_bar(Widget *window);
// The overlay over the menu bar and content (toasts float in it).
Widget *app_window_overlay(Widget *window);
// Runs one of GTK's own actions ("clipboard.copy") on the focused text
// widget; false when the focus is no text widget.
bool app_window_focus_action(Widget *window, const char *action);

// What a double press on a drag region does, from the desktop's
// "gtk-titlebar-double-click" setting: "none" nothing (the press is still
// taken), "minimize" minimizes, anything else maximizes or restores.
enum class DoubleClick { Nothing, Minimize, ToggleMaximize };
DoubleClick double_click_action(std::string_view setting);

// A press in the widget moves its window (gdk_toplevel_begin_move); a double
// press acts as the title bar's does.
void set_drag_region(Widget *w, bool on);
bool is_drag_region(Widget *w);

struct DisplayMonitor {
    std::string connector, name;
    int x = 0, y = 0, width = 0, height = 0;
    // The part windows may use (without panels and docks); the whole
    // monitor where the display tells none.
    int work_x = 0, work_y = 0, work_width = 0, work_height = 0;
    int scale = 1;
};
std::vector<DisplayMonitor> display_monitors();

} // namespace platform::appkit
