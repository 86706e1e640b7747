#include "platform/appkit/list_row.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>

struct ZoxRowView {
    GtkWidget parent_instance;
    bool rounded;
    GtkWidget *watched; // the row whose selected state it draws
};
struct ZoxRowViewClass {
    GtkWidgetClass parent_class;
};
G_DEFINE_TYPE(ZoxRowView, zox_row_view, GTK_TYPE_WIDGET)

namespace {

namespace ffi = zox_process::ffi_guard;

GdkRGBA selection_colour(GtkWidget *w) {
    GtkWidget *view = gtk_widget_get_ancestor(w, GTK_TYPE_LIST_VIEW);
    bool emphasized = view && (gtk_widget_get_state_flags(view) & GTK_STATE_FLAG_FOCUS_WITHIN) &&
                      !(gtk_widget_get_state_flags(w) & GTK_STATE_FLAG_BACKDROP);
    GdkRGBA c{0.21f, 0.52f, 0.89f, 1.0f};
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    // The list's colours: a selected row's own text colour is the one drawn on the accent.
    GtkStyleContext *style = gtk_widget_get_style_context(view ? view : w);
    if (emphasized) {
        gtk_style_context_lookup_color(style, "accent_bg_color", &c);
    } else {
        // The list's text colour, faint: a selection that does not call for the eye.
        gtk_style_context_get_color(style, &c);
        c.alpha = 0.12f;
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    return c;
}

void row_view_snapshot(GtkWidget *w, GtkSnapshot *snapshot) {
    ffi::contain([&] {
        // The row holds the selected state; it does not pass it to its child.
        GtkWidget *row = gtk_widget_get_parent(w);
        GtkStateFlags flags = gtk_widget_get_state_flags(row ? row : w);
        if (reinterpret_cast<ZoxRowView *>(w)->rounded && (flags & GTK_STATE_FLAG_SELECTED)) {
            platform::appkit::SelectionRect r =
                platform::appkit::rounded_selection(gtk_widget_get_width(w), gtk_widget_get_height(w));
            if (r.width > 0 && r.height > 0) {
                GskRoundedRect rounded;
                graphene_rect_t box =
                    GRAPHENE_RECT_INIT(float(r.x), float(r.y), float(r.width), float(r.height));
                gsk_rounded_rect_init_from_rect(&rounded, &box, float(r.radius));
                GdkRGBA colour = selection_colour(w);
                gtk_snapshot_push_rounded_clip(snapshot, &rounded);
                gtk_snapshot_append_color(snapshot, &colour, &box);
                gtk_snapshot_pop(snapshot);
            }
        }
    });
    for (GtkWidget *c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
        gtk_widget_snapshot_child(w, c, snapshot);
}

void on_row_state(GtkWidget *row, GtkStateFlags old, gpointer self) {
    if ((gtk_widget_get_state_flags(row) ^ old) & (GTK_STATE_FLAG_SELECTED | GTK_STATE_FLAG_FOCUS_WITHIN))
        gtk_widget_queue_draw(GTK_WIDGET(self));
}

void on_view_state(GtkWidget *view, GtkStateFlags old, gpointer self) {
    // The selection's colour follows the list's focus.
    if ((gtk_widget_get_state_flags(view) ^ old) & GTK_STATE_FLAG_FOCUS_WITHIN)
        gtk_widget_queue_draw(GTK_WIDGET(self));
}

void unwatch(ZoxRowView *self) {
    if (!self->watched)
        return;
    g_signal_handlers_disconnect_by_data(self->watched, self);
    if (GtkWidget *view = gtk_widget_get_parent(self->watched))
        g_signal_handlers_disconnect_by_data(view, self);
    g_object_remove_weak_pointer(G_OBJECT(self->watched), reinterpret_cast<gpointer *>(&self->watched));
    self->watched = nullptr;
}

void row_view_root(GtkWidget *w) {
    GTK_WIDGET_CLASS(zox_row_view_parent_class)->root(w);
    auto *self = reinterpret_cast<ZoxRowView *>(w);
    unwatch(self);
    GtkWidget *row = gtk_widget_get_parent(w);
    if (!self->rounded || !row)
        return;
    self->watched = row;
    g_object_add_weak_pointer(G_OBJECT(row), reinterpret_cast<gpointer *>(&self->watched));
    g_signal_connect(row, "state-flags-changed", G_CALLBACK(on_row_state), self);
    if (GtkWidget *view = gtk_widget_get_parent(row))
        g_signal_connect(view, "state-flags-changed", G_CALLBACK(on_view_state), self);
}

void row_view_unroot(GtkWidget *w) {
    unwatch(reinterpret_cast<ZoxRowView *>(w));
    GTK_WIDGET_CLASS(zox_row_view_parent_class)->unroot(w);
}

void row_view_dispose(GObject *object) {
    GtkWidget *w = GTK_WIDGET(object);
    unwatch(reinterpret_cast<ZoxRowView *>(w));
    while (GtkWidget *c = gtk_widget_get_first_child(w))
        gtk_widget_unparent(c);
    G_OBJECT_CLASS(zox_row_view_parent_class)->dispose(object);
}

} // namespace

static void zox_row_view_init(ZoxRowView *self) {
    self->rounded = false;
    self->watched = nullptr;
}
static void zox_row_view_class_init(ZoxRowViewClass *klass) {
    G_OBJECT_CLASS(klass)->dispose = row_view_dispose;
    GtkWidgetClass *widget = GTK_WIDGET_CLASS(klass);
    widget->snapshot = row_view_snapshot;
    widget->root = row_view_root;
    widget->unroot = row_view_unroot;
    gtk_widget_class_set_layout_manager_type(widget, GTK_TYPE_BIN_LAYOUT);
}

namespace platform::appkit {

SelectionRect rounded_selection(double width, double height) {
    return SelectionRect{5, 1, std::max(0.0, width - 10), std::max(0.0, height - 2), 5};
}

Widget *row_view_new(Widget *child, bool rounded) {
    GtkWidget *w = GTK_WIDGET(g_object_new(zox_row_view_get_type(), nullptr));
    reinterpret_cast<ZoxRowView *>(w)->rounded = rounded;
    if (child)
        gtk_widget_set_parent(child, w);
    return w;
}

bool is_row_view(Widget *w) {
    return w && G_TYPE_CHECK_INSTANCE_TYPE(w, zox_row_view_get_type());
}

bool row_view_rounded(Widget *row_view) {
    return is_row_view(row_view) && reinterpret_cast<ZoxRowView *>(row_view)->rounded;
}

Widget *row_view_child(Widget *row_view) {
    return is_row_view(row_view) ? gtk_widget_get_first_child(row_view) : nullptr;
}

Widget *row_view_of(Widget *child) {
    GtkWidget *parent = child ? gtk_widget_get_parent(child) : nullptr;
    return is_row_view(parent) ? parent : nullptr;
}

Widget *row_of_cell(Widget *cell) {
    for (GtkWidget *w = cell; w; w = gtk_widget_get_parent(w)) {
        GtkWidget *parent = gtk_widget_get_parent(w);
        if (parent && GTK_IS_LIST_VIEW(parent))
            return w;
    }
    return nullptr;
}

} // namespace platform::appkit
