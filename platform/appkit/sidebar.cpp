/*
 * Builds a list-view sidebar in a scrolled window and drives it through caller-supplied handlers.
 * The list model holds nothing but row indices; what a row shows is asked of the cell handler when
 * GTK binds a recycled cell to it or when the row is refreshed. A SidebarState hangs on the
 * scrolled window and a CellParts on each cell box, both as GObject qdata, and the callbacks find
 * their way back through these. The map of bound cells links the two: binding fills it, unbinding
 * clears it, and refresh, drop marking and cell lookup read it. Row drags stay within one sidebar
 * and end in the drop handler with a source row and a gap.
 */
#include "platform/appkit/sidebar.h"

#include "platform/appkit/detail/row_holder.h"
#include "platform/appkit/menu.h"
#include "platform/appkit/ticks.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// --- the row objects: one per shown row, holding its index ---

G_DECLARE_FINAL_TYPE(ZoxSidebarRow, zox_sidebar_row, ZOX, SIDEBAR_ROW, GObject)
struct _ZoxSidebarRow {
    GObject parent_instance;
    // Position in the model, written by sidebar_set_rows right after creation; on_bind passes it
    // to the cell handler.
    guint index;
};
G_DEFINE_TYPE(ZoxSidebarRow, zox_sidebar_row, G_TYPE_OBJECT)
static void zox_sidebar_row_class_init(ZoxSidebarRowClass *) {}
static void zox_sidebar_row_init(ZoxSidebarRow *self) {
    self->index = 0;
}

// --- the model: the shown rows ---

G_DECLARE_FINAL_TYPE(ZoxSidebarRows, zox_sidebar_rows, ZOX, SIDEBAR_ROWS, GObject)
struct _ZoxSidebarRows {
    GObject parent_instance;
    // Held by pointer because GObject allocates the instance as raw memory and runs no C++
    // constructors; init creates the vector and finalize deletes it. Each element is one owned
    // reference.
    std::vector<GObject *> *rows;
};
static void zox_sidebar_rows_model_init(GListModelInterface *iface);
G_DEFINE_TYPE_WITH_CODE(ZoxSidebarRows, zox_sidebar_rows, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(G_TYPE_LIST_MODEL, zox_sidebar_rows_model_init))

static void zox_sidebar_rows_finalize(GObject *object) {
    auto *self = ZOX_SIDEBAR_ROWS(object);
    for (GObject *r : *self->rows)
        g_object_unref(r);
    delete self->rows;
    G_OBJECT_CLASS(zox_sidebar_rows_parent_class)->finalize(object);
}
static void zox_sidebar_rows_class_init(ZoxSidebarRowsClass *klass) {
    G_OBJECT_CLASS(klass)->finalize = zox_sidebar_rows_finalize;
}
static void zox_sidebar_rows_init(ZoxSidebarRows *self) {
    self->rows = new std::vector<GObject *>;
}
// GTK asks only for shown rows; answers read our own vector and never call out.
static GType rows_item_type(GListModel *) {
    return zox_sidebar_row_get_type();
}
static guint rows_n_items(GListModel *model) {
    return guint(ZOX_SIDEBAR_ROWS(model)->rows->size());
}
// The GListModel contract hands the caller a new reference, hence the ref, and a position past the
// end must give null. With 3 rows, position 3 gives null.
static gpointer rows_get_item(GListModel *model, guint position) {
    auto *rows = ZOX_SIDEBAR_ROWS(model)->rows;
    return position < rows->size() ? g_object_ref((*rows)[position]) : nullptr;
}
static void zox_sidebar_rows_model_init(GListModelInterface *iface) {
    iface->get_item_type = rows_item_type;
    iface->get_n_items = rows_n_items;
    iface->get_item = rows_get_item;
}

