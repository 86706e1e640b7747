#pragma once
// The event monitor: GTK has no application-wide one, so a capture-phase
// controller on every native (windows and sheets as they appear, popovers
// when they are made) sees each key and pointer event before any view.
#include "platform/appkit/input/records.h"
#include "platform/appkit/widget.h"

#include <functional>

namespace platform::appkit {

struct PointerRecord;

struct MonitorHandlers {
    // Fills the record's repeat verdict; the press goes on to the views.
    std::function<void(KeyRecord &)> key_down;
    // True swallows the release: no view sees it.
    std::function<bool(const KeyRecord &)> key_up;
    // A window stopped being active: its held keys will send no release.
    std::function<void()> focus_lost;
    // Pointer buttons and motion; true swallows.
    std::function<bool(const PointerRecord &)> pointer;
};

// Installs once; later calls change nothing. Every toplevel, present and future, gets it.
void install_monitor(MonitorHandlers handlers);
bool monitor_installed();
// For natives that are no toplevel window (a popover is its own surface).
void watch_native(Widget *native);
// Whether the native has the monitor's controller.
bool watched(Widget *native);

// The focus widget of the widget's window, or null.
Widget *focus_widget_of(Widget *w);
// Modifier keys held now: Shift 1, Command 2, Option 4 (Control is not told).
std::uint8_t held_modifiers();

} // namespace platform::appkit
