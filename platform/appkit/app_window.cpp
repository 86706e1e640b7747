/*
 * Builds top-level GTK windows and attaches a WindowData to each, which the other functions look
 * up by key; for a window without one, most of them do nothing or return a default. GTK signals
 * drive the caller's hooks: a close request is put to close_request and, if allowed, goes on to
 * app_window_destroy, while realizing the window connects its frame clock and surface, the sources
 * of size and state reports. The destroyed hook can be reached by two routes but fires once. Drag
 * regions and the list of monitors stand apart and need no WindowData.
 */
#include "platform/appkit/app_window.h"

#include "platform/appkit/application.h"
#include "platform/appkit/detail/row_holder.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

#include <utility>

namespace platform::appkit {
namespace {

// Owned by the window object and deleted with it. The widget pointers are borrowed from the widget
// tree, which holds the references.
struct WindowData {
    AppWindowHooks hooks;
    GtkWidget *column = nullptr; // menu bar, then content
    GtkWidget *overlay = nullptr;
    GtkWidget *content = nullptr;
    GtkWidget *header = nullptr;
    GtkWidget *toolbar = nullptr;
    GtkWidget *menu_bar = nullptr;
    bool minimize = true, maximize = true;
    bool overlay_title = false;
    int width = 0, height = 0;               // asked for
    // Starting at -1 makes the first real content size differ, so it is reported.
    int shown_width = -1, shown_height = -1; // last reported
    // Set once the destroyed hook has had its turn, and never cleared.
    bool gone = false;
};

// Null for a null window and for one not made by app_window_new, so it also serves as the test in
// is_app_window.
WindowData *data_of(Widget *window) {
    return window ? static_cast<WindowData *>(g_object_get_data(G_OBJECT(window), "zox-app-window"))
                  : nullptr;
}

void fire_destroyed(GtkWidget *window) {
    WindowData *d = data_of(window);
    // The flag is set before the hook runs, so a hook that destroys the window again does not get
    // a second call.
    if (!d || std::exchange(d->gone, true))
        return;
    zox_process::ffi_guard::contain([&] {
        if (d->hooks.destroyed)
            d->hooks.destroyed();
    });
}

// Our own references keep the window object alive, so GTK's destroy signal
// would wait for the last one: the close is reported as it happens instead.
gboolean on_close_request(GtkWindow *window, gpointer) {
    // Stays true when there is no WindowData or no close_request hook, so such a window simply
    // closes.
    bool allow = true;
    zox_process::ffi_guard::contain([&] {
        WindowData *d = data_of(GTK_WIDGET(window));
        if (d && d->hooks.close_request)
            allow = d->hooks.close_request();
    });
    if (allow)
        app_window_destroy(GTK_WIDGET(window));
    // TRUE stops GTK's own close handling in both cases: either the window was destroyed just
    // above, or the hook refused and it must stay open.
    return TRUE;
}

// Covers a window that GTK destroys without passing through app_window_destroy. After that
// function the flag is already set and this does nothing.
void on_destroy(GtkWidget *window, gpointer) {
    fire_destroyed(window);
}

void on_active(GObject *window, GParamSpec *, gpointer) {
    zox_process::ffi_guard::contain([&] {
        WindowData *d = data_of(GTK_WIDGET(window));
        if (d && d->hooks.active_changed)
            d->hooks.active_changed(gtk_window_is_active(GTK_WINDOW(window)));
    });
}

// Serves the window's maximized and fullscreened properties and the surface's state, so one change
// may call the hook more than once. The hook gets no state; app_window_state gives the current
// one.
void on_state(GObject *window, GParamSpec *, gpointer) {
    zox_process::ffi_guard::contain([&] {
        WindowData *d = data_of(GTK_WIDGET(window));
        if (d && d->hooks.state_changed)
            d->hooks.state_changed();
    });
}

// The content's allocation is final after layout; report it when it moved.
void after_layout(GdkFrameClock *, gpointer window) {
    // Runs after every painted frame, so it must stay cheap: it compares the content's size with
    // the last one reported and usually stops there. From -1 x -1, a first layout of 800 x 600 is
    // reported; later frames at that size are silent.
    zox_process::ffi_guard::contain([&] {
        WindowData *d = data_of(GTK_WIDGET(window));
        if (!d || !d->content)
            return;
        int w = gtk_widget_get_width(d->content), h = gtk_widget_get_height(d->content);
        if (w <= 0 || h <= 0 || (w == d->shown_width && h == d->shown_height))
            return;
        // Recorded even when no resized hook is set, so a hook installed later hears of the next
        // change, not of the current size.
        d->shown_width = w;
        d->shown_height = h;
        if (d->hooks.resized)
            d->hooks.resized(w, h);
    });
}

// The frame clock and the surface do not exist before the window is realized, so these two
// connections cannot be made in app_window_new.
void on_realize(GtkWidget *window, gpointer) {
    GdkFrameClock *clock = gtk_widget_get_frame_clock(window);
    if (clock)
        g_signal_connect_object(clock, "after-paint", G_CALLBACK(after_layout), window, GConnectFlags(0));
    GdkSurface *surface = gtk_native_get_surface(GTK_NATIVE(window));
    // Swapped, so that on_state receives the window as its first argument here too, although the
    // surface emits the signal. Connecting by object drops the handler when the window goes.
    if (surface && GDK_IS_TOPLEVEL(surface))
        g_signal_connect_object(surface, "notify::state", G_CALLBACK(on_state), window, G_CONNECT_SWAPPED);
}

} // namespace

// Nests the widgets as window, overlay, column, content: the column leaves room for a menu bar
// above the content, and the overlay lets a title bar or other widgets lie on top of both. The
// content may be null; then there is no resize report and app_window_content returns null.
Widget *app_window_new(std::string_view title, int width, int height, Widget *content) {
    GtkWidget *window = nullptr;
    if (app_exists()) {
        // The application keeps its windows; our own reference keeps the object.
        GApplication *app = g_application_get_default();
        window = gtk_application_window_new(GTK_APPLICATION(app));
        // Turns off the menu bar GTK would draw from the application's menu model;
        // app_window_set_menu_bar puts one in the column.
        gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), FALSE);
    } else {
        window = gtk_window_new();
    }
    auto *d = new WindowData;
    // Attached before any signal is connected, so the handlers find it from the first emission.
    g_object_set_data_full(G_OBJECT(window), "zox-app-window", d,
                           [](gpointer p) { delete static_cast<WindowData *>(p); });
    std::string t(title);
    gtk_window_set_title(GTK_WINDOW(window), t.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    d->width = width;
    d->height = height;
    d->header = gtk_header_bar_new();
    gtk_window_set_titlebar(GTK_WINDOW(window), d->header);
    d->column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    d->overlay = gtk_overlay_new();
    gtk_overlay_set_child(GTK_OVERLAY(d->overlay), d->column);
    gtk_window_set_child(GTK_WINDOW(window), d->overlay);
    if (content) {
        d->content = content;
        gtk_widget_set_hexpand(content, TRUE);
        gtk_widget_set_vexpand(content, TRUE);
        gtk_box_append(GTK_BOX(d->column), content);
        // The way back from content to window, read by app_window_of_content. It is a plain
        // pointer and holds no reference.
        g_object_set_data(G_OBJECT(content), "zox-content-of", window);
    }
    g_signal_connect(window, "close-request", G_CALLBACK(on_close_request), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), nullptr);
    g_signal_connect(window, "notify::is-active", G_CALLBACK(on_active), nullptr);
    g_signal_connect(window, "notify::maximized", G_CALLBACK(on_state), nullptr);
    g_signal_connect(window, "notify::fullscreened", G_CALLBACK(on_state), nullptr);
    g_signal_connect(window, "realize", G_CALLBACK(on_realize), nullptr);
    return window;
}

