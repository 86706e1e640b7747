#include "platform/appkit/input/gestures.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <deque>
#include <string>

namespace platform::appkit {
namespace {

using Phase = GestureRecord::Phase;
using Handler = std::function<bool(const GestureRecord &)>;

struct Bound {
    Handler handler;
    GtkWidget *view = nullptr;
    // A drag's recent points, for its speed at the end.
    std::deque<std::pair<gint64, std::pair<double, double>>> samples;
    double start_x = 0, start_y = 0;
    bool scrolling = false;
};

GQuark quark_of(NativeGesture g) {
    std::string name = "zox-gesture-" + std::to_string(int(g));
    return g_quark_from_string(name.c_str());
}

bool fire(Bound *b, const GestureRecord &r) {
    return zox_process::ffi_guard::contain(false, [&] { return b->handler && b->handler(r); });
}

void centre(GtkGesture *g, GestureRecord &r) {
    gtk_gesture_get_bounding_box_center(g, &r.x, &r.y);
}

template <class F> void on(gpointer instance, const char *signal, F f, Bound *b) {
    g_signal_connect(instance, signal, G_CALLBACK(+f), b);
}

} // namespace

void add_gesture(Widget *view, NativeGesture gesture, Handler handler) {
    GQuark q = quark_of(gesture);
    if (g_object_get_qdata(G_OBJECT(view), q))
        return;
    auto *b = new Bound{std::move(handler), view, {}, 0, 0, false};
    g_object_set_qdata_full(G_OBJECT(view), q, b, [](gpointer p) { delete static_cast<Bound *>(p); });
    GtkEventController *controller = nullptr;
    switch (gesture) {
    case NativeGesture::Click: {
        GtkGesture *click = gtk_gesture_click_new();
        gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), GDK_BUTTON_PRIMARY);
        on(
            click, "released",
            [](GtkGestureClick *, int n, double x, double y, Bound *b) {
                GestureRecord r;
                r.phase = Phase::Ended;
                r.x = x;
                r.y = y;
                r.presses = n;
                fire(b, r);
            },
            b);
        controller = GTK_EVENT_CONTROLLER(click);
        break;
    }
    case NativeGesture::LongPress: {
        GtkGesture *press = gtk_gesture_long_press_new();
        gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(press), GDK_BUTTON_PRIMARY);
        on(
            press, "pressed",
            [](GtkGestureLongPress *, double x, double y, Bound *b) {
                GestureRecord r;
                r.phase = Phase::Began;
                r.x = x;
                r.y = y;
                fire(b, r);
            },
            b);
        on(
            press, "cancelled",
            [](GtkGestureLongPress *, Bound *b) {
                GestureRecord r;
                r.phase = Phase::Ended;
                fire(b, r);
            },
            b);
        on(
            press, "end",
            [](GtkGesture *, GdkEventSequence *, Bound *b) {
                GestureRecord r;
                r.phase = Phase::Ended;
                fire(b, r);
            },
            b);
        controller = GTK_EVENT_CONTROLLER(press);
        break;
    }
    case NativeGesture::Drag: {
        GtkGesture *drag = gtk_gesture_drag_new();
        on(
            drag, "drag-begin",
            [](GtkGestureDrag *, double x, double y, Bound *b) {
                b->start_x = x;
                b->start_y = y;
                b->samples.clear();
                b->samples.push_back({g_get_monotonic_time(), {0, 0}});
                GestureRecord r;
                r.phase = Phase::Began;
                r.x = x;
                r.y = y;
                fire(b, r);
            },
            b);
        on(
            drag, "drag-update",
            [](GtkGestureDrag *, double dx, double dy, Bound *b) {
                gint64 now = g_get_monotonic_time();
                b->samples.push_back({now, {dx, dy}});
                while (b->samples.size() > 2 && now - b->samples.front().first > 100'000)
                    b->samples.pop_front();
                GestureRecord r;
                r.phase = Phase::Moved;
                r.x = b->start_x + dx;
                r.y = b->start_y + dy;
                r.dx = dx;
                r.dy = dy;
                fire(b, r);
            },
            b);
        on(
            drag, "drag-end",
            [](GtkGestureDrag *, double dx, double dy, Bound *b) {
                GestureRecord r;
                r.phase = Phase::Ended;
                r.x = b->start_x + dx;
                r.y = b->start_y + dy;
                r.dx = dx;
                r.dy = dy;
                // The speed over the last tenth of a second, as a swipe measures it.
                if (b->samples.size() >= 2) {
                    auto &first = b->samples.front();
                    gint64 dt = g_get_monotonic_time() - first.first;
                    if (dt > 0) {
                        r.vx = (dx - first.second.first) * 1e6 / double(dt);
                        r.vy = (dy - first.second.second) * 1e6 / double(dt);
                    }
                }
                r.fling = true;
                fire(b, r);
            },
            b);
        controller = GTK_EVENT_CONTROLLER(drag);
        break;
    }
    case NativeGesture::Zoom: {
        GtkGesture *zoom = gtk_gesture_zoom_new();
        on(
            zoom, "begin",
            [](GtkGesture *g, GdkEventSequence *, Bound *b) {
                GestureRecord r;
                r.phase = Phase::Began;
                centre(g, r);
                fire(b, r);
            },
            b);
        on(
            zoom, "scale-changed",
            [](GtkGestureZoom *g, double scale, Bound *b) {
                GestureRecord r;
                r.phase = Phase::Moved;
                r.scale = scale;
                centre(GTK_GESTURE(g), r);
                fire(b, r);
            },
            b);
        on(
            zoom, "end",
            [](GtkGesture *g, GdkEventSequence *, Bound *b) {
                GestureRecord r;
                r.phase = Phase::Ended;
                r.scale = gtk_gesture_zoom_get_scale_delta(GTK_GESTURE_ZOOM(g));
                centre(g, r);
                fire(b, r);
            },
            b);
        controller = GTK_EVENT_CONTROLLER(zoom);
        break;
    }
    case NativeGesture::Rotate: {
        GtkGesture *rotate = gtk_gesture_rotate_new();
        on(
            rotate, "begin",
            [](GtkGesture *g, GdkEventSequence *, Bound *b) {
                GestureRecord r;
                r.phase = Phase::Began;
                centre(g, r);
                fire(b, r);
            },
            b);
        on(
            rotate, "angle-changed",
            [](GtkGestureRotate *g, double angle, double, Bound *b) {
                GestureRecord r;
                r.phase = Phase::Moved;
                r.angle = angle;
                centre(GTK_GESTURE(g), r);
                fire(b, r);
            },
            b);
        on(
            rotate, "end",
            [](GtkGesture *g, GdkEventSequence *, Bound *b) {
                GestureRecord r;
                r.phase = Phase::Ended;
                r.angle = gtk_gesture_rotate_get_angle_delta(GTK_GESTURE_ROTATE(g));
                centre(g, r);
                fire(b, r);
            },
            b);
        controller = GTK_EVENT_CONTROLLER(rotate);
        break;
    }
    case NativeGesture::Scroll: {
        controller = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES);
        on(
            controller, "scroll-begin",
            [](GtkEventControllerScroll *, Bound *b) {
                b->scrolling = true;
                GestureRecord r;
                r.phase = Phase::Began;
                fire(b, r);
            },
            b);
        on(
            controller, "scroll",
            [](GtkEventControllerScroll *c, double dx, double dy, Bound *b) -> gboolean {
                GestureRecord r;
                r.phase = Phase::Moved;
                r.dx = dx;
                r.dy = dy;
                r.wheel = !b->scrolling;
                if (GdkEvent *e = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(c))) {
                    double sx = 0, sy = 0;
                    if (gdk_event_get_position(e, &sx, &sy)) {
                        GtkNative *native = gtk_widget_get_native(b->view);
                        double nx = 0, ny = 0;
                        gtk_native_get_surface_transform(native, &nx, &ny);
                        gtk_widget_translate_coordinates(GTK_WIDGET(native), b->view, sx - nx, sy - ny, &r.x,
                                                         &r.y);
                    }
                }
                return fire(b, r);
            },
            b);
        on(
            controller, "scroll-end",
            [](GtkEventControllerScroll *, Bound *b) {
                b->scrolling = false;
                GestureRecord r;
                r.phase = Phase::Ended;
                fire(b, r);
            },
            b);
        break;
    }
    case NativeGesture::Motion: {
        controller = gtk_event_controller_motion_new();
        on(
            controller, "enter",
            [](GtkEventControllerMotion *, double x, double y, Bound *b) {
                GestureRecord r;
                r.phase = Phase::Began;
                r.x = x;
                r.y = y;
                fire(b, r);
            },
            b);
        on(
            controller, "motion",
            [](GtkEventControllerMotion *, double x, double y, Bound *b) {
                GestureRecord r;
                r.phase = Phase::Moved;
                r.x = x;
                r.y = y;
                fire(b, r);
            },
            b);
        on(
            controller, "leave",
            [](GtkEventControllerMotion *, Bound *b) {
                GestureRecord r;
                r.phase = Phase::Ended;
                fire(b, r);
            },
            b);
        break;
    }
    }
    gtk_widget_add_controller(view, controller);
}

bool has_gesture(Widget *view, NativeGesture gesture) {
    return g_object_get_qdata(G_OBJECT(view), quark_of(gesture)) != nullptr;
}

} // namespace platform::appkit
