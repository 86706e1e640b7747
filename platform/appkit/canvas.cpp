#include "platform/appkit/canvas.h"

#include "platform/appkit/detail/pick.h"

#include <gtk/gtk.h>

namespace {
struct CanvasState {
    platform::appkit::CanvasPainter painter;
    std::uint64_t paints = 0;
};
} // namespace

G_DECLARE_FINAL_TYPE(ZoxCanvas, zox_canvas, ZOX, CANVAS, GtkWidget)
struct _ZoxCanvas {
    GtkWidget parent_instance;
    CanvasState *state;
};
G_DEFINE_TYPE(ZoxCanvas, zox_canvas, GTK_TYPE_WIDGET)

static void zox_canvas_finalize(GObject *object) {
    delete ZOX_CANVAS(object)->state;
    G_OBJECT_CLASS(zox_canvas_parent_class)->finalize(object);
}

// A canvas takes the size the core gives it.
static void zox_canvas_measure(GtkWidget *, GtkOrientation, int, int *minimum, int *natural,
                               int *minimum_baseline, int *natural_baseline) {
    *minimum = 0;
    *natural = 0;
    *minimum_baseline = -1;
    *natural_baseline = -1;
}

static void zox_canvas_snapshot(GtkWidget *widget, GtkSnapshot *snapshot) {
    CanvasState &st = *ZOX_CANVAS(widget)->state;
    int w = gtk_widget_get_width(widget), h = gtk_widget_get_height(widget);
    ++st.paints;
    if (!st.painter || w <= 0 || h <= 0)
        return;
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, float(w), float(h));
    cairo_t *cr = gtk_snapshot_append_cairo(snapshot, &bounds);
    // A copy: the painter may replace itself while it paints.
    platform::appkit::CanvasPainter painter = st.painter;
    painter(cr, w, h);
    cairo_destroy(cr);
}

// A canvas that takes nothing lets the pointer through to the views behind it,
// as a layout-only container does.
static gboolean zox_canvas_contains(GtkWidget *widget, double x, double y) {
    if (x < 0 || y < 0 || x >= gtk_widget_get_width(widget) || y >= gtk_widget_get_height(widget))
        return FALSE;
    return platform::appkit::detail::container_pick(widget, x, y);
}

static void zox_canvas_class_init(ZoxCanvasClass *klass) {
    GTK_WIDGET_CLASS(klass)->contains = zox_canvas_contains;
    G_OBJECT_CLASS(klass)->finalize = zox_canvas_finalize;
    GTK_WIDGET_CLASS(klass)->measure = zox_canvas_measure;
    GTK_WIDGET_CLASS(klass)->snapshot = zox_canvas_snapshot;
}

static void zox_canvas_init(ZoxCanvas *self) {
    self->state = new CanvasState;
    gtk_widget_set_overflow(GTK_WIDGET(self), GTK_OVERFLOW_HIDDEN);
}

namespace platform::appkit {

Widget *canvas_new() {
    return GTK_WIDGET(g_object_new(zox_canvas_get_type(), nullptr));
}

bool is_canvas(Widget *w) {
    return w && ZOX_IS_CANVAS(w);
}

void canvas_set_painter(Widget *canvas, CanvasPainter painter) {
    if (!is_canvas(canvas))
        return;
    ZOX_CANVAS(canvas)->state->painter = std::move(painter);
    gtk_widget_queue_draw(canvas);
}

std::uint64_t canvas_paint_count(Widget *canvas) {
    return is_canvas(canvas) ? ZOX_CANVAS(canvas)->state->paints : 0;
}

void post_main(std::move_only_function<void()> job) {
    using Job = std::move_only_function<void()>;
    // An idle source, not an invoke: the job runs on a later turn even when the
    // main thread posts it.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<Job *>(data))();
            return G_SOURCE_REMOVE;
        },
        new Job(std::move(job)), [](gpointer data) { delete static_cast<Job *>(data); });
}

} // namespace platform::appkit