// Replaces the whole set, so a hook left empty in the new one is switched off.
void app_window_set_hooks(Widget *window, AppWindowHooks hooks) {
    if (WindowData *d = data_of(window))
        d->hooks = std::move(hooks);
}

bool is_app_window(Widget *window) {
    return data_of(window) != nullptr;
}

Widget *app_window_content(Widget *window) {
    WindowData *d = data_of(window);
    return d ? d->content : nullptr;
}

Widget *app_window_of_content(Widget *content) {
    return content ? static_cast<GtkWidget *>(g_object_get_data(G_OBJECT(content), "zox-content-of"))
                   : nullptr;
}

void app_window_present(Widget *window) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    gtk_window_present(GTK_WINDOW(window));
}

// Closes without asking the close_request hook. The destroyed hook runs first, while the window
// and its widgets are still intact.
void app_window_destroy(Widget *window) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    fire_destroyed(window);
    gtk_window_destroy(GTK_WINDOW(window));
}

// The polite way to close: GTK emits close-request, so on_close_request lets the hook refuse.
// Nothing is destroyed if it does.
void app_window_request_close(Widget *window) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    gtk_window_close(GTK_WINDOW(window));
}

void app_window_set_title(Widget *window, std::string_view title) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    std::string t(title);
    gtk_window_set_title(GTK_WINDOW(window), t.c_str());
}