namespace platform::appkit {
namespace {

// The widgets and display state of one cell. The widget pointers are borrowed from the widget
// tree, and the struct itself is freed with the cell box. Cells are recycled, so whatever depends
// on the row must be written again on each bind.
struct CellParts {
    GtkWidget *icon_box = nullptr; // overlay: image and ring
    GtkWidget *image = nullptr;
    GtkWidget *ring = nullptr;
    GtkWidget *title = nullptr;
    GtkWidget *trailing = nullptr;
    // Non-null exactly while the cell is busy; apply_spinner creates and removes it.
    GtkWidget *spinner = nullptr;
    GtkWidget *badge = nullptr;
    GtkWidget *accessory = nullptr;
    std::optional<SidebarRing> ring_state;
    // Id of the running tick, 0 when the ring is still.
    unsigned spin_tick = 0;
    double spin_angle = 0;
    bool header = false;
    bool selectable = true;
    // The row bound now, empty between unbind and the next bind; clicks, drags and hit tests
    // ignore a cell without one.
    std::optional<std::size_t> row;
    std::optional<std::string> badge_text;
    // The size last applied to the badge label; 0 means the label still has the attributes from
    // make_cell.
    double badge_points = 0;
};

// One per sidebar, owned by the scrolled window's qdata. It holds its own reference on the
// selection, which in turn keeps the model alive, so the model pointer is borrowed.
struct SidebarState {
    SidebarHandlers handlers;
    ZoxSidebarRows *model = nullptr;
    GtkSingleSelection *selection = nullptr;
    GtkWidget *list = nullptr;
    std::map<std::size_t, GtkWidget *> bound; // row -> its cell
    std::optional<std::size_t> dragging;      // the row this sidebar is dragging now
    GtkWidget *gap_row = nullptr;             // the row showing the drop gap, and its class
    const char *gap_class = nullptr;
};

GQuark state_quark() {
    static GQuark q = g_quark_from_static_string("zox-sidebar");
    return q;
}
GQuark parts_quark() {
    static GQuark q = g_quark_from_static_string("zox-sidebar-cell");
    return q;
}
// Null for a null widget or one that is no sidebar, so the public functions can be called on
// either and do nothing.
SidebarState *state_of(Widget *w) {
    return w ? static_cast<SidebarState *>(g_object_get_qdata(G_OBJECT(w), state_quark())) : nullptr;
}
// Null for a widget that is no cell, which lets row_at test arbitrary widgets while climbing the
// tree.
CellParts *parts_of(GtkWidget *cell) {
    return cell ? static_cast<CellParts *>(g_object_get_qdata(G_OBJECT(cell), parts_quark())) : nullptr;
}

// A file wins over an icon name when both are set.
void set_image(GtkWidget *image, const SidebarImage &source) {
    if (!source.file.empty())
        gtk_image_set_from_file(GTK_IMAGE(image), source.file.c_str());
    else
        gtk_image_set_from_icon_name(GTK_IMAGE(image), source.icon_name.c_str());
    if (source.tint) {
        char css[96];
        g_snprintf(css, sizeof css, "image { color: rgba(%d,%d,%d,%.3f); }", int(source.tint->red * 255),
                   int(source.tint->green * 255), int(source.tint->blue * 255), source.tint->alpha);
        set_own_css(image, css);
    } else {
        // Cells are recycled, so an earlier row's tint has to be cleared explicitly.
        set_own_css(image, "");
    }
}

// Paints a translucent disc in the background colour and over it an arc in the text colour. The
// data pointer is the cell's CellParts, so changing ring_state or spin_angle and queueing a draw
// is enough to update it.
void draw_ring(GtkDrawingArea *area, cairo_t *cr, int width, int height, gpointer data) {
    auto *parts = static_cast<CellParts *>(data);
    if (!parts->ring_state)
        return;
    double side = std::max(std::min(double(width), double(height)), 0.0);
    // Keeps the 2-wide stroke inside the area. For 16 by 16 the inset is 1.5 and the radius 6.5,
    // so the stroke spans 5.5 to 7.5 from the centre; for a side of 2 the inset is 1, the radius
    // 0, and nothing is drawn.
    double inset = std::min(side / 2, 1.5);
    double r = (side - 2 * inset) / 2;
    if (r <= 0)
        return;
    GdkRGBA fg, bg;
    GtkStyleContext *ctx = gtk_widget_get_style_context(GTK_WIDGET(area));
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_style_context_get_color(ctx, &fg);
    if (!gtk_style_context_lookup_color(ctx, "theme_bg_color", &bg))
        bg = GdkRGBA{1, 1, 1, 1};
    G_GNUC_END_IGNORE_DEPRECATIONS
    double cx = width / 2.0, cy = height / 2.0;
    cairo_arc(cr, cx, cy, r, 0, 2 * G_PI);
    cairo_set_source_rgba(cr, bg.red, bg.green, bg.blue, 0.82);
    cairo_fill(cr);
    // The fraction of the circle to stroke; 0.25 gives a quarter turn, and 0 or less leaves just
    // the disc.
    double end = std::clamp(parts->ring_state->stroke_end, 0.0, 1.0);
    if (end <= 0)
        return;
    // Cairo measures angles from three o'clock, so a quarter turn back starts the arc at the top;
    // positive angles run clockwise on screen.
    double start = -G_PI / 2 + parts->spin_angle;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, start, start + end * 2 * G_PI);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, fg.red, fg.green, fg.blue, fg.alpha);
    cairo_stroke(cr);
}

