#pragma once
// The shell's windows: the main window made by start-up and the secondary
// windows the core opens, each a GtkApplicationWindow whose content view is
// a ZoxFlipped root. The core names a window by its content view.
#include "platform/appkit/widget.h"

#include "zox_spec/support/cap.h"
#include "zox_spec/support/window_options.h"
#include "zox_spec/toolkit/window_command.h"
#include "zox_spec/value/node_id.h"

#include "zox_geometry/space/rect.h"

#include <functional>
#include <optional>
#include <vector>

namespace zox_toolkit_appkit::windows {

namespace pa = platform::appkit;

// How a window's close request is answered; the core's by default.
using CloseAsker = std::function<bool(zox_spec::NodeId)>;
void set_close_asker(CloseAsker asker);
// The node the main window reports for (its root, once the core has one).
using MainNode = std::function<zox_spec::NodeId()>;
void set_main_node(MainNode node);

// The main window, unshown; its content is the returned window's content.
pa::Widget *make_main(const zox_spec::WindowOptions &options);
pa::Widget *main_window();
// An auxiliary window (preferences) has only a title and a close button: it
// is not resizable.
pa::Widget *open_secondary(zox_spec::NodeId owner, const zox_spec::WindowOptions &options,
                           bool auxiliary = false);
// The window whose content view this is (secondary first, then main).
pa::Widget *window_for(pa::Widget *content);
// The node a window's events go to: its owner, else the main root.
zox_spec::NodeId node_for(pa::Widget *content);
// Every open window, main first.
std::vector<pa::Widget *> all();
// Destroys the window without a close request.
void close(pa::Widget *content);
// The content view was released: its secondary window goes.
void forget_content(pa::Widget *content);
void apply(pa::Widget *content, const zox_spec::WindowCommand &command);
std::optional<zox_geometry::Rect> frame(pa::Widget *content);
void fit(pa::Widget *content, double width, double height);

// What the windows answer for a capability, or none when it is not theirs:
// positions, levels and attention exist on X11 only.
std::optional<zox_spec::Support> support(zox_spec::Cap cap);

// GTK 4.8 has no window tabs: grouping joins nothing and only reports each
// window's content size to its node, as a regrouped window would; no window
// is ever in a tab group.
void group(const std::vector<pa::Widget *> &contents);
std::vector<zox_spec::NodeId> tab_order(pa::Widget *content);

// The navigation host answers the sidebar toggle of its view; without one
// nothing toggles.
using SidebarToggle = std::function<bool(pa::Widget *view)>;
void set_sidebar_toggle(SidebarToggle toggle);
bool toggle_sidebar(pa::Widget *view);

// Told when the application becomes active (one of its windows is) or stops
// being active; a switch between its own windows tells nothing.
void set_active_observer(std::function<void(bool active)> observer);

// Without windows the application keeps running (GApplication hold).
void set_keep_running(bool on);
bool keep_running();
// The Quit command: every window's close request first.
void request_quit();
bool quit_pending();
// A window said no to closing, later than its close request: the pending quit is over.
void cancel_quit();
// Called when the shell's own dialogs open or close (a quit waits for them).
void note_dialog(bool open);
// Saves the main window's size and maximized state under "zox.main" (not
// when a script or ZOX_WINDOW placed it).
void remember_main();
// Forgets every window (between tests).
void reset();

} // namespace zox_toolkit_appkit::windows