std::string app_window_title(Widget *window) {
    g_return_val_if_fail(GTK_IS_WINDOW(window), std::string());
    const char *t = gtk_window_get_title(GTK_WINDOW(window));
    return t ? t : "";
}

void app_window_set_size(Widget *window, int width, int height) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    // Kept as the answer app_window_content_size gives until the content is on screen.
    if (WindowData *d = data_of(window)) {
        d->width = width;
        d->height = height;
    }
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
}

std::pair<int, int> app_window_content_size(Widget *window) {
    WindowData *d = data_of(window);
    if (!d)
        return {0, 0};
    // Once mapped, the content's real allocation counts; before that, or while it is still 0, the
    // size asked for is returned. A window created at 800 x 600 therefore gives 800 x 600 before
    // it is shown, and perhaps less height afterwards if the title bar takes some.
    if (d->content && gtk_widget_get_mapped(d->content)) {
        int w = gtk_widget_get_width(d->content), h = gtk_widget_get_height(d->content);
        if (w > 0 && h > 0)
            return {w, h};
    }
    return {d->width, d->height};
}

void app_window_set_min_size(Widget *window, std::optional<std::pair<int, int>> size) {
    WindowData *d = data_of(window);
    if (!d || !d->content)
        return;
    // The minimum is put on the content, so the header and menu bar come on top of it. -1 lifts it
    // again.
    gtk_widget_set_size_request(d->content, size ? size->first : -1, size ? size->second : -1);
}

void app_window_set_resizable(Widget *window, bool on) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    gtk_window_set_resizable(GTK_WINDOW(window), on);
}

bool app_window_resizable(Widget *window) {
    g_return_val_if_fail(GTK_IS_WINDOW(window), false);
    return gtk_window_get_resizable(GTK_WINDOW(window));
}

void app_window_set_deletable(Widget *window, bool on) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    gtk_window_set_deletable(GTK_WINDOW(window), on);
}

