/*
 * Shows key and pointer events to one set of handlers before the widgets get them. install_monitor
 * stores the handlers, adds a capture-phase controller to the present toplevels and repeats that
 * when the toplevel list grows; other natives come in through watch_native. The controllers send
 * their events to observe, which builds a record and calls the matching handler. Releases and
 * pointer events can be swallowed there, while presses go on. The last press is kept with its
 * repeat verdict, so that press_repeats can answer when the same event reaches a view.
 */
#include "platform/appkit/input/monitor.h"
#include "platform/appkit/detail/monitor_state.h"
#include "platform/appkit/input/pointer_record.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

namespace platform::appkit {
namespace {

struct Monitor {
    MonitorHandlers handlers;
    bool installed = false;
    // Held, so that no later event can come at the same address.
    GdkEvent *last_press = nullptr;
    // The key_down handler's verdict on last_press; it says nothing about another event.
    bool last_repeat = false;
};

Monitor &monitor() {
    static Monitor m;
    return m;
}

GQuark watched_quark() {
    static GQuark q = g_quark_from_static_string("zox-input-monitor");
    return q;
}

// Does not set repeat itself: for a press, the key_down handler writes it and observe reads it
// back. in_window is true because the event arrived at a native.
KeyRecord key_of(GdkEvent *event, GtkWidget *native) {
    KeyRecord r = key_record(gdk_key_event_get_keyval(event), gdk_key_event_get_keycode(event),
                             gdk_event_get_modifier_state(event));
    GtkWidget *focus = focus_widget_of(native);
    r.responder = reinterpret_cast<ViewKey>(focus);
    r.in_window = true;
    return r;
}

bool stylus_tool(GdkEvent *event) {
    GdkDeviceTool *tool = gdk_event_get_device_tool(event);
    // A device that reports no tool is no stylus, and of the reported tools just pen and eraser
    // count.
    if (!tool)
        return false;
    GdkDeviceToolType type = gdk_device_tool_get_tool_type(tool);
    return type == GDK_DEVICE_TOOL_TYPE_PEN || type == GDK_DEVICE_TOOL_TYPE_ERASER;
}

// Takes the new reference before dropping the old one. If the slot already holds this event, the
// opposite order could free it before it was stored again.
void hold(GdkEvent *&slot, GdkEvent *event) {
    gdk_event_ref(event);
    if (slot)
        gdk_event_unref(slot);
    slot = event;
}

bool observe(GtkWidget *native, GdkEvent *event) {
    Monitor &m = monitor();
    GdkEventType type = gdk_event_get_event_type(event);
    {
        switch (type) {
        case GDK_KEY_PRESS: {
            KeyRecord r = key_of(event, native);
            if (m.handlers.key_down)
                m.handlers.key_down(r);
            // Comes after the handler, since r.repeat is its answer. Returning false lets the
            // press travel on to the view, where on_key_pressed compares its event with the one
            // held here.
            hold(m.last_press, event);
            m.last_repeat = r.repeat;
            return false;
        }
        case GDK_KEY_RELEASE: {
            KeyRecord r = key_of(event, native);
            return m.handlers.key_up && m.handlers.key_up(r);
        }
        case GDK_BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        case GDK_MOTION_NOTIFY:
        case GDK_PROXIMITY_IN:
        case GDK_PROXIMITY_OUT: {
            if (!m.handlers.pointer)
                return false;
            PointerRecord p;
            p.window = reinterpret_cast<ViewKey>(native);
            double x = 0, y = 0;
            gdk_event_get_position(event, &x, &y);
            // Event positions are in surface coordinates; the native's own differ by its CSS frame.
            double sx = 0, sy = 0;
            gtk_native_get_surface_transform(GTK_NATIVE(native), &sx, &sy);
            // With an event at (30, 40) on the surface and a transform of (12, 10), the record
            // says (18, 30).
            p.x = x - sx;
            p.y = y - sy;
            // For motion, this state tells a drag from a move. The primary button decides, so
            // motion with just the right button held is reported as Moved.
            GdkModifierType state = gdk_event_get_modifier_state(event);
            p.modifiers = modifiers_of(state);
            p.stylus = stylus_tool(event);
            if (type == GDK_PROXIMITY_IN)
                p.kind = PointerRecord::Kind::ProximityIn;
            else if (type == GDK_PROXIMITY_OUT)
                p.kind = PointerRecord::Kind::ProximityOut;
            else if (type == GDK_MOTION_NOTIFY)
                p.kind =
                    (state & GDK_BUTTON1_MASK) ? PointerRecord::Kind::Dragged : PointerRecord::Kind::Moved;
            else {
                guint button = gdk_button_event_get_button(event);
                // The middle button counts as secondary too, as does any further one.
                p.secondary = button != GDK_BUTTON_PRIMARY;
                p.kind = type == GDK_BUTTON_PRESS ? PointerRecord::Kind::Down : PointerRecord::Kind::Up;
            }
            return m.handlers.pointer(p);
        }
        // Other events, such as scrolls and touches, are not reported and pass on to the widgets.
        default:
            return false;
        }
    }
}

gboolean on_event(GtkEventControllerLegacy *controller, GdkEvent *event, gpointer) {
    return zox_process::ffi_guard::contain(false, [&]() -> bool {
        return observe(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller)), event);
    });
}

