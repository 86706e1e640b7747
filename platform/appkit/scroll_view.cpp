#include "platform/appkit/scroll_view.h"

#include "platform/appkit/flipped.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform::appkit {
namespace {

struct ScrollState {
    GtkWidget *holder = nullptr;   // sized to the scaled content
    GtkWidget *document = nullptr; // the core's container, drawn scaled
    double content_w = 0, content_h = 0;
    double magnification = 1.0;
    bool in_gesture = false;
    std::function<void(std::uint8_t, std::uint8_t)> input;
};

GQuark state_quark() {
    static GQuark q = g_quark_from_static_string("zox-scroll-view");
    return q;
}
ScrollState *state_of(Widget *w) {
    return w ? static_cast<ScrollState *>(g_object_get_qdata(G_OBJECT(w), state_quark())) : nullptr;
}

void place_document(ScrollState &s) {
    double m = s.magnification;
    int w = int(std::ceil(s.content_w * m)), h = int(std::ceil(s.content_h * m));
    gtk_widget_set_size_request(s.holder, w, h);
    set_child_frame(s.document, Frame{(s.content_w * m - s.content_w) / 2,
                                      (s.content_h * m - s.content_h) / 2, s.content_w, s.content_h});
    if (m == 1.0)
        set_child_transform(s.document, std::nullopt);
    else
        set_child_transform(s.document, CentreTransform{m, 0, 0, m, 0, 0});
}

GtkAdjustment *hadj(Widget *w) {
    return gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(w));
}
GtkAdjustment *vadj(Widget *w) {
    return gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(w));
}

void set_value(GtkAdjustment *a, double v) {
    double hi =
        std::max(gtk_adjustment_get_upper(a) - gtk_adjustment_get_page_size(a), gtk_adjustment_get_lower(a));
    gtk_adjustment_set_value(a, std::clamp(v, gtk_adjustment_get_lower(a), hi));
}

void send(Widget *scroll, std::uint8_t phase, std::uint8_t momentum) {
    ScrollState *s = state_of(scroll);
    if (s && s->input)
        zox_process::ffi_guard::contain([&] { s->input(phase, momentum); });
}

void on_begin(GtkEventControllerScroll *, gpointer scroll) {
    if (ScrollState *s = state_of(GTK_WIDGET(scroll)))
        s->in_gesture = true;
    send(GTK_WIDGET(scroll), 2, 0);
}
void on_end(GtkEventControllerScroll *, gpointer scroll) {
    if (ScrollState *s = state_of(GTK_WIDGET(scroll)))
        s->in_gesture = false;
    send(GTK_WIDGET(scroll), 4, 0);
}
gboolean on_scroll(GtkEventControllerScroll *, double, double, gpointer scroll) {
    ScrollState *s = state_of(GTK_WIDGET(scroll));
    send(GTK_WIDGET(scroll), s && s->in_gesture ? 3 : 0, 0);
    return FALSE; // the scrolled window scrolls
}
void on_decelerate(GtkEventControllerScroll *, double, double, gpointer scroll) {
    send(GTK_WIDGET(scroll), 3, 2);
}

} // namespace

Widget *scroll_view_new(const ScrollLook &look) {
    GtkWidget *sw = gtk_scrolled_window_new();
    GtkPolicyType along = look.indicators ? GTK_POLICY_AUTOMATIC : GTK_POLICY_EXTERNAL;
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(sw), look.horizontal ? along : GTK_POLICY_NEVER,
                                   look.horizontal ? GTK_POLICY_NEVER : along);
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(sw), TRUE);
    gtk_scrolled_window_set_has_frame(GTK_SCROLLED_WINDOW(sw), FALSE);
    auto *s = new ScrollState;
    s->holder = flipped_new();
    s->document = flipped_new();
    flipped_append(s->holder, s->document);
    gtk_widget_set_halign(s->holder, GTK_ALIGN_START);
    gtk_widget_set_valign(s->holder, GTK_ALIGN_START);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(sw), s->holder);
    g_object_set_qdata_full(G_OBJECT(sw), state_quark(), s,
                            [](gpointer d) { delete static_cast<ScrollState *>(d); });
    place_document(*s);
    return sw;
}

bool is_scroll_view(Widget *w) {
    return state_of(w) != nullptr;
}

Widget *scroll_view_document(Widget *scroll) {
    ScrollState *s = state_of(scroll);
    return s ? s->document : nullptr;
}

void scroll_view_set_content_size(Widget *scroll, double width, double height) {
    ScrollState *s = state_of(scroll);
    if (!s)
        return;
    s->content_w = std::max(width, 0.0);
    s->content_h = std::max(height, 0.0);
    place_document(*s);
}

