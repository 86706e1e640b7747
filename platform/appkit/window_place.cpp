/*
 * Positions windows and sets their window-manager hints on X11; on other backends the setters do
 * nothing and the box and work area come back empty. Requests are stored in a Placement attached
 * to the window and, where an X11 surface exists, also applied at once. The realize and mapped
 * handlers, connected once by wired, replay the stored requests on each new surface. Coordinates
 * are logical pixels of the outer box, without client-side shadows, and are turned into device
 * pixels only when talking to X.
 */
#include "platform/appkit/window_place.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xatom.h>
#include <gdk/x11/gdkx.h>
#endif

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

namespace platform::appkit {
namespace {

// What was asked for, kept so that it survives until a surface exists and can be applied again to
// a later one. An empty pending means that no move is waiting.
struct Placement {
    // Where the top-left goes for an outer size, until the window is seen mapped.
    std::function<std::pair<int, int>(int width, int height)> pending;
    // desktop_set tells "never asked" from "asked for one desktop", so a window nobody touched is
    // not given a desktop.
    bool above = false, all_desktops = false, desktop_set = false, skip_taskbar = false, urgent = false;
    bool wired = false;
};

// Created on first use and deleted with the window; the reference stays good for the window's
// lifetime.
Placement &placement_of(Widget *window) {
    auto *p = static_cast<Placement *>(g_object_get_data(G_OBJECT(window), "zox-placement"));
    if (!p) {
        p = new Placement;
        g_object_set_data_full(G_OBJECT(window), "zox-placement", p,
                               [](gpointer d) { delete static_cast<Placement *>(d); });
    }
    return *p;
}

#ifdef GDK_WINDOWING_X11
// Null before the window is realised or when the backend is not X11. Setters take null to mean
// that storing the request is enough for now.
GdkSurface *x11_surface(Widget *window) {
    if (!GTK_IS_NATIVE(window) || !gtk_widget_get_realized(window))
        return nullptr;
    GdkSurface *surface = gtk_native_get_surface(GTK_NATIVE(window));
    return surface && GDK_IS_X11_SURFACE(surface) ? surface : nullptr;
}

Display *xdisplay_of(GdkSurface *surface) {
    return gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
}

Atom atom(GdkSurface *surface, const char *name) {
    return gdk_x11_get_xatom_by_name_for_display(gdk_surface_get_display(surface), name);
}

// Where the outer box sits inside the surface: client-side shadows, if any.
std::pair<double, double> shadow_of(Widget *window) {
    double sx = 0, sy = 0;
    gtk_native_get_surface_transform(GTK_NATIVE(window), &sx, &sy);
    return {sx, sy};
}

// X places the whole surface, shadow included, in device pixels. For x = 100, a shadow of 14 and
// scale 2, it gets (100 - 14) * 2 = 172, and the visible edge lands at 100. The flush sends the
// request without waiting for the main loop.
void move_now(Widget *window, GdkSurface *surface, int x, int y) {
    auto [sx, sy] = shadow_of(window);
    int scale = gdk_surface_get_scale_factor(surface);
    XMoveWindow(xdisplay_of(surface), gdk_x11_surface_get_xid(surface), int((x - sx) * scale),
                int((y - sy) * scale));
    XFlush(xdisplay_of(surface));
}

// A mapped window's state belongs to the window manager: it is asked. An
// unmapped one carries the state in its own property until it is mapped.
void set_net_state(GdkSurface *surface, const char *name, bool on) {
    Display *display = xdisplay_of(surface);
    Window xid = gdk_x11_surface_get_xid(surface);
    Atom state = atom(surface, "_NET_WM_STATE"), which = atom(surface, name);
    if (gdk_surface_get_mapped(surface)) {
        // Zeroed, so the unused data fields, among them the slot for a second state atom, are 0.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = xid;
        event.xclient.message_type = state;
        event.xclient.format = 32;
        // The window manager protocol takes 1 as add and 0 as remove.
        event.xclient.data.l[0] = on ? 1 : 0;
        event.xclient.data.l[1] = long(which);
        event.xclient.data.l[3] = 1; // from an application
        // The message goes to the root window with the substructure masks, which is how it reaches
        // the window manager rather than the window itself.
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(display);
        return;
    }
    // The existing list is read first, so states set by others, GDK included, survive the rewrite.
    std::vector<Atom> atoms;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, xid, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        // Xlib hands over 32-bit items as an array of long, the same width as Atom, so the data
        // can be read as Atoms directly.
        if (type == XA_ATOM && format == 32)
            atoms.assign(reinterpret_cast<Atom *>(data), reinterpret_cast<Atom *>(data) + count);
        XFree(data);
    }
    // Removing before adding keeps the atom from appearing twice when it was already there.
    std::erase(atoms, which);
    if (on)
        atoms.push_back(which);
    XChangeProperty(display, xid, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(atoms.data()), int(atoms.size()));
    XFlush(display);
}

void set_desktop(GdkSurface *surface, bool all) {
    if (gdk_surface_get_mapped(surface)) {
        // 0xFFFFFFFF is the protocol's value for all desktops.
        if (all)
            gdk_x11_surface_move_to_desktop(surface, 0xFFFFFFFF);
        else
            gdk_x11_surface_move_to_current_desktop(surface);
        return;
    }
    Display *display = xdisplay_of(surface);
    Window xid = gdk_x11_surface_get_xid(surface);
    Atom desktop = atom(surface, "_NET_WM_DESKTOP");
    if (all) {
        // Format 32 data is passed to Xlib as long, so the value needs a long even though only 32
        // bits are sent.
        long value = 0xFFFFFFFF;
        XChangeProperty(display, xid, desktop, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&value), 1);
    } else {
        // Without the property, the window manager picks the desktop when the window is mapped.
        XDeleteProperty(display, xid, desktop);
    }
    XFlush(display);
}

