/*
 * Implements a GTK widget that holds a row's content, paints the rounded selection under it and
 * lets the content slide sideways over a widget on each side. It stores no selected state: once
 * rooted, a rounded one listens to its parent row and to the list, whose state changes queue a
 * redraw. Slide changes go through put_slide, which sets visibility and clipping and queues
 * allocation; allocate then places the children and snapshot paints them back to front. Direct
 * slides and glides first stop a running glide, so one tick at most drives the slide.
 */
#include "platform/appkit/list_row.h"

#include "platform/appkit/ticks.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

// The parent instance must come first, as GObject relies on that layout. The child pointers are
// borrowed: the widget tree owns the children, and dispose clears the fields.
struct ZoxRowView {
    GtkWidget parent_instance;
    bool rounded;
    GtkWidget *watched;   // the row whose selected state it draws
    GtkWidget *content;   // drawn and picked over what lies behind it
    GtkWidget *behind[2]; // uncovered when the content slides: leading, trailing
    double slide;
    unsigned glide; // the tick of a running glide, or 0
};
struct ZoxRowViewClass {
    GtkWidgetClass parent_class;
};
G_DEFINE_TYPE(ZoxRowView, zox_row_view, GTK_TYPE_WIDGET)

namespace {

namespace ffi = zox_process::ffi_guard;

// The accent needs both the focus inside the list and an active window, as GTK flags widgets of an
// inactive one as backdrop. Without a list view above, the result is the faint text colour.
GdkRGBA selection_colour(GtkWidget *w) {
    GtkWidget *view = gtk_widget_get_ancestor(w, GTK_TYPE_LIST_VIEW);
    bool emphasized = view && (gtk_widget_get_state_flags(view) & GTK_STATE_FLAG_FOCUS_WITHIN) &&
                      !(gtk_widget_get_state_flags(w) & GTK_STATE_FLAG_BACKDROP);
    GdkRGBA c{0.21f, 0.52f, 0.89f, 1.0f};
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    // The list's colours: a selected row's own text colour is the one drawn on the accent.
    GtkStyleContext *style = gtk_widget_get_style_context(view ? view : w);
    if (emphasized) {
        gtk_style_context_lookup_color(style, "theme_selected_bg_color", &c);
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
    auto *self = reinterpret_cast<ZoxRowView *>(w);
    for (GtkWidget *c : self->behind)
        if (c)
            gtk_widget_snapshot_child(w, c, snapshot);
    if (!self->content)
        return;
    if (self->slide != 0) {
        // A slid row's content covers what lies behind it, as the list's own background would.
        GdkRGBA bg{1, 1, 1, 1};
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GtkWidget *view = gtk_widget_get_ancestor(w, GTK_TYPE_LIST_VIEW);
        GtkStyleContext *style = gtk_widget_get_style_context(view ? view : w);
        gtk_style_context_lookup_color(style, "theme_base_color", &bg);
        G_GNUC_END_IGNORE_DEPRECATIONS
        graphene_rect_t box = GRAPHENE_RECT_INIT(float(self->slide), 0, float(gtk_widget_get_width(w)),
                                                 float(gtk_widget_get_height(w)));
        // The backing moves with the content: in a row 300 wide, a slide of 60 covers 60 to 360
        // and leaves 0 to 60 open. The overflow set in put_slide cuts off the rest.
        gtk_snapshot_append_color(snapshot, &bg, &box);
    }
    gtk_widget_snapshot_child(w, self->content, snapshot);
}

// Leading is the left side, right to left the right one.
bool on_left(GtkWidget *row_view, bool trailing) {
    return trailing == (gtk_widget_get_direction(row_view) == GTK_TEXT_DIR_RTL);
}

// A side is uncovered while the content slides away from it.
bool uncovered(GtkWidget *row_view, bool trailing, double slide) {
    // At slide 0 neither side is uncovered. A slide of -40 uncovers the trailing side left to
    // right, and the leading one right to left.
    return on_left(row_view, trailing) ? slide > 0 : slide < 0;
}

// What lies behind is as wide as it asks, at most the row.
int behind_width(GtkWidget *c, int width, int height) {
    int min = 0, nat = 0;
    gtk_widget_measure(c, GTK_ORIENTATION_HORIZONTAL, height, &min, &nat, nullptr, nullptr);
    // The minimum wins over the row's width, as GTK widgets must not be allocated less: in a row
    // 120 wide, a natural width of 200 gives 120, but a minimum of 150 gives 150.
    return std::max(min, std::min(nat, width));
}

// Like a bin: the content decides the size; what lies behind it does not.
void row_view_measure(GtkWidget *w, GtkOrientation orientation, int for_size, int *minimum, int *natural,
                      int *minimum_baseline, int *natural_baseline) {
    auto *self = reinterpret_cast<ZoxRowView *>(w);
    *minimum = *natural = 0;
    if (self->content && gtk_widget_should_layout(self->content))
        gtk_widget_measure(self->content, orientation, for_size, minimum, natural, minimum_baseline,
                           natural_baseline);
}

void row_view_allocate(GtkWidget *w, int width, int height, int baseline) {
    auto *self = reinterpret_cast<ZoxRowView *>(w);
    if (self->content && gtk_widget_should_layout(self->content)) {
        // The content keeps the row's full width and is only moved by the transform, so a slide
        // does not change its layout.
        graphene_point_t at = GRAPHENE_POINT_INIT(float(self->slide), 0);
        gtk_widget_allocate(self->content, width, height, baseline, gsk_transform_translate(nullptr, &at));
    }
    for (int side = 0; side < 2; ++side) {
        GtkWidget *c = self->behind[side];
        if (!c || !gtk_widget_should_layout(c))
            continue;
        int cw = behind_width(c, width, height);
        // A widget 80 wide in a row 300 wide starts at 0 on the left side, or at 220 on the right.
        GtkAllocation a{on_left(w, side == 1) ? 0 : width - cw, 0, cw, height};
        gtk_widget_size_allocate(c, &a, -1);
    }
}

// GTK passes the flags from before the change; the XOR leaves the bits that differ, so hovering
// causes no redraw here.
void on_row_state(GtkWidget *row, GtkStateFlags old, gpointer self) {
    if ((gtk_widget_get_state_flags(row) ^ old) & (GTK_STATE_FLAG_SELECTED | GTK_STATE_FLAG_FOCUS_WITHIN))
        gtk_widget_queue_draw(GTK_WIDGET(self));
}

void on_view_state(GtkWidget *view, GtkStateFlags old, gpointer self) {
    // The selection's colour follows the list's focus.
    if ((gtk_widget_get_state_flags(view) ^ old) & GTK_STATE_FLAG_FOCUS_WITHIN)
        gtk_widget_queue_draw(GTK_WIDGET(self));
}

// Harmless when nothing is watched, so root, unroot and dispose can all call it. The weak pointer
// has to go before this widget does: otherwise the row's end would write null into freed memory.
void unwatch(ZoxRowView *self) {
    if (!self->watched)
        return;
    g_signal_handlers_disconnect_by_data(self->watched, self);
    if (GtkWidget *view = gtk_widget_get_parent(self->watched))
        g_signal_handlers_disconnect_by_data(view, self);
    g_object_remove_weak_pointer(G_OBJECT(self->watched), reinterpret_cast<gpointer *>(&self->watched));
    self->watched = nullptr;
}

// The row above can be found once the widget is in a window. Dropping an earlier watch first keeps
// the handlers from being connected twice.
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

// GObject may dispose an object more than once, so each step leaves a state in which it can be
// repeated.
void row_view_dispose(GObject *object) {
    GtkWidget *w = GTK_WIDGET(object);
    unwatch(reinterpret_cast<ZoxRowView *>(w));
    auto *self = reinterpret_cast<ZoxRowView *>(w);
    // The tick's callback holds plain pointers to this widget, so it must not outlive it.
    if (self->glide)
        platform::appkit::remove_tick(w, std::exchange(self->glide, 0u));
    self->content = nullptr;
    self->behind[0] = self->behind[1] = nullptr;
    while (GtkWidget *c = gtk_widget_get_first_child(w))
        gtk_widget_unparent(c);
    G_OBJECT_CLASS(zox_row_view_parent_class)->dispose(object);
}

} // namespace

static void zox_row_view_init(ZoxRowView *self) {
    self->rounded = false;
    self->watched = nullptr;
    self->content = nullptr;
    self->behind[0] = self->behind[1] = nullptr;
    self->slide = 0;
    self->glide = 0;
}
static void zox_row_view_class_init(ZoxRowViewClass *klass) {
    G_OBJECT_CLASS(klass)->dispose = row_view_dispose;
    GtkWidgetClass *widget = GTK_WIDGET_CLASS(klass);
    widget->snapshot = row_view_snapshot;
    widget->root = row_view_root;
    widget->unroot = row_view_unroot;
    widget->measure = row_view_measure;
    widget->size_allocate = row_view_allocate;
}

namespace platform::appkit {

// A row of 300 by 40 gives a rectangle at 5, 1 of 290 by 38. A row 8 wide is held at width 0, and
// the snapshot then paints no selection.
SelectionRect rounded_selection(double width, double height) {
    return SelectionRect{5, 1, std::max(0.0, width - 10), std::max(0.0, height - 2), 5};
}

// The rounded flag is set before the widget can be rooted, since rooting reads it to decide
// whether to watch the row. The new widget has a floating reference, which its future parent takes
// over.
Widget *row_view_new(Widget *child, bool rounded) {
    GtkWidget *w = GTK_WIDGET(g_object_new(zox_row_view_get_type(), nullptr));
    auto *self = reinterpret_cast<ZoxRowView *>(w);
    self->rounded = rounded;
    self->content = child;
    if (child)
        gtk_widget_set_parent(child, w);
    return w;
}

void row_view_set_behind(Widget *row_view, bool trailing, Widget *widget) {
    if (!is_row_view(row_view))
        return;
    auto *self = reinterpret_cast<ZoxRowView *>(row_view);
    GtkWidget *&slot = self->behind[trailing ? 1 : 0];
    if (slot == widget)
        return;
    if (slot)
        gtk_widget_unparent(slot);
    slot = widget;
    if (widget) {
        // Before the content, so the content is drawn and picked over it.
        gtk_widget_insert_before(widget, row_view, self->content);
        gtk_widget_set_child_visible(widget, uncovered(row_view, trailing, self->slide));
    }
    gtk_widget_queue_allocate(row_view);
    gtk_widget_queue_draw(row_view);
}

Widget *row_view_behind(Widget *row_view, bool trailing) {
    return is_row_view(row_view) ? reinterpret_cast<ZoxRowView *>(row_view)->behind[trailing ? 1 : 0]
                                 : nullptr;
}

namespace {

// Drops the glide without calling its done callback.
void stop_glide(ZoxRowView *self) {
    if (self->glide)
        remove_tick(GTK_WIDGET(self), std::exchange(self->glide, 0u));
}

// Direct slides and glide frames both end here. Setting the same value again costs no layout, and
// NaN or infinity is refused before it can reach the allocation's transform.
void put_slide(Widget *row_view, double offset) {
    auto *self = reinterpret_cast<ZoxRowView *>(row_view);
    if (!std::isfinite(offset) || self->slide == offset)
        return;
    self->slide = offset;
    // The slid content stays inside the row.
    gtk_widget_set_overflow(row_view, offset != 0 ? GTK_OVERFLOW_HIDDEN : GTK_OVERFLOW_VISIBLE);
    for (int side = 0; side < 2; ++side)
        if (self->behind[side])
            gtk_widget_set_child_visible(self->behind[side], uncovered(row_view, side == 1, offset));
    gtk_widget_queue_allocate(row_view);
    gtk_widget_queue_draw(row_view);
}

} // namespace

void row_view_set_slide(Widget *row_view, double offset) {
    if (!is_row_view(row_view))
        return;
    stop_glide(reinterpret_cast<ZoxRowView *>(row_view));
    put_slide(row_view, offset);
}

void row_view_glide_slide(Widget *row_view, double offset, std::function<void()> done) {
    if (!is_row_view(row_view))
        return;
    auto *self = reinterpret_cast<ZoxRowView *>(row_view);
    stop_glide(self);
    double from = self->slide;
    // Nothing to animate, or no frames to expect while unmapped: the callback runs before this
    // function returns. A target that is not finite leaves the slide as it was.
    if (from == offset || !std::isfinite(offset) || !gtk_widget_get_mapped(row_view)) {
        put_slide(row_view, offset);
        if (done)
            done();
        return;
    }
    std::int64_t start = frame_time_us(row_view);
    self->glide = add_tick(row_view, [row_view, self, from, offset, start, done](const FrameTime &t) {
        // After 90,000 microseconds, half of the 0.18 seconds, f is 0.5 and eased is 1 - 0.125 =
        // 0.875: a glide from 0 to 80 is then at 70. The clamp holds a frame stamped before the
        // start at 0.
        double f = std::clamp(double(t.frame_us - start) / (kSlideGlideSeconds * 1e6), 0.0, 1.0);
        double eased = 1 - (1 - f) * (1 - f) * (1 - f); // eases out
        put_slide(row_view, f >= 1 ? offset : from + (offset - from) * eased);
        if (f < 1)
            return true;
        // Cleared before the callback, which may start another glide: its id must not be
        // overwritten, and stop_glide must not remove the tick that ends here by returning false.
        self->glide = 0;
        if (done)
            done();
        return false;
    });
}

int row_view_behind_width(Widget *row_view, bool trailing) {
    Widget *c = row_view_behind(row_view, trailing);
    return c ? behind_width(c, gtk_widget_get_width(row_view), gtk_widget_get_height(row_view)) : 0;
}

double row_view_slide(Widget *row_view) {
    return is_row_view(row_view) ? reinterpret_cast<ZoxRowView *>(row_view)->slide : 0;
}

bool is_row_view(Widget *w) {
    return w && G_TYPE_CHECK_INSTANCE_TYPE(w, zox_row_view_get_type());
}

bool row_view_rounded(Widget *row_view) {
    return is_row_view(row_view) && reinterpret_cast<ZoxRowView *>(row_view)->rounded;
}

Widget *row_view_child(Widget *row_view) {
    return is_row_view(row_view) ? reinterpret_cast<ZoxRowView *>(row_view)->content : nullptr;
}

Widget *row_view_of(Widget *child) {
    // Looks one level up only: a widget deeper inside the content gives null.
    GtkWidget *parent = child ? gtk_widget_get_parent(child) : nullptr;
    return is_row_view(parent) ? parent : nullptr;
}

// Climbs until the parent is the list view, whatever lies between; a cell outside a list view runs
// out of parents and gives null.
Widget *row_of_cell(Widget *cell) {
    for (GtkWidget *w = cell; w; w = gtk_widget_get_parent(w)) {
        GtkWidget *parent = gtk_widget_get_parent(w);
        if (parent && GTK_IS_LIST_VIEW(parent))
            return w;
    }
    return nullptr;
}

} // namespace platform::appkit