void app_window_set_chrome(Widget *window, const AppWindowChrome &chrome) {
    WindowData *d = data_of(window);
    if (!d)
        return;
    // The rules apply to the whole display, so they are added once per process, at the first call,
    // and windows opt in through the CSS classes below.
    static bool css = false;
    if (!std::exchange(css, true))
        detail::add_display_css(
            // Over the content: no bar of its own, only its buttons.
            "headerbar.zox-overlay-title { background: none; box-shadow: none; border: none; }"
            "window.zox-no-shadow, window.zox-no-shadow.csd { box-shadow: none; }"
            // Drawn through to what is behind (an RGBA surface on a composited display).
            "window.zox-transparent, window.zox-transparent > *, window.zox-transparent overlay > box"
            " { background: none; }");
    switch (chrome.title_bar) {
    case TitleBarStyle::Standard:
        break;
    case TitleBarStyle::Frameless:
        gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
        break;
    case TitleBarStyle::Overlay: {
        // An empty title bar keeps the window client-decorated; the real
        // one moves over the content.
        g_object_ref(d->header);
        GtkWidget *empty = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
        gtk_widget_set_visible(empty, FALSE);
        // Replacing the title bar makes the window let go of the header. The extra reference taken
        // above keeps it alive until the overlay holds it, and is then given back.
        gtk_window_set_titlebar(GTK_WINDOW(window), empty);
        // An empty box as title widget keeps the header bar from showing the window title over the
        // content.
        gtk_header_bar_set_title_widget(GTK_HEADER_BAR(d->header),
                                        gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
        gtk_widget_add_css_class(d->header, "zox-overlay-title");
        // Pins the header to the top edge at its natural height; filling the overlay, it would
        // cover the content.
        gtk_widget_set_valign(d->header, GTK_ALIGN_START);
        gtk_overlay_add_overlay(GTK_OVERLAY(d->overlay), d->header);
        g_object_unref(d->header);
        d->overlay_title = true;
        break;
    }
    }
    if (!chrome.shadow)
        gtk_widget_add_css_class(window, "zox-no-shadow");
    if (chrome.background == WindowBackground::Transparent)
        gtk_widget_add_css_class(window, "zox-transparent");
}

// How far the content should keep clear of the top. It is 0 unless the title bar lies over the
// content and is on screen, so ask again once the window is mapped.
int app_window_title_bar_inset(Widget *window) {
    WindowData *d = data_of(window);
    if (!d || !d->overlay_title || !gtk_widget_get_mapped(d->header))
        return 0;
    return gtk_widget_get_height(d->header);
}

// Removes the unwanted buttons and keeps the order and the sides of the rest. With minimize off,
// "icon:minimize,maximize,close" becomes "icon:maximize,close"; with both off,
// "minimize,maximize:close" becomes ":close".
std::string decoration_layout_without(std::string_view layout, bool minimize, bool maximize) {
    // "icon,menu:minimize,maximize,close": sides split by ':', buttons by ','.
    std::string out, name;
    // True until the current side has a button, so that a comma is written between buttons but not
    // before the first. It is set again after ':'.
    bool first = true;
    auto flush = [&] {
        bool drop = (!minimize && name == "minimize") || (!maximize && name == "maximize");
        // Empty names are skipped as well, so doubled or trailing commas in the input do not reach
        // the output.
        if (!drop && !name.empty()) {
            if (!first)
                out += ',';
            out += name;
            first = false;
        }
        name.clear();
    };
    for (char c : layout) {
        if (c == ',' || c == ':') {
            flush();
            if (c == ':') {
                out += ':';
                first = true;
            }
        } else {
            name += c;
        }
    }
    // The last name has no separator after it to trigger the flush, so it is written here.
    flush();
    return out;
}

void app_window_set_buttons(Widget *window, bool minimize, bool maximize) {
    WindowData *d = data_of(window);
    if (!d)
        return;
    d->minimize = minimize;
    d->maximize = maximize;
    // With both buttons wanted, a null layout hands the choice back to the desktop setting,
    // including its later changes.
    if (minimize && maximize) {
        gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(d->header), nullptr);
        return;
    }
    // The setting is read at the time of the call and becomes a fixed layout for this header bar.
    g_autofree gchar *setting = nullptr;
    g_object_get(gtk_widget_get_settings(window), "gtk-decoration-layout", &setting, nullptr);
    std::string layout = decoration_layout_without(setting ? setting : "", minimize, maximize);
    gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(d->header), layout.c_str());
}

// A window without WindowData counts as having both buttons.
std::pair<bool, bool> app_window_buttons(Widget *window) {
    WindowData *d = data_of(window);
    return d ? std::pair{d->minimize, d->maximize} : std::pair{true, true};
}

// Hiding keeps the window and its data, and the destroyed hook does not run; showing also asks for
// it to be brought to the front.
void app_window_set_shown(Widget *window, bool on) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    if (on)
        gtk_window_present(GTK_WINDOW(window));
    else
        gtk_widget_set_visible(window, FALSE);
}

// Prefers what the surface reports, and falls back on the GtkWindow's own properties before the
// window is realized, when minimized cannot be told.
ToplevelState app_window_state(Widget *window) {
    g_return_val_if_fail(GTK_IS_WINDOW(window), ToplevelState::Normal);
    GdkSurface *surface =
        gtk_widget_get_realized(window) ? gtk_native_get_surface(GTK_NATIVE(window)) : nullptr;
    if (surface && GDK_IS_TOPLEVEL(surface)) {
        GdkToplevelState s = gdk_toplevel_get_state(GDK_TOPLEVEL(surface));
        // Several flags can be set at once, so the order decides: a maximized window that has been
        // minimized gives Minimized, and a fullscreen one over a maximized one gives Fullscreen.
        if (s & GDK_TOPLEVEL_STATE_MINIMIZED)
            return ToplevelState::Minimized;
        if (s & GDK_TOPLEVEL_STATE_FULLSCREEN)
            return ToplevelState::Fullscreen;
        if (s & GDK_TOPLEVEL_STATE_MAXIMIZED)
            return ToplevelState::Maximized;
        return ToplevelState::Normal;
    }
    if (gtk_window_is_fullscreen(GTK_WINDOW(window)))
        return ToplevelState::Fullscreen;
    if (gtk_window_is_maximized(GTK_WINDOW(window)))
        return ToplevelState::Maximized;
    return ToplevelState::Normal;
}

