/*
 * Turns the signals of GTK's event controllers into GestureRecord values for one handler.
 * add_gesture allocates a Bound per widget and gesture, gets the controller from controller_for
 * and connects its signals with that Bound as user data. Each signal builds a record with a phase
 * and passes it to fire. The Bound carries what must last between signals: a drag's start and
 * recent points, and whether a scroll has begun. The widget's qdata owns the Bound, and the same
 * slot shows that the gesture was already added.
 */
#include "platform/appkit/input/gestures.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <deque>
#include <string>

namespace platform::appkit {
namespace {

using Phase = GestureRecord::Phase;
using Handler = std::function<bool(const GestureRecord &)>;

// add_gesture fills this by position, so the order of the fields matters.
struct Bound {
    Handler handler;
    GtkWidget *view = nullptr;
    // A drag's recent points, for its speed at the end.
    std::deque<std::pair<gint64, std::pair<double, double>>> samples;
    double start_x = 0, start_y = 0;
    bool scrolling = false;
};

// Each gesture value gets its own slot, 2 giving "zox-gesture-2". GLib copies the string, so the
// temporary may go.
GQuark quark_of(NativeGesture g) {
    std::string name = "zox-gesture-" + std::to_string(int(g));
    return g_quark_from_string(name.c_str());
}

// The result says whether the handler took the event; an empty handler counts as no. Only the
// scroll signal passes it on to GTK.
bool fire(Bound *b, const GestureRecord &r) {
    return zox_process::ffi_guard::contain(false, [&] { return b->handler && b->handler(r); });
}

GestureRecord record_at(Phase phase, double x = 0, double y = 0) {
    GestureRecord r;
    r.phase = phase;
    r.x = x;
    r.y = y;
    return r;
}

// The + turns a lambda without captures into a plain function pointer, so state has to come
// through the Bound. G_CALLBACK drops the type, so the compiler does not check f against the
// signal's signature: its parameters must match exactly, with the Bound last.
template <class F> void on(gpointer instance, const char *signal, F f, Bound *b) {
    g_signal_connect(instance, signal, G_CALLBACK(+f), b);
}

GtkEventController *click_gesture(Bound *b) {
    GtkGesture *click = gtk_gesture_click_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), GDK_BUTTON_PRIMARY);
    on(
        click, "released",
        [](GtkGestureClick *, int n, double x, double y, Bound *b) {
            // A click has no Began: it is reported once, on release, with n counting the presses
            // of a double or triple click.
            GestureRecord r = record_at(Phase::Ended, x, y);
            r.presses = n;
            fire(b, r);
        },
        b);
    return GTK_EVENT_CONTROLLER(click);
}

GtkEventController *long_press_gesture(Bound *b) {
    GtkGesture *press = gtk_gesture_long_press_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(press), GDK_BUTTON_PRIMARY);
    on(
        press, "pressed",
        [](GtkGestureLongPress *, double x, double y, Bound *b) { fire(b, record_at(Phase::Began, x, y)); },
        b);
    // GTK sends this when the press is let go too early or moves too far, so a handler can get
    // Ended without a Began, and must cope with more than one Ended.
    on(
        press, "cancelled", [](GtkGestureLongPress *, Bound *b) { fire(b, record_at(Phase::Ended)); }, b);
    on(
        press, "end", [](GtkGesture *, GdkEventSequence *, Bound *b) { fire(b, record_at(Phase::Ended)); },
        b);
    return GTK_EVENT_CONTROLLER(press);
}

// A drag's record: its point and its translation from where it began.
GestureRecord drag_record(Bound *b, Phase phase, double dx, double dy) {
    // GTK reports offsets from the start, so the point is rebuilt: a start of (30, 40) and an
    // offset of (5, -10) give (35, 30).
    GestureRecord r = record_at(phase, b->start_x + dx, b->start_y + dy);
    r.dx = dx;
    r.dy = dy;
    return r;
}

