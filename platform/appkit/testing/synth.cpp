/*
 * Fakes key and pointer events over an X connection separate from GTK's, then runs the GTK main
 * loop so the widgets have handled them before the call returns. Key, motion and button events
 * each go through flush() and a 30 ms pump(). Pointer targets are first turned from widget into
 * root-window coordinates. Typed text goes through an xdotool child process, with the same main
 * loop running while it works.
 */
#include "platform/appkit/testing/synth.h"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::appkit::testing {

Synth::Synth(Widget *window) : window_(window) {
    display_ = XOpenDisplay(std::getenv("DISPLAY"));
    if (!display_) {
        std::fprintf(stderr, "synth: cannot open the X display\n");
        std::abort();
    }
    // The surface exists only once the window is realized, so the window must be shown before a
    // Synth is built on it.
    GdkSurface *surface = gtk_native_get_surface(GTK_NATIVE(window));
    Window xid = gdk_x11_surface_get_xid(surface);
    XRaiseWindow(display_, xid);
    XSetInputFocus(display_, xid, RevertToParent, CurrentTime);
    flush();
    pump(100);
}

Synth::~Synth() {
    XCloseDisplay(display_);
}

void Synth::flush() {
    XFlush(display_);
    // XSync returns once the server has processed the requests, so a fake event has been issued
    // before pump() starts its clock.
    XSync(display_, False);
}

void Synth::pump(int milliseconds) {
    gint64 until = g_get_monotonic_time() + gint64(milliseconds) * 1000;
    // Runs at least one pass, even for 0 ms. The inner loop drains what is ready without blocking,
    // and the 2 ms sleep keeps the wait from spinning.
    do {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        g_usleep(2000);
    } while (g_get_monotonic_time() < until);
}

void Synth::key(std::string_view keysym, bool down) {
    KeySym sym = XStringToKeysym(std::string(keysym).c_str());
    KeyCode code = XKeysymToKeycode(display_, sym);
    XTestFakeKeyEvent(display_, code, down, CurrentTime);
    flush();
    pump(30);
}

void Synth::tap(std::string_view keysym) {
    key(keysym, true);
    key(keysym, false);
}

std::pair<int, int> Synth::screen_point(Widget *w, double x, double y) {
    GtkNative *native = gtk_widget_get_native(w);
    double nx = x, ny = y;
    // Three steps: widget to native widget, plus the native's offset within its surface, then
    // surface to root. A point at (10, 8) in the native with a (12, 12) offset is sent as (22,
    // 20).
    gtk_widget_translate_coordinates(w, GTK_WIDGET(native), x, y, &nx, &ny);
    double sx = 0, sy = 0;
    gtk_native_get_surface_transform(native, &sx, &sy);
    GdkSurface *surface = gtk_native_get_surface(native);
    Window xid = gdk_x11_surface_get_xid(surface);
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(display_, xid, DefaultRootWindow(display_), int(nx + sx), int(ny + sy), &rx, &ry,
                          &child);
    return {rx, ry};
}

void Synth::move_to(Widget *w, double x, double y) {
    auto [rx, ry] = screen_point(w, x, y);
    XTestFakeMotionEvent(display_, -1, rx, ry, CurrentTime);
    flush();
    pump(30);
}

void Synth::button(int number, bool down) {
    XTestFakeButtonEvent(display_, unsigned(number), down, CurrentTime);
    flush();
    pump(30);
}

void Synth::click(Widget *w, double x, double y, int number) {
    move_to(w, x, y);
    button(number, true);
    button(number, false);
}

void Synth::type(std::string_view text, int delay_ms) {
    // xdotool remaps a spare key code for each character the keymap lacks,
    // and GDK must read the new map before the map changes back.
    xdotool({"type", "--delay", std::to_string(delay_ms), std::string(text)});
}

void Synth::xdotool(std::vector<std::string> arguments) {
    std::vector<char *> argv{const_cast<char *>("xdotool")};
    for (std::string &a : arguments)
        argv.push_back(a.data());
    // The pointers lead into `arguments`, which must stay unchanged until the spawn; the null ends
    // the list.
    argv.push_back(nullptr);
    GPid pid = 0;
    g_autoptr(GError) error = nullptr;
    if (!g_spawn_async(nullptr, argv.data(), nullptr,
                       GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr, &pid,
                       &error)) {
        std::fprintf(stderr, "synth: xdotool: %s\n", error->message);
        return;
    }
    bool done = false;
    // The loop below dispatches this callback on the same thread, so a plain bool will do. GLib
    // drops the watch after it fires, hence the removal only on a timeout.
    guint watch = g_child_watch_add(
        pid,
        +[](GPid child, gint, gpointer flag) {
            g_spawn_close_pid(child);
            *static_cast<bool *>(flag) = true;
        },
        &done);
    gint64 until = g_get_monotonic_time() + 10'000'000;
    while (!done && g_get_monotonic_time() < until)
        g_main_context_iteration(nullptr, TRUE);
    if (!done)
        g_source_remove(watch); // the flag is about to go
    // Events from the last characters may still be queued when xdotool exits.
    pump(100);
}

} // namespace platform::appkit::testing