// Also resets the angle, so a ring that stops spinning is drawn from the top again. Calling it
// with no tick running is harmless.
void stop_spin(CellParts &p) {
    if (p.spin_tick) {
        remove_tick(p.ring, p.spin_tick);
        p.spin_tick = 0;
    }
    p.spin_angle = 0;
}

// Starts, keeps or stops the spin to match the ring. A ring that is already spinning keeps its
// tick and start time, so refreshing a row doesn't make the arc jump.
void apply_ring(CellParts &p, const std::optional<SidebarRing> &ring) {
    p.ring_state = ring;
    gtk_widget_set_visible(p.ring, ring.has_value());
    if (!ring || !ring->spinning) {
        stop_spin(p);
    } else if (!p.spin_tick) {
        // One turn every 0.9 s, from the clock's frame time.
        CellParts *parts = &p;
        // Captured once; each frame's angle is computed from the time elapsed since, so dropped
        // frames don't slow the turn.
        std::int64_t start = frame_time_us(p.ring);
        p.spin_tick = add_tick(p.ring, [parts, start](const FrameTime &t) {
            double turns = double(t.frame_us - start) / 900000.0;
            // Just the fraction of a turn counts: 1125000 us after the start is 1.25 turns, so the
            // angle is 0.25 of a circle, or pi/2.
            parts->spin_angle = (turns - std::floor(turns)) * 2 * G_PI;
            gtk_widget_queue_draw(parts->ring);
            return true;
        });
    }
    gtk_widget_queue_draw(p.ring);
}

// The spinner exists only while busy, so a change is detected by comparing the flag with the
// pointer. Reads badge_text, which apply_cell must have set before.
void apply_spinner(CellParts &p, bool busy) {
    if (busy == (p.spinner != nullptr))
        return;
    if (busy) {
        p.spinner = gtk_spinner_new();
        gtk_spinner_start(GTK_SPINNER(p.spinner));
        gtk_box_prepend(GTK_BOX(p.trailing), p.spinner);
    } else {
        gtk_spinner_stop(GTK_SPINNER(p.spinner));
        gtk_box_remove(GTK_BOX(p.trailing), p.spinner);
        // Removing it from the box dropped the last reference, so the pointer must not outlive
        // this line.
        p.spinner = nullptr;
    }
    // The badge gives way to the spinner.
    gtk_widget_set_visible(p.badge, !busy && p.badge_text.has_value());
}

// Writes the whole spec into the cell, hiding what the spec lacks, since the cell may still show
// another row. Both on_bind and sidebar_refresh_row come through here. A header shows its title
// alone, whatever else the spec carries.
void apply_cell(GtkWidget *cell, const SidebarCell &c) {
    CellParts &p = *parts_of(cell);
    p.header = c.header;
    gtk_label_set_text(GTK_LABEL(p.title), c.title.c_str());
    if (c.header)
        add_css_class(p.title, "dim-label");
    else
        remove_css_class(p.title, "dim-label");
    gtk_widget_set_visible(p.icon_box, !c.header && c.icon.has_value());
    if (c.icon)
        set_image(p.image, *c.icon);
    p.badge_text = c.header ? std::nullopt : c.badge;
    // The attribute list is rebuilt only on a size change, and replaces the one from make_cell, so
    // the tabular digits have to be put in again.
    if (p.badge_points != c.badge_points) {
        p.badge_points = c.badge_points;
        g_autoptr(PangoAttrList) attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum"));
        pango_attr_list_insert(attrs, pango_attr_size_new(int(c.badge_points * PANGO_SCALE)));
        gtk_label_set_attributes(GTK_LABEL(p.badge), attrs);
    }
    gtk_label_set_text(GTK_LABEL(p.badge), p.badge_text ? p.badge_text->c_str() : "");
    // Needed besides the same rule in apply_spinner, which returns early when the busy state
    // hasn't changed and so would miss a badge that came or went.
    gtk_widget_set_visible(p.badge, p.badge_text.has_value() && !(c.busy && !c.header));
    gtk_widget_set_visible(p.accessory, !c.header && c.accessory.has_value());
    if (c.accessory)
        set_image(p.accessory, *c.accessory);
    apply_spinner(p, c.busy && !c.header);
    // The ring lies over the icon, so a header or a row without an icon gets none, which also
    // stops a spin left running.
    apply_ring(p, c.header || !c.icon ? std::nullopt : c.ring);
}