// Puts the stored hints on the current surface. "Above" is sent only when wanted, since turning it
// off is done by window_set_above itself.
void apply_hints(Widget *window) {
    GdkSurface *surface = x11_surface(window);
    if (!surface)
        return;
    Placement &p = placement_of(window);
    if (p.above)
        set_net_state(surface, "_NET_WM_STATE_ABOVE", true);
    if (p.desktop_set)
        set_desktop(surface, p.all_desktops);
    gdk_x11_surface_set_skip_taskbar_hint(surface, p.skip_taskbar);
    gdk_x11_surface_set_urgency_hint(surface, p.urgent);
}

void on_mapped(GdkSurface *surface, GParamSpec *, gpointer window) {
    zox_process::ffi_guard::contain([&] {
        // The signal also reports unmapping, which must neither use up the pending move nor touch
        // the hints.
        if (!gdk_surface_get_mapped(surface))
            return;
        Widget *w = static_cast<Widget *>(window);
        Placement &p = placement_of(w);
        // Taken out before the call, so the move happens once and a later map leaves the window
        // where the user put it.
        if (auto target = std::exchange(p.pending, nullptr)) {
            // The size GTK gave the surface, without its margins.
            auto [sx, sy] = shadow_of(w);
            // A surface 428 wide with a shadow of 14 on each side holds an outer box of 400, and
            // that is the size the target is asked about.
            int width = gdk_surface_get_width(surface) - int(2 * sx),
                height = gdk_surface_get_height(surface) - int(2 * sy);
            if (width <= 0 || height <= 0)
                std::tie(width, height) = window_outer_size(w);
            auto [x, y] = target(width, height);
            move_now(w, surface, x, y);
        }
        apply_hints(w);
    });
}

// Runs after GTK has made the surface. Each realisation may bring a new one, so the mapped handler
// is connected here every time; g_signal_connect_object ties it to the window's life too.
void on_realized(Widget *window, gpointer) {
    zox_process::ffi_guard::contain([&] {
        GdkSurface *surface = x11_surface(window);
        if (!surface)
            return;
        g_signal_connect_object(surface, "notify::mapped", G_CALLBACK(on_mapped), window, GConnectFlags(0));
        Placement &p = placement_of(window);
        // A first try based on the expected size. pending is kept, because on_mapped moves the
        // window again once its real size is known.
        if (p.pending) {
            auto [width, height] = window_outer_size(window);
            auto [x, y] = p.pending(width, height);
            move_now(window, surface, x, y);
        }
        apply_hints(window);
    });
}