ScrollGeometry scroll_view_geometry(Widget *scroll) {
    g_return_val_if_fail(GTK_IS_SCROLLED_WINDOW(scroll), ScrollGeometry());
    ScrollGeometry g;
    GtkAdjustment *h = hadj(scroll), *v = vadj(scroll);
    g.x = gtk_adjustment_get_value(h);
    g.y = gtk_adjustment_get_value(v);
    g.viewport_w = gtk_widget_get_width(scroll);
    g.viewport_h = gtk_widget_get_height(scroll);
    if (ScrollState *s = state_of(scroll)) {
        g.content_w = s->content_w * s->magnification;
        g.content_h = s->content_h * s->magnification;
    }
    return g;
}

void scroll_view_set_origin(Widget *scroll, double x, double y) {
    ScrollState *s = state_of(scroll);
    if (!s)
        return;
    // The adjustments learn the content's size at the next allocation; a move
    // before that is clamped against the size asked for.
    GtkAdjustment *h = hadj(scroll), *v = vadj(scroll);
    double vw = gtk_widget_get_width(scroll), vh = gtk_widget_get_height(scroll);
    double cw = s->content_w * s->magnification, ch = s->content_h * s->magnification;
    if (gtk_adjustment_get_upper(h) < cw)
        gtk_adjustment_configure(h, gtk_adjustment_get_value(h), 0, cw, gtk_adjustment_get_step_increment(h),
                                 gtk_adjustment_get_page_increment(h), vw);
    if (gtk_adjustment_get_upper(v) < ch)
        gtk_adjustment_configure(v, gtk_adjustment_get_value(v), 0, ch, gtk_adjustment_get_step_increment(v),
                                 gtk_adjustment_get_page_increment(v), vh);
    set_value(h, x);
    set_value(v, y);
}

double scroll_view_magnification(Widget *scroll) {
    ScrollState *s = state_of(scroll);
    return s ? s->magnification : 1.0;
}

void scroll_view_set_magnification(Widget *scroll, double magnification) {
    ScrollState *s = state_of(scroll);
    if (!s || !(magnification > 0) || !std::isfinite(magnification))
        return;
    ScrollGeometry g = scroll_view_geometry(scroll);
    double old = s->magnification;
    // The content point in the middle of the view stays in the middle.
    double cx = (g.x + g.viewport_w / 2) / old, cy = (g.y + g.viewport_h / 2) / old;
    s->magnification = magnification;
    place_document(*s);
    scroll_view_set_origin(scroll, cx * magnification - g.viewport_w / 2,
                           cy * magnification - g.viewport_h / 2);
}

void scroll_view_on_offset(Widget *scroll, std::function<void()> changed) {
    g_return_if_fail(GTK_IS_SCROLLED_WINDOW(scroll));
    auto shared = std::make_shared<std::function<void()>>(std::move(changed));
    connect_object(scroll, hadj(scroll), "value-changed", [shared] { (*shared)(); });
    connect_object(scroll, vadj(scroll), "value-changed", [shared] { (*shared)(); });
}

void scroll_view_on_phases(Widget *scroll, std::function<void(std::uint8_t, std::uint8_t)> input) {
    ScrollState *s = state_of(scroll);
    if (!s)
        return;
    s->input = std::move(input);
    GtkEventController *c = gtk_event_controller_scroll_new(GtkEventControllerScrollFlags(
        GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES | GTK_EVENT_CONTROLLER_SCROLL_KINETIC));
    gtk_event_controller_set_propagation_phase(c, GTK_PHASE_CAPTURE);
    g_signal_connect(c, "scroll-begin", G_CALLBACK(on_begin), scroll);
    g_signal_connect(c, "scroll-end", G_CALLBACK(on_end), scroll);
    g_signal_connect(c, "scroll", G_CALLBACK(on_scroll), scroll);
    g_signal_connect(c, "decelerate", G_CALLBACK(on_decelerate), scroll);
    gtk_widget_add_controller(scroll, c);
}

void scroll_view_stop_kinetic(Widget *scroll) {
    g_return_if_fail(GTK_IS_SCROLLED_WINDOW(scroll));
    auto *sw = GTK_SCROLLED_WINDOW(scroll);
    if (gtk_scrolled_window_get_kinetic_scrolling(sw)) {
        gtk_scrolled_window_set_kinetic_scrolling(sw, FALSE);
        gtk_scrolled_window_set_kinetic_scrolling(sw, TRUE);
    }
}

} // namespace platform::appkit