// Builds an empty cell: the icon with its ring overlay, the title taking the spare width, then the
// trailing box with badge and accessory. Content comes later from apply_cell.
GtkWidget *make_cell() {
    auto *p = new CellParts;
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    // From here the box owns the parts and frees them when it is finalized.
    g_object_set_qdata_full(G_OBJECT(box), parts_quark(), p,
                            [](gpointer d) { delete static_cast<CellParts *>(d); });
    p->icon_box = gtk_overlay_new();
    gtk_widget_set_valign(p->icon_box, GTK_ALIGN_CENTER);
    p->image = gtk_image_new();
    gtk_image_set_pixel_size(GTK_IMAGE(p->image), 16);
    gtk_overlay_set_child(GTK_OVERLAY(p->icon_box), p->image);
    p->ring = gtk_drawing_area_new();
    // Lets pointer events pass through to what is under the ring.
    gtk_widget_set_can_target(p->ring, FALSE);
    // No destroy notify for the parts, since the box's qdata already owns them.
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(p->ring), draw_ring, p, nullptr);
    gtk_overlay_add_overlay(GTK_OVERLAY(p->icon_box), p->ring);
    gtk_widget_set_visible(p->ring, FALSE);
    gtk_box_append(GTK_BOX(box), p->icon_box);
    p->title = gtk_label_new("");
    gtk_label_set_ellipsize(GTK_LABEL(p->title), PANGO_ELLIPSIZE_END);
    gtk_label_set_xalign(GTK_LABEL(p->title), 0);
    gtk_widget_set_hexpand(p->title, TRUE);
    gtk_box_append(GTK_BOX(box), p->title);
    p->trailing = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    p->badge = gtk_label_new("");
    add_css_class(p->badge, "dim-label");
    // Tabular digits, so counts of one width line up.
    g_autoptr(PangoAttrList) attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum"));
    gtk_label_set_attributes(GTK_LABEL(p->badge), attrs);
    gtk_label_set_xalign(GTK_LABEL(p->badge), 1);
    gtk_box_append(GTK_BOX(p->trailing), p->badge);
    p->accessory = gtk_image_new();
    gtk_box_append(GTK_BOX(p->trailing), p->accessory);
    gtk_box_append(GTK_BOX(box), p->trailing);
    return box;
}

// Runs once per cell GTK creates, not per row. The callbacks therefore capture the cell and read
// its row when they fire, as the cell will serve different rows over time.
void on_setup(GtkSignalListItemFactory *, GtkListItem *item, gpointer sidebar) {
    zox_process::ffi_guard::contain([&] {
        GtkWidget *cell = make_cell();
        gtk_list_item_set_child(item, cell);
        on_secondary_click(cell, [cell, sidebar](double x, double y) {
            SidebarState *s = state_of(GTK_WIDGET(sidebar));
            CellParts *p = parts_of(cell);
            if (s && p && p->row && s->handlers.menu)
                s->handlers.menu(*p->row, cell, x, y);
        });
        // The row in decimal; only this sidebar's drop target takes it.
        GtkDragSource *drag = gtk_drag_source_new();
        gtk_drag_source_set_actions(drag, GDK_ACTION_MOVE);
        g_signal_connect(
            drag, "prepare", G_CALLBACK(+[](GtkDragSource *src, double, double, gpointer sb) {
                return zox_process::ffi_guard::contain(
                    static_cast<GdkContentProvider *>(nullptr), [&]() -> GdkContentProvider * {
                        GtkWidget *c = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(src));
                        SidebarState *s = state_of(GTK_WIDGET(sb));
                        CellParts *p = parts_of(c);
                        // Returning no content keeps the drag from starting.
                        if (!s || !p || !p->row || !s->handlers.can_drag || !s->handlers.can_drag(*p->row))
                            return nullptr;
                        // Remembered besides the text so that the drop side can tell a drag of
                        // this sidebar from any other; cleared at drag-end.
                        s->dragging = *p->row;
                        std::string text = std::to_string(*p->row);
                        return gdk_content_provider_new_typed(G_TYPE_STRING, text.c_str());
                    });
            }),
            sidebar);
        g_signal_connect(drag, "drag-end", G_CALLBACK(+[](GtkDragSource *, GdkDrag *, gboolean, gpointer sb) {
                             if (SidebarState *s = state_of(GTK_WIDGET(sb)))
                                 s->dragging.reset();
                         }),
                         sidebar);
        gtk_widget_add_controller(cell, GTK_EVENT_CONTROLLER(drag));
    });
}

