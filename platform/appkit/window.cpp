/*
 * Creates and queries GTK windows, builds modal sheets, and turns a widget's current look into
 * pixels. A sheet carries its Escape function as object data, so a real key press and
 * sheet_press_escape run the same code. For a picture, the window is presented, settle runs the
 * main loop until a frame has been painted, and render then draws the widget through its window's
 * renderer. Pixels keeps the premultiplied bytes and converts a single pixel on request.
 */
#include "platform/appkit/window.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

namespace platform::appkit {

// The window stays hidden until window_present. GTK itself keeps a reference to a top-level
// window, which window_destroy makes it drop.
Widget *window_new(int width, int height) {
    GtkWidget *window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    return window;
}
// Replaces the former content, and null empties the window. The new content must not still sit in
// another parent; detach takes it out.
void window_set_content(Widget *window, Widget *content) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    gtk_window_set_child(GTK_WINDOW(window), content);
}
Widget *window_content(Widget *window) {
    g_return_val_if_fail(GTK_IS_WINDOW(window), nullptr);
    return gtk_window_get_child(GTK_WINDOW(window));
}
void window_present(Widget *window) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    gtk_window_present(GTK_WINDOW(window));
}
void window_destroy(Widget *window) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    gtk_window_destroy(GTK_WINDOW(window));
}

// Null for a widget not yet placed in a window, and for a root that is not a window.
Widget *window_of(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), nullptr);
    GtkRoot *root = gtk_widget_get_root(w);
    return root && GTK_IS_WINDOW(root) ? GTK_WIDGET(root) : nullptr;
}

void window_set_default(Widget *window, Widget *w) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    gtk_window_set_default_widget(GTK_WINDOW(window), w);
}
Widget *window_default(Widget *window) {
    g_return_val_if_fail(GTK_IS_WINDOW(window), nullptr);
    return gtk_window_get_default_widget(GTK_WINDOW(window));
}

// A null parent is accepted and gives a modal window tied to no other.
Widget *sheet_new(Widget *parent, Widget *content, int width, int height, std::function<void()> escape) {
    g_return_val_if_fail(parent == nullptr || GTK_IS_WINDOW(parent), nullptr);
    GtkWidget *sheet = gtk_window_new();
    gtk_window_set_transient_for(GTK_WINDOW(sheet), GTK_WINDOW(parent));
    gtk_window_set_modal(GTK_WINDOW(sheet), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(sheet), width, height);
    gtk_window_set_child(GTK_WINDOW(sheet), content);
    auto *fn = new std::function<void()>(std::move(escape));
    // The sheet owns the function from here on, and it is deleted with the sheet.
    g_object_set_data_full(G_OBJECT(sheet), "zox-escape", fn,
                           [](gpointer p) { delete static_cast<std::function<void()> *>(p); });
    GtkEventController *keys = gtk_event_controller_key_new();
    g_signal_connect(keys, "key-pressed",
                     G_CALLBACK(+[](GtkEventControllerKey *, guint keyval, guint, GdkModifierType,
                                    gpointer d) -> gboolean {
                         // Other keys return FALSE and travel on; Escape returns TRUE, which ends
                         // its handling here. The controller runs in the default bubble phase, so
                         // a focused widget inside the content sees the key first.
                         if (keyval != GDK_KEY_Escape)
                             return FALSE;
                         sheet_press_escape(static_cast<GtkWidget *>(d));
                         return TRUE;
                     }),
                     sheet);
    // The sheet takes ownership of the controller, so the bare sheet pointer given to the handler
    // cannot outlast the sheet.
    gtk_widget_add_controller(sheet, keys);
    return sheet;
}

// Does nothing on a widget that carries no escape function.
void sheet_press_escape(Widget *sheet) {
    g_return_if_fail(GTK_IS_WIDGET(sheet));
    if (auto *fn = static_cast<std::function<void()> *>(g_object_get_data(G_OBJECT(sheet), "zox-escape")))
        zox_process::ffi_guard::contain([&] { (*fn)(); });
}

