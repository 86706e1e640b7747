#pragma once
// Where top-level windows sit on the desktop, and the window-manager hints
// GTK 4 keeps to its X11 backend. Only X11 lets a client read or choose its
// position: on other displays positions read as none and moves do nothing.
#include "platform/appkit/widget.h"

#include <functional>
#include <optional>
#include <utility>

namespace platform::appkit {

struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const WindowBox &, const WindowBox &) = default;
};

// True on an X11 display.
bool can_place_windows();

// The window's outer box as the user sees it (without client-side shadows)
// in desktop coordinates; a move not yet carried out reads as its target.
// None when the window has no surface and no pending move, or off X11.
std::optional<WindowBox> window_box(Widget *window);
// The top-left of the outer box. Before the window is shown it is kept and
// carried out when the window is realised and again once it is mapped (a
// window manager may place a new window on its own at map time).
void window_move(Widget *window, int x, int y);
// As window_move, with the top-left worked out from the outer size (which
// is known exactly only once the window is mapped).
void window_move_for_size(Widget *window, std::function<std::pair<int, int>(int width, int height)> target);
// The outer box size GTK will give the window: its allocation once shown,
// else the default size.
std::pair<int, int> window_outer_size(Widget *window);

// The work area of the monitor the window is on, or of the first monitor
// when it is on none yet; none off X11 or without monitors.
std::optional<WindowBox> window_workarea(Widget *window);

// Window-manager hints. Kept on the window and given again when it is mapped.
void window_set_above(Widget *window, bool on);
void window_set_all_desktops(Widget *window, bool on);
void window_set_skip_taskbar(Widget *window, bool on);
void window_set_urgent(Widget *window, bool on);

} // namespace platform::appkit