// The row under a point of the list and whether the point is in its lower half.
std::optional<std::pair<std::size_t, bool>> row_at(SidebarState &s, double x, double y) {
    GtkWidget *hit = gtk_widget_pick(s.list, x, y, GTK_PICK_DEFAULT);
    // The pick gives the deepest widget, such as the title label, so climb to the first ancestor
    // that is a bound cell.
    for (GtkWidget *w = hit; w && w != s.list; w = gtk_widget_get_parent(w)) {
        CellParts *p = parts_of(w);
        if (!p || !p->row)
            continue;
        graphene_rect_t b;
        if (!gtk_widget_compute_bounds(w, s.list, &b))
            return std::nullopt;
        return std::pair{*p->row, y > b.origin.y + b.size.height / 2};
    }
    return std::nullopt;
}

// The gap a point of the list stands for: before the row under it, after it
// in its lower half, after the last row below them all.
std::size_t gap_at(SidebarState &s, double x, double y) {
    std::optional<std::pair<std::size_t, bool>> at = row_at(s, x, y);
    return at ? at->first + (at->second ? 1 : 0) : s.model->rows->size();
}

// Removes the line from the row last marked, if it still exists; may be called with nothing
// marked.
void unmark_gap(SidebarState &s) {
    if (s.gap_row)
        gtk_widget_remove_css_class(s.gap_row, s.gap_class);
    // The weak pointer must be removed before gap_row is cleared or reused, since GLib would
    // otherwise write null to it when the old row dies.
    if (s.gap_row)
        g_object_remove_weak_pointer(G_OBJECT(s.gap_row), reinterpret_cast<gpointer *>(&s.gap_row));
    s.gap_row = nullptr;
}

// A line above the row at the gap, or below the last row for the end.
void mark_gap(SidebarState &s, std::size_t gap) {
    // Clearing first keeps at most one row marked.
    unmark_gap(s);
    std::size_t n = s.model->rows->size();
    if (n == 0)
        return;
    // The end gap has no row of its own and borrows the last one: with 3 rows, gap 3 marks row 2
    // below, while gap 1 marks row 1 above.
    auto cell = s.bound.find(std::min(gap, n - 1));
    // The class goes on the cell's parent, the list's row widget, because the style rules in
    // sidebar_new match row nodes.
    GtkWidget *row = cell == s.bound.end() ? nullptr : gtk_widget_get_parent(cell->second);
    if (!row)
        return;
    s.gap_row = row;
    s.gap_class = gap >= n ? "zox-drop-below" : "zox-drop-above";
    // GTK may destroy the row while it is marked; the weak pointer then nulls gap_row and
    // unmark_gap skips it.
    g_object_add_weak_pointer(G_OBJECT(row), reinterpret_cast<gpointer *>(&s.gap_row));
    gtk_widget_add_css_class(row, s.gap_class);
}

// Runs on each pointer move of a drag over the list. Returning 0 tells GTK that a drop here is not
// accepted.
GdkDragAction on_drop_motion(GtkDropTarget *target, double x, double y, gpointer sidebar) {
    return zox_process::ffi_guard::contain(GdkDragAction(0), [&] {
        SidebarState *s = state_of(GTK_WIDGET(sidebar));
        GdkDrop *drop = gtk_drop_target_get_current_drop(target);
        if (!s)
            return GdkDragAction(0);
        // GDK gives no drag object for a drag from another application, and dragging is unset when
        // the drag began in another view of this one.
        if (!drop || !gdk_drop_get_drag(drop) || !s->dragging) {
            unmark_gap(*s);
            return GdkDragAction(0);
        }
        mark_gap(*s, gap_at(*s, x, y));
        return GDK_ACTION_MOVE;
    });
}

void on_drop_leave(GtkDropTarget *, gpointer sidebar) {
    zox_process::ffi_guard::contain([&] {
        if (SidebarState *s = state_of(GTK_WIDGET(sidebar)))
            unmark_gap(*s);
    });
}

// The row being dragged is still in place when the handler is called, so the gap counts it:
// dragging row 0 of 3 to the lower half of row 1 calls drop(0, 2). The handler's answer becomes
// the drop's result.
gboolean on_drop(GtkDropTarget *target, const GValue *value, double x, double y, gpointer sidebar) {
    return zox_process::ffi_guard::contain(FALSE, [&]() -> gboolean {
        SidebarState *s = state_of(GTK_WIDGET(sidebar));
        if (s)
            unmark_gap(*s);
        GdkDrop *drop = gtk_drop_target_get_current_drop(target);
        // Only this sidebar's own drag: another application's or view's is refused.
        if (!s || !drop || !gdk_drop_get_drag(drop) || !s->dragging || !s->handlers.drop ||
            !G_VALUE_HOLDS_STRING(value))
            return FALSE;
        const char *text = g_value_get_string(value);
        // The payload must also match what the drag's prepare step wrote: row 3 travels as the
        // string "3".
        if (!text || std::to_string(*s->dragging) != text)
            return FALSE;
        return s->handlers.drop(*s->dragging, gap_at(*s, x, y));
    });
}