// The attention asked for is given once the user comes to the window.
void on_active(GObject *window, GParamSpec *, gpointer) {
    zox_process::ffi_guard::contain([&] {
        Widget *w = GTK_WIDGET(window);
        Placement &p = placement_of(w);
        // The signal fires on losing activity as well, so the current state is checked.
        if (!p.urgent || !gtk_window_is_active(GTK_WINDOW(w)))
            return;
        // Cleared in the record too, or the next realise or map would raise the hint again.
        p.urgent = false;
        if (GdkSurface *surface = x11_surface(w))
            gdk_x11_surface_set_urgency_hint(surface, false);
    });
}
#endif

// Every setter goes through here, so the handlers exist before a stored request needs them. The
// exchange returns the old flag, which makes only the first call connect.
Placement &wired(Widget *window) {
    Placement &p = placement_of(window);
#ifdef GDK_WINDOWING_X11
    if (!std::exchange(p.wired, true)) {
        g_signal_connect(window, "realize", G_CALLBACK(on_realized), nullptr);
        g_signal_connect(window, "notify::is-active", G_CALLBACK(on_active), nullptr);
        // A window realised before the first request has already had its realize signal, so its
        // present surface is connected directly.
        if (GdkSurface *surface = x11_surface(window))
            g_signal_connect_object(surface, "notify::mapped", G_CALLBACK(on_mapped), window,
                                    GConnectFlags(0));
    }
#endif
    return p;
}

} // namespace

// Also false while there is no default display, as before GTK has started.
bool can_place_windows() {
#ifdef GDK_WINDOWING_X11
    GdkDisplay *display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display);
#else
    return false;
#endif
}

// A mapped window reports its real size. Otherwise the default size stands in, less the shadow
// once the surface is known: 428 with a shadow of 14 gives 400. An unset default may be -1 and is
// raised to 0.
std::pair<int, int> window_outer_size(Widget *window) {
    g_return_val_if_fail(GTK_IS_WINDOW(window), std::make_pair(0, 0));
    if (gtk_widget_get_mapped(window)) {
        int w = gtk_widget_get_width(window), h = gtk_widget_get_height(window);
        if (w > 0 && h > 0)
            return {w, h};
    }
    int w = 0, h = 0;
    gtk_window_get_default_size(GTK_WINDOW(window), &w, &h);
    // The default size is the surface's: it holds GTK's margins too.
    if (gtk_widget_get_realized(window)) {
        double sx = 0, sy = 0;
        gtk_native_get_surface_transform(GTK_NATIVE(window), &sx, &sy);
        w -= int(2 * sx);
        h -= int(2 * sy);
    }
    return {std::max(w, 0), std::max(h, 0)};
}

std::optional<WindowBox> window_box(Widget *window) {
    g_return_val_if_fail(GTK_IS_WINDOW(window), std::nullopt);
#ifdef GDK_WINDOWING_X11
    if (!can_place_windows())
        return std::nullopt;
    auto [width, height] = window_outer_size(window);
    Placement &p = placement_of(window);
    // A waiting move wins over the real position, so a caller reads back what it asked for before
    // the window is shown.
    if (p.pending) {
        auto [x, y] = p.pending(width, height);
        return WindowBox{x, y, width, height};
    }
    GdkSurface *surface = x11_surface(window);
    if (!surface)
        return std::nullopt;
    Display *display = xdisplay_of(surface);
    int rx = 0, ry = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, gdk_x11_surface_get_xid(surface), DefaultRootWindow(display), 0, 0,
                               &rx, &ry, &child))
        return std::nullopt;
    int scale = std::max(gdk_surface_get_scale_factor(surface), 1);
    auto [sx, sy] = shadow_of(window);
    // The reverse of move_now: a surface at device x 172 with scale 2 and a shadow of 14 gives 172
    // / 2 + 14 = 100.
    return WindowBox{int(rx / scale + sx), int(ry / scale + sy), width, height};
#else
    return std::nullopt;