// Leaves the present state first, then enters the new one. Fullscreen to Maximized calls
// unfullscreen, then maximize; Minimized to Normal needs just the present. Maximized to Minimized
// skips the unmaximize, so the window can come back maximized. These are requests to the window
// manager, so app_window_state may still give the old state right afterwards.
void app_window_set_state(Widget *window, ToplevelState state) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    ToplevelState now = app_window_state(window);
    if (now == state)
        return;
    GtkWindow *w = GTK_WINDOW(window);
    if (now == ToplevelState::Fullscreen)
        gtk_window_unfullscreen(w);
    else if (now == ToplevelState::Maximized && state != ToplevelState::Minimized)
        gtk_window_unmaximize(w);
    else if (now == ToplevelState::Minimized)
        gtk_window_present(w);
    switch (state) {
    case ToplevelState::Minimized:
        gtk_window_minimize(w);
        break;
    case ToplevelState::Maximized:
        gtk_window_maximize(w);
        break;
    case ToplevelState::Fullscreen:
        gtk_window_fullscreen(w);
        break;
    case ToplevelState::Normal:
        break;
    }
}

bool app_window_active(Widget *window) {
    g_return_val_if_fail(GTK_IS_WINDOW(window), false);
    return gtk_window_is_active(GTK_WINDOW(window));
}

Widget *app_window_toolbar_box(Widget *window) {
    WindowData *d = data_of(window);
    if (!d)
        return nullptr;
    // Made on first use and packed once; later calls return the same box, which the header bar
    // owns.
    if (!d->toolbar) {
        d->toolbar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        gtk_widget_set_hexpand(d->toolbar, TRUE);
        gtk_header_bar_pack_start(GTK_HEADER_BAR(d->header), d->toolbar);
    }
    return d->toolbar;
}

void app_window_set_menu_bar(Widget *window, Widget *bar) {
    WindowData *d = data_of(window);
    if (!d)
        return;
    // Taking the old bar out drops the column's reference to it. A null bar leaves the window
    // without one.
    if (d->menu_bar)
        gtk_box_remove(GTK_BOX(d->column), d->menu_bar);
    d->menu_bar = bar;
    // Prepended, so it sits above the content that is already in the column.
    if (bar)
        gtk_box_prepend(GTK_BOX(d->column), bar);
}

// Sends an action such as "clipboard.copy" to the focused text widget. False means that no text
// has the focus or that the action could not be activated, which leaves the caller free to handle
// it otherwise. The focus of a GtkEntry is on the GtkText inside it, hence that type in the test.
bool app_window_focus_action(Widget *window, const char *action) {
    g_return_val_if_fail(GTK_IS_WINDOW(window), false);
    GtkWidget *focus = gtk_window_get_focus(GTK_WINDOW(window));
    if (!focus || !(GTK_IS_TEXT(focus) || GTK_IS_TEXT_VIEW(focus)))
        return false;
    return gtk_widget_activate_action(focus, action, nullptr);
}

Widget *app_window_overlay(Widget *window) {
    WindowData *d = data_of(window);
    return d ? d->overlay : nullptr;
}

Widget *app_window_menu_bar(Widget *window) {
    WindowData *d = data_of(window);
    return d ? d->menu_bar : nullptr;
}

// Anything but "none" and "minimize" toggles maximize, including an empty or unknown setting.
DoubleClick double_click_action(std::string_view setting) {
    if (setting == "none")
        return DoubleClick::Nothing;
    if (setting == "minimize")
        return DoubleClick::Minimize;
    return DoubleClick::ToggleMaximize;
}