// Asks the handler for the row's content, fills the cell and records it as bound. Without a cell
// handler the row shows an empty cell.
void on_bind(GtkSignalListItemFactory *, GtkListItem *item, gpointer sidebar) {
    zox_process::ffi_guard::contain([&] {
        SidebarState *s = state_of(GTK_WIDGET(sidebar));
        GtkWidget *cell = gtk_list_item_get_child(item);
        auto *row = ZOX_SIDEBAR_ROW(gtk_list_item_get_item(item));
        if (!s || !cell || !row)
            return;
        SidebarCell spec = s->handlers.cell ? s->handlers.cell(row->index) : SidebarCell{};
        CellParts *p = parts_of(cell);
        p->row = row->index;
        p->selectable = !spec.header;
        // Headers can be neither selected nor activated by the user. This is set on binding alone;
        // sidebar_refresh_row leaves it as it is.
        gtk_list_item_set_selectable(item, !spec.header);
        gtk_list_item_set_activatable(item, !spec.header);
        apply_cell(cell, spec);
        s->bound[row->index] = cell;
    });
}

void on_unbind(GtkSignalListItemFactory *, GtkListItem *item, gpointer sidebar) {
    zox_process::ffi_guard::contain([&] {
        SidebarState *s = state_of(GTK_WIDGET(sidebar));
        GtkWidget *cell = gtk_list_item_get_child(item);
        CellParts *p = parts_of(cell);
        if (!s || !p)
            return;
        if (p->row) {
            auto it = s->bound.find(*p->row);
            // A new cell may already have been bound to the same row, and its entry must stay.
            if (it != s->bound.end() && it->second == cell)
                s->bound.erase(it);
        }
        p->row.reset();
        // An unbound cell has nothing to animate; with the tick cleared, the next bind starts a
        // fresh spin if its row needs one.
        stop_spin(*p);
    });
}

void on_activate(GtkListView *, guint position, gpointer sidebar) {
    zox_process::ffi_guard::contain([&] {
        SidebarState *s = state_of(GTK_WIDGET(sidebar));
        if (s && s->handlers.activated)
            s->handlers.activated(position);
    });
}

} // namespace

// Creates the widgets, wires the callbacks and hands the state to the scrolled window, which is
// the widget all other sidebar functions expect. It starts with no rows.
Widget *sidebar_new(SidebarHandlers handlers) {
    GtkWidget *sw = gtk_scrolled_window_new();
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(sw), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(sw), TRUE);
    auto *s = new SidebarState;
    s->handlers = std::move(handlers);
    s->model = ZOX_SIDEBAR_ROWS(g_object_new(zox_sidebar_rows_get_type(), nullptr));
    s->selection = gtk_single_selection_new(G_LIST_MODEL(s->model)); // takes the model
    // Together with the next line this allows a sidebar with nothing selected; GTK would otherwise
    // pick a row itself.
    gtk_single_selection_set_autoselect(s->selection, FALSE);
    gtk_single_selection_set_can_unselect(s->selection, TRUE);
    GtkListItemFactory *factory = gtk_signal_list_item_factory_new();
    g_signal_connect(factory, "setup", G_CALLBACK(on_setup), sw);
    g_signal_connect(factory, "bind", G_CALLBACK(on_bind), sw);
    g_signal_connect(factory, "unbind", G_CALLBACK(on_unbind), sw);
    // The list view takes over the reference passed to it, so the state needs one of its own,
    // dropped in the qdata destroy function below.
    g_object_ref(s->selection);
    s->list = gtk_list_view_new(GTK_SELECTION_MODEL(s->selection), factory);
    add_css_class(s->list, "navigation-sidebar");
    g_signal_connect(s->list, "activate", G_CALLBACK(on_activate), sw);
    GtkDropTarget *drop = gtk_drop_target_new(G_TYPE_STRING, GDK_ACTION_MOVE);
    g_signal_connect(drop, "drop", G_CALLBACK(on_drop), sw);
    g_signal_connect(drop, "motion", G_CALLBACK(on_drop_motion), sw);
    g_signal_connect(drop, "leave", G_CALLBACK(on_drop_leave), sw);
    // The style rules apply to the whole display, so they are added once, by the first sidebar.
    static bool css_added = false;
    if (!std::exchange(css_added, true))
        detail::add_display_css(
            "listview.navigation-sidebar > row.zox-drop-above { box-shadow: inset 0 2px @accent_bg_color; }"
            "listview.navigation-sidebar > row.zox-drop-below { box-shadow: inset 0 -2px @accent_bg_color; "
            "}");
    gtk_widget_add_controller(s->list, GTK_EVENT_CONTROLLER(drop));
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(sw), s->list);
    // Until this call state_of gives null for the window, which is why the callbacks check for it.
    g_object_set_qdata_full(G_OBJECT(sw), state_quark(), s, [](gpointer d) {
        auto *st = static_cast<SidebarState *>(d);
        g_object_unref(st->selection);
        delete st;
    });
    connect_object(sw, s->selection, "selection-changed", [sw] {
        SidebarState *st = state_of(sw);
        guint i = gtk_single_selection_get_selected(st->selection);
        // Losing the selection is not reported, only a newly selected row.
        if (i != GTK_INVALID_LIST_POSITION && st->handlers.selected)
            st->handlers.selected(i);
    });
    return sw;
}