std::pair<int, int> window_default_size(Widget *window) {
    g_return_val_if_fail(GTK_IS_WINDOW(window), std::make_pair(0, 0));
    int w = 0, h = 0;
    gtk_window_get_default_size(GTK_WINDOW(window), &w, &h);
    return {w, h};
}
bool window_modal(Widget *window) {
    g_return_val_if_fail(GTK_IS_WINDOW(window), false);
    return gtk_window_get_modal(GTK_WINDOW(window));
}
Widget *window_transient_for(Widget *window) {
    g_return_val_if_fail(GTK_IS_WINDOW(window), nullptr);
    GtkWindow *parent = gtk_window_get_transient_for(GTK_WINDOW(window));
    return parent ? GTK_WIDGET(parent) : nullptr;
}

void settle(Widget *w) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    // Up to 200 rounds with a 2 ms sleep each, so about 0.4 s of waiting for a window that never
    // gets mapped.
    for (int i = 0; i < 200 && !gtk_widget_get_mapped(w); ++i) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (!gtk_widget_get_mapped(w))
            g_usleep(2000);
    }
    // A widget that is not realised has no frame clock, and then there is no frame to wait for.
    GdkFrameClock *clock = gtk_widget_get_frame_clock(w);
    if (!clock)
        return;
    // Waits for one whole frame: layout, then paint.
    bool painted = false;
    gulong id = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](bool *flag) { *flag = true; }),
                                         &painted);
    // Asking for the layout phase schedules a frame even when nothing has changed; without it
    // after-paint might not come.
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_LAYOUT);
    // The monotonic clock counts microseconds, so this is one second from now.
    gint64 until = g_get_monotonic_time() + 1'000'000;
    while (!painted && g_get_monotonic_time() < until)
        g_main_context_iteration(nullptr, TRUE);
    // The handler writes to a local variable, so it has to go before the function returns.
    g_signal_handler_disconnect(clock, id);
}

// Outside the picture, and for fully transparent pixels, the result is a default Rgba, which also
// avoids dividing by zero. In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 =
// 92. Dividing by alpha undoes the premultiplication: red 64 with alpha 128 gives 0.25 / 0.5 =
// 0.5.
Rgba Pixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {};
    const std::uint8_t *p = &bgra[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    float a = p[3] / 255.0f;
    if (a == 0)
        return {};
    return Rgba{p[2] / 255.0f / a, p[1] / 255.0f / a, p[0] / 255.0f / a, a};
}

std::optional<Pixels> render(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), std::nullopt);
    GtkNative *native = gtk_widget_get_native(w);
    if (!native || !gtk_widget_get_mapped(w))
        return std::nullopt;
    int width = gtk_widget_get_width(w), height = gtk_widget_get_height(w);
    if (width <= 0 || height <= 0)
        return std::nullopt;
    g_autoptr(GdkPaintable) paintable = gtk_widget_paintable_new(w);
    GtkSnapshot *snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, snapshot, width, height);
    g_autoptr(GskRenderNode) node = gtk_snapshot_free_to_node(snapshot);
    // No node means that the widget drew nothing, which is a fully transparent picture and not a
    // failure.
    if (!node)
        return Pixels{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0)};
    graphene_rect_t viewport = GRAPHENE_RECT_INIT(0, 0, float(width), float(height));
    g_autoptr(GdkTexture) texture =
        gsk_renderer_render_texture(gtk_native_get_renderer(native), node, &viewport);
    Pixels pixels{width, height, {}};
    // The buffer and its row length follow the texture's real size, not the widget's.
    pixels.width = gdk_texture_get_width(texture);
    pixels.height = gdk_texture_get_height(texture);
    pixels.bgra.resize(std::size_t(pixels.width) * pixels.height * 4);
    gdk_texture_download(texture, pixels.bgra.data(), std::size_t(pixels.width) * 4);
    return pixels;
}

} // namespace platform::appkit