void on_active(GObject *window, GParamSpec *, gpointer) {
    zox_process::ffi_guard::contain([&] {
        // The property notifies in both directions, and only the change to inactive is passed on.
        // When activity moves between two watched windows, the one losing it makes this call.
        if (!gtk_window_is_active(GTK_WINDOW(window)) && monitor().handlers.focus_lost)
            monitor().handlers.focus_lost();
    });
}

void watch_toplevels() {
    GListModel *toplevels = gtk_window_get_toplevels();
    // Goes through the whole list each time. watch_native skips natives already marked, so a
    // window gets one controller however often this runs.
    for (guint i = 0, n = g_list_model_get_n_items(toplevels); i < n; ++i) {
        g_autoptr(GtkWidget) w = static_cast<GtkWidget *>(g_list_model_get_item(toplevels, i));
        watch_native(w);
    }
}

} // namespace

void install_monitor(MonitorHandlers handlers) {
    Monitor &m = monitor();
    if (m.installed)
        return;
    // Set before the first pass, because watch_native does nothing while installed is false.
    m.installed = true;
    m.handlers = std::move(handlers);
    watch_toplevels();
    g_signal_connect(gtk_window_get_toplevels(), "items-changed",
                     G_CALLBACK(+[](GListModel *, guint, guint, guint added, gpointer) {
                         // Removals need no work, as a controller belongs to its widget and goes
                         // with it.
                         if (added > 0)
                             watch_toplevels();
                     }),
                     nullptr);
}

bool monitor_installed() {
    return monitor().installed;
}

void watch_native(Widget *native) {
    g_return_if_fail(GTK_IS_WIDGET(native));
    // Before installation the call leaves no mark, so a later one for the same native can still
    // add the controller.
    if (!monitor().installed || g_object_get_qdata(G_OBJECT(native), watched_quark()))
        return;
    g_object_set_qdata(G_OBJECT(native), watched_quark(), GINT_TO_POINTER(1));
    GtkEventController *legacy = gtk_event_controller_legacy_new();
    gtk_event_controller_set_propagation_phase(legacy, GTK_PHASE_CAPTURE);
    g_signal_connect(legacy, "event", G_CALLBACK(on_event), nullptr);
    gtk_widget_add_controller(native, legacy);
    // A popover has no is-active property, so the loss of activity is followed on windows alone.
    if (GTK_IS_WINDOW(native))
        g_signal_connect(native, "notify::is-active", G_CALLBACK(on_active), nullptr);
}

bool watched(Widget *native) {
    g_return_val_if_fail(GTK_IS_WIDGET(native), false);
    return g_object_get_qdata(G_OBJECT(native), watched_quark()) != nullptr;
}

namespace detail {
bool press_repeats(GdkEvent *event) {
    // last_press is null until a press has been seen; the check on event keeps a null event from
    // matching it.
    return event && monitor().last_press == event && monitor().last_repeat;
}
} // namespace detail

Widget *focus_widget_of(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), nullptr);
    GtkRoot *root = gtk_widget_get_root(w);
    return root ? gtk_root_get_focus(root) : nullptr;
}

std::uint8_t held_modifiers() {
    GdkDisplay *display = gdk_display_get_default();
    if (!display)
        return 0;
    GdkSeat *seat = gdk_display_get_default_seat(display);
    GdkDevice *keyboard = seat ? gdk_seat_get_keyboard(seat) : nullptr;
    if (!keyboard)
        return 0;
    // Keeps the three lowest bits: 9 comes out as 1, and 6 stays 6.
    return modifiers_of(gdk_device_get_modifier_state(keyboard)) & 7;
}

} // namespace platform::appkit