void sidebar_set_handlers(Widget *sidebar, SidebarHandlers handlers) {
    if (SidebarState *s = state_of(sidebar))
        s->handlers = std::move(handlers);
}

bool is_sidebar(Widget *w) {
    return state_of(w) != nullptr;
}

// Replaces all rows, even when the count is unchanged. The shown rows are then bound again and ask
// the cell handler for content, so the caller's data must already match the new count.
void sidebar_set_rows(Widget *sidebar, std::size_t count) {
    SidebarState *s = state_of(sidebar);
    if (!s)
        return;
    Quiet quiet(sidebar);
    auto &rows = *s->model->rows;
    // Taken before the vector is cleared, because the change is announced as the old count
    // replaced by the new: going from 5 rows to 3 reports 5 removed and 3 added at position 0.
    guint removed = guint(rows.size());
    for (GObject *r : rows)
        g_object_unref(r);
    rows.clear();
    for (std::size_t i = 0; i < count; ++i) {
        auto *r = ZOX_SIDEBAR_ROW(g_object_new(zox_sidebar_row_get_type(), nullptr));
        r->index = guint(i);
        rows.push_back(G_OBJECT(r));
    }
    g_list_model_items_changed(G_LIST_MODEL(s->model), 0, removed, guint(count));
}

std::size_t sidebar_row_count(Widget *sidebar) {
    SidebarState *s = state_of(sidebar);
    return s ? s->model->rows->size() : 0;
}

// Updates a bound cell in place. A row without a cell needs nothing, since on_bind will ask for
// its content when it comes into view.
void sidebar_refresh_row(Widget *sidebar, std::size_t row) {
    SidebarState *s = state_of(sidebar);
    if (!s || !s->handlers.cell)
        return;
    auto it = s->bound.find(row);
    if (it == s->bound.end())
        return;
    apply_cell(it->second, s->handlers.cell(row));
}

void sidebar_select(Widget *sidebar, std::optional<std::size_t> row) {
    SidebarState *s = state_of(sidebar);
    if (!s)
        return;
    Quiet quiet(sidebar);
    // The invalid position clears the selection.
    gtk_single_selection_set_selected(s->selection, row ? guint(*row) : GTK_INVALID_LIST_POSITION);
}

std::optional<std::size_t> sidebar_selected(Widget *sidebar) {
    SidebarState *s = state_of(sidebar);
    if (!s)
        return std::nullopt;
    guint i = gtk_single_selection_get_selected(s->selection);
    if (i == GTK_INVALID_LIST_POSITION)
        return std::nullopt;
    return i;
}

// Selects as a user would: a row whose cell is bound as a header is refused, and unlike
// sidebar_select no Quiet is held.
void sidebar_pick(Widget *sidebar, std::size_t row) {
    SidebarState *s = state_of(sidebar);
    if (!s)
        return;
    CellParts *p = parts_of(sidebar_cell(sidebar, row));
    if (p && !p->selectable)
        return;
    gtk_single_selection_set_selected(s->selection, guint(row));
}

void sidebar_activate(Widget *sidebar, std::size_t row) {
    // Emits the list's own signal, so the call reaches the handler through on_activate like a
    // double click or Enter.
    if (SidebarState *s = state_of(sidebar))
        g_signal_emit_by_name(s->list, "activate", guint(row));
}

// Null for a row that has no cell now. Cells are recycled, so the result stands for this row only
// until it is unbound.
Widget *sidebar_cell(Widget *sidebar, std::size_t row) {
    SidebarState *s = state_of(sidebar);
    if (!s)
        return nullptr;
    auto it = s->bound.find(row);
    return it == s->bound.end() ? nullptr : it->second;
}

