/*
 * Implements a GTK container that gives each visible child its own width and either the full
 * height, the height below an inset, or a strip at the top. The placement is stored on the child
 * as object data, while the size callback lives in the container's state. Changing a placement
 * only queues an allocation on the parent; the geometry is worked out in the next size pass, which
 * then reports a changed size.
 */
#include "platform/appkit/fill.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace {

struct Place {
    double top = 0;
    double strip = -1; // a strip when 0 or more
};

GQuark place_quark() {
    static GQuark q = g_quark_from_static_string("zox-fill-place");
    return q;
}

// Returns a copy; a child that was never given a place gets the default, inset 0 and no strip, and
// so covers the whole container.
Place place_of(GtkWidget *child) {
    auto *p = static_cast<Place *>(g_object_get_qdata(G_OBJECT(child), place_quark()));
    return p ? *p : Place{};
}
// Creates the place on first use. It belongs to the child, so it can be set before the child is
// added and survives a move to another fill.
Place &own_place(GtkWidget *child) {
    auto *p = static_cast<Place *>(g_object_get_qdata(G_OBJECT(child), place_quark()));
    if (!p) {
        p = new Place;
        g_object_set_qdata_full(G_OBJECT(child), place_quark(), p,
                                [](gpointer d) { delete static_cast<Place *>(d); });
    }
    return *p;
}

struct FillState {
    std::function<void(int, int)> on_size;
    int width = -1, height = -1;
};

} // namespace

G_DECLARE_FINAL_TYPE(ZoxFill, zox_fill, ZOX, FILL, GtkWidget)
struct _ZoxFill {
    GtkWidget parent_instance;
    FillState *state;
};
G_DEFINE_TYPE(ZoxFill, zox_fill, GTK_TYPE_WIDGET)

static void zox_fill_dispose(GObject *object) {
    GtkWidget *child;
    // Children must be unparented before a GTK widget is finalized. Each unparent changes the
    // list, so the first child is asked for anew each time.
    while ((child = gtk_widget_get_first_child(GTK_WIDGET(object))))
        gtk_widget_unparent(child);
    G_OBJECT_CLASS(zox_fill_parent_class)->dispose(object);
}

static void zox_fill_finalize(GObject *object) {
    // Freed here and not in dispose, because dispose can run more than once and the state must be
    // there until the very end.
    delete ZOX_FILL(object)->state;
    G_OBJECT_CLASS(zox_fill_parent_class)->finalize(object);
}

static void zox_fill_measure(GtkWidget *, GtkOrientation, int, int *minimum, int *natural,
                             int *minimum_baseline, int *natural_baseline) {
    *minimum = 0;
    *natural = 0;
    *minimum_baseline = -1;
    *natural_baseline = -1;
}

static void zox_fill_size_allocate(GtkWidget *widget, int width, int height, int) {
    for (GtkWidget *c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c)) {
        if (!gtk_widget_get_visible(c))
            continue;
        Place p = place_of(c);
        // In a container of 800 by 600, a top of 40 gives {0, 40, 800, 560} and a strip of 32
        // gives {0, 0, 800, 32}. A top of 700 gives a height of 0, because a negative one is not
        // allowed.
        GtkAllocation a{0, 0, width, height};
        if (p.strip >= 0) {
            a.height = int(std::lround(p.strip));
        } else {
            a.y = int(std::lround(p.top));
            a.height = std::max(height - a.y, 0);
        }
        gtk_widget_size_allocate(c, &a, -1);
    }
    FillState *s = ZOX_FILL(widget)->state;
    // The size is recorded only when there is a callback to tell, so one set after the first
    // allocation still hears the size at the next one. It is stored before the call, so a nested
    // allocation at the same size is not told twice.
    if (s->on_size && (s->width != width || s->height != height)) {
        s->width = width;
        s->height = height;
        zox_process::ffi_guard::contain([&] { s->on_size(width, height); });
    }
}

static void zox_fill_class_init(ZoxFillClass *klass) {
    G_OBJECT_CLASS(klass)->dispose = zox_fill_dispose;
    G_OBJECT_CLASS(klass)->finalize = zox_fill_finalize;
    GTK_WIDGET_CLASS(klass)->measure = zox_fill_measure;
    GTK_WIDGET_CLASS(klass)->size_allocate = zox_fill_size_allocate;
}

static void zox_fill_init(ZoxFill *self) {
    self->state = new FillState;
    // Clips children that draw past the edges, such as a strip taller than the container.
    gtk_widget_set_overflow(GTK_WIDGET(self), GTK_OVERFLOW_HIDDEN);
}

namespace platform::appkit {

Widget *fill_new() {
    return GTK_WIDGET(g_object_new(zox_fill_get_type(), nullptr));
}
bool is_fill(Widget *w) {
    return w && ZOX_IS_FILL(w);
}
void fill_add(Widget *fill, Widget *child) {
    g_return_if_fail(GTK_IS_WIDGET(fill));
    g_return_if_fail(GTK_IS_WIDGET(child));
    // GTK refuses to parent a widget that already has a parent, so the child first leaves its old
    // one.
    if (gtk_widget_get_parent(child))
        detach(child);
    gtk_widget_set_parent(child, fill);
}
bool fill_remove(Widget *fill, Widget *child) {
    g_return_val_if_fail(GTK_IS_WIDGET(child), false);
    if (gtk_widget_get_parent(child) != fill)
        return false;
    // This drops the container's reference; a caller that wants to keep the child must hold one of
    // its own.
    gtk_widget_unparent(child);
    return true;
}
Widget *fill_first(Widget *fill) {
    g_return_val_if_fail(GTK_IS_WIDGET(fill), nullptr);
    return gtk_widget_get_first_child(fill);
}
void fill_set_top(Widget *child, double top) {
    g_return_if_fail(GTK_IS_WIDGET(child));
    Place &p = own_place(child);
    p.top = top;
    // A strip takes precedence when children are placed, so it has to be switched off for the
    // inset to count.
    p.strip = -1;
    if (GtkWidget *parent = gtk_widget_get_parent(child))
        gtk_widget_queue_allocate(parent);
}
void fill_set_strip(Widget *child, double height) {
    g_return_if_fail(GTK_IS_WIDGET(child));
    Place &p = own_place(child);
    // Negative heights become 0, since a negative value would mean no strip and let the child fill
    // the container.
    p.strip = std::max(height, 0.0);
    if (GtkWidget *parent = gtk_widget_get_parent(child))
        gtk_widget_queue_allocate(parent);
}
void fill_on_size(Widget *fill, std::function<void(int, int)> on_size) {
    // Replacing the callback does not forget the last size told, so the new one hears nothing
    // until the size changes.
    g_return_if_fail(is_fill(fill));
    ZOX_FILL(fill)->state->on_size = std::move(on_size);
}

} // namespace platform::appkit