GtkEventController *drag_gesture(Bound *b) {
    GtkGesture *drag = gtk_gesture_drag_new();
    on(
        drag, "drag-begin",
        [](GtkGestureDrag *, double x, double y, Bound *b) {
            b->start_x = x;
            b->start_y = y;
            // Drops the points of the previous drag, then adds the zero offset as the first point
            // to measure from.
            b->samples.clear();
            b->samples.push_back({g_get_monotonic_time(), {0, 0}});
            fire(b, record_at(Phase::Began, x, y));
        },
        b);
    on(
        drag, "drag-update",
        [](GtkGestureDrag *, double dx, double dy, Bound *b) {
            gint64 now = g_get_monotonic_time();
            b->samples.push_back({now, {dx, dy}});
            // Times are in microseconds, so this drops points older than 0.1 s. Two always stay,
            // so a slow drag still has an earlier point to measure from.
            while (b->samples.size() > 2 && now - b->samples.front().first > 100'000)
                b->samples.pop_front();
            fire(b, drag_record(b, Phase::Moved, dx, dy));
        },
        b);
    on(
        drag, "drag-end",
        [](GtkGestureDrag *, double dx, double dy, Bound *b) {
            GestureRecord r = drag_record(b, Phase::Ended, dx, dy);
            // The speed over the last tenth of a second, as a swipe measures it.
            if (b->samples.size() >= 2) {
                // The offset gained since the oldest kept point, per second: from 10 to 50 in
                // 80,000 microseconds is 40 * 1e6 / 80,000 = 500. The clock is read again here, so
                // resting before release lowers the speed. A drag with no update has one point and
                // skips this.
                auto &first = b->samples.front();
                gint64 dt = g_get_monotonic_time() - first.first;
                if (dt > 0) {
                    r.vx = (dx - first.second.first) * 1e6 / double(dt);
                    r.vy = (dy - first.second.second) * 1e6 / double(dt);
                }
            }
            // Set at the end of every drag, whatever its speed, so the handler must judge by vx
            // and vy.
            r.fling = true;
            fire(b, r);
        },
        b);
    return GTK_EVENT_CONTROLLER(drag);
}

// A zoom's or rotation's record at the centre of its two points, with its one value where given.
void fire_at_centre(GtkGesture *g, Bound *b, Phase phase, double GestureRecord::*value = nullptr,
                    double v = 0) {
    // The member pointer picks which field receives v; with null, as for Began, both values keep
    // their defaults.
    GestureRecord r = record_at(phase);
    if (value)
        r.*value = v;
    gtk_gesture_get_bounding_box_center(g, &r.x, &r.y);
    fire(b, r);
}

// Zoom and rotate differ in their value alone, a change since the start: the
// changed signal (connected by the caller, whose arguments differ) brings it as
// it goes, and the gesture is asked for it at the end.
template <double GestureRecord::*Value, double (*Delta)(GtkGesture *)>
GtkEventController *two_point_gesture(GtkGesture *gesture, const char *changed, GCallback on_changed,
                                      Bound *b) {
    on(
        gesture, "begin",
        [](GtkGesture *g, GdkEventSequence *, Bound *b) { fire_at_centre(g, b, Phase::Began); }, b);
    g_signal_connect(gesture, changed, on_changed, b);
    // Value and Delta are template arguments, so this lambda can use them and still capture
    // nothing, as on requires.
    on(
        gesture, "end",
        [](GtkGesture *g, GdkEventSequence *, Bound *b) {
            fire_at_centre(g, b, Phase::Ended, Value, Delta(g));
        },
        b);
    return GTK_EVENT_CONTROLLER(gesture);
}

double scale_delta(GtkGesture *g) {
    return gtk_gesture_zoom_get_scale_delta(GTK_GESTURE_ZOOM(g));
}
double angle_delta(GtkGesture *g) {
    return gtk_gesture_rotate_get_angle_delta(GTK_GESTURE_ROTATE(g));
}

GtkEventController *zoom_gesture(Bound *b) {
    // The scale is relative to the start of the pinch: 1 is unchanged, 2 is twice as far apart.
    auto changed = +[](GtkGestureZoom *g, double scale, Bound *b) {
        fire_at_centre(GTK_GESTURE(g), b, Phase::Moved, &GestureRecord::scale, scale);
    };
    return two_point_gesture<&GestureRecord::scale, scale_delta>(gtk_gesture_zoom_new(), "scale-changed",
                                                                 G_CALLBACK(changed), b);
}

GtkEventController *rotate_gesture(Bound *b) {
    // GTK gives the angle between the touches and its change since the start: the record carries the change.
    auto changed = +[](GtkGestureRotate *g, double, double angle_delta, Bound *b) {
        fire_at_centre(GTK_GESTURE(g), b, Phase::Moved, &GestureRecord::angle, angle_delta);
    };
    return two_point_gesture<&GestureRecord::angle, angle_delta>(gtk_gesture_rotate_new(), "angle-changed",
                                                                 G_CALLBACK(changed), b);
}

GtkEventController *scroll_controller(Bound *b) {
    GtkEventController *controller = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES);
    on(
        controller, "scroll-begin",
        [](GtkEventControllerScroll *, Bound *b) {
            // GTK sends begin and end only for devices that can tell when a scroll starts and
            // stops, such as touchpads. The flag therefore separates them from a plain wheel,
            // whose steps arrive as Moved records alone.
            b->scrolling = true;
            fire(b, record_at(Phase::Began));
        },
        b);
    on(
        controller, "scroll",
        [](GtkEventControllerScroll *c, double dx, double dy, Bound *b) -> gboolean {
            GestureRecord r = record_at(Phase::Moved);
            r.dx = dx;
            r.dy = dy;
            r.wheel = !b->scrolling;
            if (GdkEvent *e = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(c))) {
                double sx = 0, sy = 0;
                if (gdk_event_get_position(e, &sx, &sy)) {
                    GtkNative *native = gtk_widget_get_native(b->view);
                    double nx = 0, ny = 0;
                    // The event's position is relative to the surface, which may include window
                    // shadows. Taking off the native's offset gives its widget coordinates: with
                    // an offset of (12, 10), (112, 60) becomes (100, 50), which is then translated
                    // into the view.
                    gtk_native_get_surface_transform(native, &nx, &ny);
                    gtk_widget_translate_coordinates(GTK_WIDGET(native), b->view, sx - nx, sy - ny, &r.x,
                                                     &r.y);
                }
            }
            // True stops the event here; false lets it travel on, for instance to an enclosing
            // scroller.
            return fire(b, r);
        },
        b);
    on(
        controller, "scroll-end",
        [](GtkEventControllerScroll *, Bound *b) {
            b->scrolling = false;
            fire(b, record_at(Phase::Ended));
        },
        b);
    return controller;
}