#endif
}

void window_move(Widget *window, int x, int y) {
    window_move_for_size(window, [x, y](int, int) { return std::pair{x, y}; });
}

// A mapped window moves at once. A realised but unmapped one moves now and again when mapped, and
// an unrealised one only has the target stored. The target may therefore be called several times
// with different sizes, window_box included, and whatever it captures must live as long as it may
// be pending.
void window_move_for_size(Widget *window, std::function<std::pair<int, int>(int width, int height)> target) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    if (!can_place_windows())
        return;
#ifdef GDK_WINDOWING_X11
    Placement &p = wired(window);
    GdkSurface *surface = x11_surface(window);
    auto [width, height] = window_outer_size(window);
    if (surface && gdk_surface_get_mapped(surface)) {
        // An older request must not come back the next time the window is mapped.
        p.pending = nullptr;
        auto [x, y] = target(width, height);
        move_now(window, surface, x, y);
        return;
    }
    if (surface) {
        auto [x, y] = target(width, height);
        move_now(window, surface, x, y);
    }
    // Moved last, since the branch above still calls the target.
    p.pending = std::move(target);
#endif
}

std::optional<WindowBox> window_workarea(Widget *window) {
    g_return_val_if_fail(GTK_IS_WINDOW(window), std::nullopt);
#ifdef GDK_WINDOWING_X11
    if (!can_place_windows())
        return std::nullopt;
    GdkDisplay *display = gtk_widget_get_display(window);
    GdkMonitor *monitor = nullptr;
    // Items from the list model come with a reference, which this releases; the monitor found by
    // surface is borrowed.
    g_autoptr(GdkMonitor) first = nullptr;
    if (GdkSurface *surface = x11_surface(window); surface && gdk_surface_get_mapped(surface))
        monitor = gdk_display_get_monitor_at_surface(display, surface);
    // An unmapped window is on no monitor yet, so the first in the list stands in for it.
    if (!monitor) {
        GListModel *list = gdk_display_get_monitors(display);
        if (g_list_model_get_n_items(list) == 0)
            return std::nullopt;
        first = GDK_MONITOR(g_list_model_get_item(list, 0));
        monitor = first;
    }
    GdkRectangle r{};
    gdk_x11_monitor_get_workarea(monitor, &r);
    return WindowBox{r.x, r.y, r.width, r.height};
#else
    return std::nullopt;
#endif
}

void window_set_above(Widget *window, bool on) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    if (!can_place_windows())
        return;
#ifdef GDK_WINDOWING_X11
    Placement &p = wired(window);
    // The record changes in any case; the window manager is asked only on a real change.
    bool was = std::exchange(p.above, on);
    if (GdkSurface *surface = x11_surface(window); surface && was != on)
        set_net_state(surface, "_NET_WM_STATE_ABOVE", on);
#endif
}

void window_set_all_desktops(Widget *window, bool on) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    if (!can_place_windows())
        return;
#ifdef GDK_WINDOWING_X11
    Placement &p = wired(window);
    p.all_desktops = on;
    // Set for off as well, so that apply_hints replays an explicit choice of one desktop.
    p.desktop_set = true;
    if (GdkSurface *surface = x11_surface(window))
        set_desktop(surface, on);
#endif
}

void window_set_skip_taskbar(Widget *window, bool on) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    if (!can_place_windows())
        return;
#ifdef GDK_WINDOWING_X11
    // Stored first, so without a surface the hint is applied when the window is realised.
    wired(window).skip_taskbar = on;
    if (GdkSurface *surface = x11_surface(window))
        gdk_x11_surface_set_skip_taskbar_hint(surface, on);
#endif
}

void window_set_urgent(Widget *window, bool on) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    if (!can_place_windows())
        return;
#ifdef GDK_WINDOWING_X11
    // The user is at the window already: there is nothing to draw them to.
    if (on && gtk_window_is_active(GTK_WINDOW(window)))
        return;
    wired(window).urgent = on;
    if (GdkSurface *surface = x11_surface(window))
        gdk_x11_surface_set_urgency_hint(surface, on);
#endif
}

} // namespace platform::appkit