// Makes a press on the widget move its window, as a title bar does. The gesture's pointer is kept
// on the widget and marks it as a region, so turning it on twice adds one gesture.
void set_drag_region(Widget *w, bool on) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    auto *old = static_cast<GtkEventController *>(g_object_get_data(G_OBJECT(w), "zox-drag-region"));
    if (on == (old != nullptr))
        return;
    if (!on) {
        // The widget owns the gesture and may free it here, so the stored pointer is cleared next
        // and not used again.
        gtk_widget_remove_controller(w, old);
        g_object_set_data(G_OBJECT(w), "zox-drag-region", nullptr);
        return;
    }
    GtkGesture *press = gtk_gesture_click_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(press), GDK_BUTTON_PRIMARY);
    g_signal_connect(
        press, "pressed", G_CALLBACK(+[](GtkGestureClick *g, int presses, double x, double y, gpointer) {
            zox_process::ffi_guard::contain([&] {
                GtkWidget *widget = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(g));
                GtkNative *native = gtk_widget_get_native(widget);
                GdkSurface *surface = native ? gtk_native_get_surface(native) : nullptr;
                if (!surface || !GDK_IS_TOPLEVEL(surface))
                    return;
                // The first press of a double click has already begun a move below; the second
                // acts on the desktop's title bar setting instead. With "none" it does nothing at
                // all.
                if (presses == 2) {
                    GtkWindow *window = GTK_WINDOW(native);
                    g_autofree gchar *setting = nullptr;
                    g_object_get(gtk_widget_get_settings(widget), "gtk-titlebar-double-click", &setting,
                                 nullptr);
                    DoubleClick action = double_click_action(setting ? setting : "");
                    if (action == DoubleClick::Minimize)
                        gtk_window_minimize(window);
                    else if (action == DoubleClick::ToggleMaximize && gtk_window_is_maximized(window))
                        gtk_window_unmaximize(window);
                    else if (action == DoubleClick::ToggleMaximize)
                        gtk_window_maximize(window);
                    return;
                }
                double wx = 0, wy = 0;
                // The press arrives relative to the region, but the move is given relative to the
                // window: a press at (5, 5) in a region placed at (10, 40) becomes (15, 45).
                gtk_widget_translate_coordinates(widget, GTK_WIDGET(native), x, y, &wx, &wy);
                GdkEvent *event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(g));
                gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), gtk_gesture_get_device(GTK_GESTURE(g)),
                                        GDK_BUTTON_PRIMARY, wx, wy,
                                        event ? gdk_event_get_time(event) : GDK_CURRENT_TIME);
            });
        }),
        nullptr);
    // The widget takes ownership of the gesture, so the pointer stored next is a borrowed one.
    gtk_widget_add_controller(w, GTK_EVENT_CONTROLLER(press));
    g_object_set_data(G_OBJECT(w), "zox-drag-region", press);
}

bool is_drag_region(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    return g_object_get_data(G_OBJECT(w), "zox-drag-region") != nullptr;
}

// Empty when there is no display, so callers must not count on a first monitor.
std::vector<DisplayMonitor> display_monitors() {
    std::vector<DisplayMonitor> out;
    GdkDisplay *display = gdk_display_get_default();
    if (!display)
        return out;
    GListModel *list = gdk_display_get_monitors(display);
    for (guint i = 0; i < g_list_model_get_n_items(list); ++i) {
        // The list model hands out a new reference for each item, released at the end of each
        // pass.
        g_autoptr(GdkMonitor) m = GDK_MONITOR(g_list_model_get_item(list, i));
        GdkRectangle r{};
        gdk_monitor_get_geometry(m, &r);
        const char *connector = gdk_monitor_get_connector(m);
        const char *model = gdk_monitor_get_model(m);
        // The work area starts as the whole monitor and is narrowed on X11 alone; on other
        // backends both rectangles are equal.
        GdkRectangle work = r;
#ifdef GDK_WINDOWING_X11
        if (GDK_IS_X11_MONITOR(m))
            gdk_x11_monitor_get_workarea(m, &work);
#endif
        // The identifier falls back from the connector to the index in the list, such as "0",
        // which can change as monitors come and go. The name falls back from the model to the
        // connector, then to "".
        out.push_back({connector ? connector : std::to_string(i),
                       model ? model : (connector ? connector : ""), r.x, r.y, r.width, r.height, work.x,
                       work.y, work.width, work.height, gdk_monitor_get_scale_factor(m)});
    }
    return out;
}

} // namespace platform::appkit