// Reads the state back from the live widgets rather than from the handler, so it tells what the
// cell shows. A widget that is no cell gives the default state.
SidebarCellState sidebar_cell_state(Widget *cell) {
    SidebarCellState st;
    CellParts *p = parts_of(cell);
    if (!p)
        return st;
    st.header = p->header;
    st.selectable = p->selectable;
    st.title = gtk_label_get_text(GTK_LABEL(p->title));
    st.has_icon = gtk_widget_get_visible(p->icon_box);
    if (gtk_widget_get_visible(p->badge))
        st.badge = gtk_label_get_text(GTK_LABEL(p->badge));
    st.spinner = p->spinner != nullptr;
    st.badge_points = p->badge_points;
    if (p->ring_state) {
        st.ring = p->ring_state;
        // Reports whether the tick is really running, not what the spec asked for.
        st.ring->spinning = p->spin_tick != 0;
        double w = gtk_widget_get_width(p->ring), h = gtk_widget_get_height(p->ring);
        // The same arithmetic as draw_ring; keep the two in step.
        st.ring_side = std::max(std::min(w, h), 0.0);
        st.ring_inset = std::min(st.ring_side / 2, 1.5);
    }
    return st;
}

// The font size of the sidebar in points, or 11 when the font gives none.
double sidebar_title_points(Widget *sidebar) {
    g_return_val_if_fail(GTK_IS_WIDGET(sidebar), 11);
    PangoContext *ctx = gtk_widget_get_pango_context(sidebar);
    PangoFontDescription *font = ctx ? pango_context_get_font_description(ctx) : nullptr;
    int size = font ? pango_font_description_get_size(font) : 0;
    if (size <= 0)
        return 11;
    // Pango sizes are scaled by 1024, so 11264 is 11 points. An absolute size is in pixels, and at
    // 96 per inch a pixel is 0.75 points: 16 pixels give 12.
    return font && pango_font_description_get_size_is_absolute(font) ? size / double(PANGO_SCALE) * 0.75
                                                                     : size / double(PANGO_SCALE);
}

void sidebar_set_icon_box(Widget *cell, int width, int height) {
    if (CellParts *p = parts_of(cell))
        gtk_widget_set_size_request(p->icon_box, width, height);
}

// Renders the image stretched to 64 by 64 and returns those bytes, while width and height report
// the file's natural size. A 32 by 16 file gives 64 by 64 pixels with width 32 and height 16.
std::optional<IconPixels> icon_pixels(const SidebarImage &image) {
    std::string path = image.file;
    if (path.empty()) {
        GtkIconTheme *theme = gtk_icon_theme_get_for_display(gdk_display_get_default());
        g_autoptr(GtkIconPaintable) icon = gtk_icon_theme_lookup_icon(
            theme, image.icon_name.c_str(), nullptr, 64, 1, GTK_TEXT_DIR_NONE, GtkIconLookupFlags(0));
        if (!icon)
            return std::nullopt;
        // A themed icon is read through its file; one without a local path gives no pixels.
        if (g_autoptr(GFile) file = gtk_icon_paintable_get_file(icon))
            if (g_autofree char *p = g_file_get_path(file))
                path = p;
        if (path.empty())
            return std::nullopt;
    }
    int w = 0, h = 0;
    if (!gdk_pixbuf_get_file_info(path.c_str(), &w, &h) || w <= 0 || h <= 0)
        return std::nullopt;
    g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_file_at_scale(path.c_str(), 64, 64, FALSE, nullptr);
    if (!pixbuf)
        return std::nullopt;
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t *cr = cairo_create(surface);
    // Stretches whatever size was loaded to fill the surface; both factors are 1 for a 64 by 64
    // pixbuf.
    double sx = 64.0 / gdk_pixbuf_get_width(pixbuf), sy = 64.0 / gdk_pixbuf_get_height(pixbuf);
    cairo_scale(cr, sx, sy);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
    G_GNUC_END_IGNORE_DEPRECATIONS
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo requires a flush before the surface memory is read directly.
    cairo_surface_flush(surface);
    IconPixels out;
    out.stride = cairo_image_surface_get_stride(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    // Copied out before the surface is destroyed, as the data belongs to it. Rows are stride bytes
    // apart, so the size is stride times 64 rows.
    out.bytes.assign(data, data + std::size_t(out.stride) * 64);
    out.width = w;
    out.height = h;
    cairo_surface_destroy(surface);
    return out;
}

} // namespace platform::appkit