GtkEventController *motion_controller(Bound *b) {
    GtkEventController *controller = gtk_event_controller_motion_new();
    on(
        controller, "enter",
        [](GtkEventControllerMotion *, double x, double y, Bound *b) {
            fire(b, record_at(Phase::Began, x, y));
        },
        b);
    on(
        controller, "motion",
        [](GtkEventControllerMotion *, double x, double y, Bound *b) {
            fire(b, record_at(Phase::Moved, x, y));
        },
        b);
    // Leaving brings no position, so this record sits at (0, 0), which is not where the pointer
    // was.
    on(
        controller, "leave", [](GtkEventControllerMotion *, Bound *b) { fire(b, record_at(Phase::Ended)); },
        b);
    return controller;
}

// Ownership of the new controller passes to the caller, which gives it to the widget. A new
// NativeGesture value needs a case here.
GtkEventController *controller_for(NativeGesture gesture, Bound *b) {
    switch (gesture) {
    case NativeGesture::Click:
        return click_gesture(b);
    case NativeGesture::LongPress:
        return long_press_gesture(b);
    case NativeGesture::Drag:
        return drag_gesture(b);
    case NativeGesture::Zoom:
        return zoom_gesture(b);
    case NativeGesture::Rotate:
        return rotate_gesture(b);
    case NativeGesture::Scroll:
        return scroll_controller(b);
    case NativeGesture::Motion:
        return motion_controller(b);
    }
    return nullptr;
}

} // namespace

void add_gesture(Widget *view, NativeGesture gesture, Handler handler) {
    g_return_if_fail(GTK_IS_WIDGET(view));
    GQuark q = quark_of(gesture);
    // A second handler for the same gesture is dropped and the first stays.
    if (g_object_get_qdata(G_OBJECT(view), q))
        return;
    auto *b = new Bound{std::move(handler), view, {}, 0, 0, false};
    // The connected signals hold b as a bare pointer, so this slot must not be cleared or replaced
    // while the controller is attached.
    g_object_set_qdata_full(G_OBJECT(view), q, b, [](gpointer p) { delete static_cast<Bound *>(p); });
    gtk_widget_add_controller(view, controller_for(gesture, b));
}

bool has_gesture(Widget *view, NativeGesture gesture) {
    g_return_val_if_fail(GTK_IS_WIDGET(view), false);
    return g_object_get_qdata(G_OBJECT(view), quark_of(gesture)) != nullptr;
}

} // namespace platform::appkit
