/*
 * Shows a keyed tree, supplied through callbacks, as a GTK list whose rows can expand, be
 * selected, be dragged and be found by typing. One state object per outline hangs on the scrolled
 * widget as object data, and the public functions and GTK handlers reach the models, the view and
 * the callbacks through it. GTK pulls data downward: a child model asks for its count when it is
 * made and for a key when a position is first read, and the key becomes a shared row object. The
 * factory handlers tie recycled cells to the current rows, so a key is looked up from the cell at
 * the time of use. User changes travel back through the callbacks, while a counter in the state
 * silences changes made by the program.
 */
#include "platform/appkit/tree_model.h"

#include "platform/appkit/detail/row_holder.h"
#include "platform/appkit/flipped.h"
#include "platform/appkit/list_row.h"
#include "platform/appkit/menu.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <utility>

#include <unordered_set>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ffi = zox_process::ffi_guard;

// --- one row object per key ---

struct ZoxTreeItem {
    // GObject casts between instance and parent by address, so the parent struct has to stay the
    // first member.
    GObject parent_instance;
    guint64 key;
};
struct ZoxTreeItemClass {
    GObjectClass parent_class;
};
G_DEFINE_TYPE(ZoxTreeItem, zox_tree_item, G_TYPE_OBJECT)
static void zox_tree_item_init(ZoxTreeItem *self) {
    self->key = 0;
}
static void zox_tree_item_class_init(ZoxTreeItemClass *) {}

namespace platform::appkit {
namespace {
struct TreeState;
GObject *intern(TreeState *s, std::uint64_t key);
} // namespace
} // namespace platform::appkit

// --- the children of one parent, asked for lazily ---

struct ZoxChildModel {
    GObject parent_instance;
    // Borrowed: the model takes no reference on the state and does not free it.
    platform::appkit::TreeState *state;
    // Marks the top level apart from the key, so that 0 can still be an ordinary parent key.
    bool root;
    guint64 parent;
    // A pointer, because GObject allocates the instance without running C++ constructors; init
    // creates the vector and finalize deletes it.
    std::vector<GObject *> *items; // null until asked; holds a reference each
};
struct ZoxChildModelClass {
    GObjectClass parent_class;
};

static GType zox_child_model_item_type(GListModel *) {
    return zox_tree_item_get_type();
}
static guint zox_child_model_n_items(GListModel *model) {
    // The size alone answers the count, so GTK can ask for it without creating a row object.
    return guint(reinterpret_cast<ZoxChildModel *>(model)->items->size());
}
static gpointer zox_child_model_get_item(GListModel *model, guint position);
static void zox_child_model_iface_init(GListModelInterface *iface) {
    iface->get_item_type = zox_child_model_item_type;
    iface->get_n_items = zox_child_model_n_items;
    iface->get_item = zox_child_model_get_item;
}
G_DEFINE_TYPE_WITH_CODE(ZoxChildModel, zox_child_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(G_TYPE_LIST_MODEL, zox_child_model_iface_init))
static void zox_child_model_init(ZoxChildModel *self) {
    self->state = nullptr;
    self->root = true;
    self->parent = 0;
    self->items = new std::vector<GObject *>;
}
static void zox_child_model_finalize(GObject *object) {
    auto *self = reinterpret_cast<ZoxChildModel *>(object);
    // Slots whose position was never read are still null and are skipped. The references dropped
    // here are the model's own; the state's table keeps its own on the same objects.
    for (GObject *item : *self->items)
        if (item)
            g_object_unref(item);
    delete self->items;
    G_OBJECT_CLASS(zox_child_model_parent_class)->finalize(object);
}
static void zox_child_model_class_init(ZoxChildModelClass *klass) {
    G_OBJECT_CLASS(klass)->finalize = zox_child_model_finalize;
}

namespace platform::appkit {
namespace {

// Everything one outline needs, allocated in tree_new and deleted when the scrolled widget lets go
// of its object data. The signal handlers get it as a raw pointer, so they have to be disconnected
// from any object that may outlive it.
struct TreeState {
    // The widget callers hold as the outline; state_of finds this state on it, not on the inner
    // view.
    GtkWidget *scrolled = nullptr;
    GtkWidget *view = nullptr;
    ZoxChildModel *root = nullptr;
    GtkTreeListModel *tree = nullptr;
    GtkSelectionModel *selection = nullptr;
    bool multiple = false;
    bool selectable = true;
    bool reorderable = false;
    bool source_list = false;
    TreeCallbacks cb;
    // One owned reference per key, kept until the outline goes. Reloading does not empty the
    // table, so a key that comes back gets the same object.
    std::unordered_map<std::uint64_t, GObject *> items;
    // A depth rather than a flag, so muted sections can nest; changes are reported when it is back
    // at 0.
    int muted = 0;
    detail::RowHolder rows; // its marked row shows where a drop goes
    std::string typed;
    // Monotonic time in microseconds of the last character added to the typed prefix.
    gint64 typed_at = 0;
    // Set when a drag is prepared and read by the motion and drop handlers, which take the key
    // from here rather than from the dragged bytes.
    std::uint64_t dragged = 0;
};

GObject *intern(TreeState *s, std::uint64_t key) {
    // Indexing inserts a null slot for a new key, and the reference lets the new object be stored
    // straight into it. The result is borrowed from the table: a caller that keeps it must take
    // its own reference.
    GObject *&item = s->items[key];
    if (!item) {
        item = G_OBJECT(g_object_new(zox_tree_item_get_type(), nullptr));
        reinterpret_cast<ZoxTreeItem *>(item)->key = key;
    }
    return item;
}

std::optional<std::uint64_t> parent_of_model(ZoxChildModel *m) {
    return m->root ? std::nullopt : std::optional<std::uint64_t>(m->parent);
}

// Fills the model's slots from the count; items come when GTK asks.
void fill(ZoxChildModel *m) {
    // The count is taken before the old objects are released. No change signal is sent from here:
    // a new model has no listeners yet, and tree_reload sends the signal for the root itself.
    std::size_t n = 0;
    if (m->state && m->state->cb.child_count)
        n = m->state->cb.child_count(parent_of_model(m));
    for (GObject *item : *m->items)
        if (item)
            g_object_unref(item);
    // Resets old slots to null as well as new ones, so that a refilled model asks for its keys
    // again instead of showing the previous ones.
    m->items->assign(n, nullptr);
}

ZoxChildModel *child_model_new(TreeState *s, std::optional<std::uint64_t> parent) {
    auto *m = static_cast<ZoxChildModel *>(g_object_new(zox_child_model_get_type(), nullptr));
    m->state = s;
    m->root = !parent;
    m->parent = parent.value_or(0);
    // Has to follow the three assignments above, since it calls child_count with the parent they
    // describe.
    fill(m);
    return m;
}

GListModel *create_children(gpointer item, gpointer data) {
    return ffi::contain(static_cast<GListModel *>(nullptr), [&]() -> GListModel * {
        auto *s = static_cast<TreeState *>(data);
        // The count taken here holds for this model's life, as only the root is refilled later.
        // The automatic pointer frees the model again when it turns out empty; otherwise the
        // reference is handed over to GTK.
        g_autoptr(GListModel) m =
            G_LIST_MODEL(child_model_new(s, reinterpret_cast<ZoxTreeItem *>(item)->key));
        if (g_list_model_get_n_items(m) == 0)
            return nullptr; // a leaf: no expander
        return static_cast<GListModel *>(g_steal_pointer(&m));
    });
}

GQuark tree_quark() {
    static GQuark q = g_quark_from_static_string("zox-tree");
    return q;
}
GQuark cell_item_quark() {
    static GQuark q = g_quark_from_static_string("zox-tree-list-item");
    return q;
}
GQuark notify_quark() {
    static GQuark q = g_quark_from_static_string("zox-tree-notify");
    return q;
}

TreeState *state_of(Widget *tree) {
    // Null for a widget that tree_new did not make, which is what lets the public functions turn
    // into no-ops or empty results on other widgets.
    return tree ? static_cast<TreeState *>(g_object_get_qdata(G_OBJECT(tree), tree_quark())) : nullptr;
}

std::uint64_t key_of_row(GtkTreeListRow *row) {
    // GTK hands out a new reference, released on return. A row that has lost its item reads as key
    // 0, so a caller that must tell the two apart has to fetch the item itself, as on_expanded
    // does.
    g_autoptr(GObject) item = G_OBJECT(gtk_tree_list_row_get_item(row));
    return item ? reinterpret_cast<ZoxTreeItem *>(item)->key : 0;
}

GtkTreeListRow *row_at(TreeState *s, std::size_t position) {
    // Returns a reference the caller must release, or null past the end. The position counts
    // visible rows across all levels.
    return GTK_TREE_LIST_ROW(g_list_model_get_item(G_LIST_MODEL(s->tree), guint(position)));
}

void on_expanded(GObject *object, GParamSpec *, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<TreeState *>(data);
        // GTK sends this notification for the program's changes too; tree_set_expanded and
        // tree_reload raise the counter to keep them out of the callback.
        if (s->muted > 0 || !s->cb.expanded)
            return;
        GtkTreeListRow *row = GTK_TREE_LIST_ROW(object);
        // A row GTK destroys (its parent collapsed) notifies too, with no item left.
        g_autoptr(GObject) item = G_OBJECT(gtk_tree_list_row_get_item(row));
        if (!item)
            return;
        s->cb.expanded(reinterpret_cast<ZoxTreeItem *>(item)->key, gtk_tree_list_row_get_expanded(row));
    });
}

GtkWidget *cell_of(GtkListItem *item);

GdkContentProvider *on_drag_prepare(GtkDragSource *source, double, double, gpointer data) {
    return ffi::contain(static_cast<GdkContentProvider *>(nullptr), [&]() -> GdkContentProvider * {
        auto *s = static_cast<TreeState *>(data);
        GtkWidget *row_view = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(source));
        GtkWidget *expander = row_view_child(row_view);
        GtkWidget *cell = expander ? gtk_tree_expander_get_child(GTK_TREE_EXPANDER(expander)) : nullptr;
        if (!cell)
            return nullptr;
        // The cell is reused for different rows, so the row is found through its list item at the
        // moment the drag starts. A null result on this path means no drag begins.
        auto *item = static_cast<GtkListItem *>(g_object_get_qdata(G_OBJECT(cell), cell_item_quark()));
        auto *row = item ? GTK_TREE_LIST_ROW(gtk_list_item_get_item(item)) : nullptr;
        if (!row)
            return nullptr;
        std::uint64_t key = key_of_row(row);
        if (!s->cb.can_drag || !s->cb.can_drag(key))
            return nullptr;
        // Remembered only after can_drag agrees. The payload is the key in decimal, so key 42
        // travels as the two characters "42".
        s->dragged = key;
        std::string text = std::to_string(key);
        g_autoptr(GBytes) bytes = g_bytes_new(text.data(), text.size());
        return gdk_content_provider_new_for_bytes(kTreeDragType, bytes);
    });
}

// Our own drop indicator: a box around the row a drop goes onto, or a line on
// the edge of the row a drop between rows is nearer to.
void mark(TreeState *s, const TreeDropSpot &spot, double y) {
    // Clearing first keeps at most one row marked as the pointer moves from row to row.
    s->rows.unmark();
    for (GtkWidget *cell : s->rows.bound) {
        GtkWidget *row = row_of_cell(cell);
        graphene_rect_t r;
        if (!row || !gtk_widget_get_mapped(row) || !gtk_widget_compute_bounds(row, s->view, &r) ||
            y < r.origin.y || y >= r.origin.y + r.size.height)
            continue;
        // No index means a drop onto the row. Otherwise the spot came from an outer quarter of the
        // row, so comparing with the middle is enough to pick the edge: in a row from 100 to 140,
        // y 105 marks the top and y 135 the bottom.
        const char *c = !spot.index                          ? "zox-drop-onto"
                        : y < r.origin.y + r.size.height / 2 ? "zox-drop-above"
                                                             : "zox-drop-below";
        s->rows.mark(row, c);
        return;
    }
}

GdkDragAction on_drop_motion(GtkDropTargetAsync *, GdkDrop *drop, double, double y, gpointer data) {
    return ffi::contain(GdkDragAction(0), [&] {
        auto *s = static_cast<TreeState *>(data);
        // Every refusal takes the mark away as well as returning no action, so the indicator does
        // not linger on a row that would not accept the drop.
        if (!s->rows.own_drag(drop) || !s->cb.drop_allowed) {
            s->rows.unmark();
            return GdkDragAction(0);
        }
        std::optional<TreeDropSpot> spot = tree_spot_at(s->scrolled, s->dragged, y);
        if (!spot || !s->cb.drop_allowed(*spot)) {
            s->rows.unmark();
            return GdkDragAction(0);
        }
        mark(s, *spot, y);
        return GDK_ACTION_MOVE;
    });
}

gboolean on_drop(GtkDropTargetAsync *, GdkDrop *drop, double, double y, gpointer data) {
    return ffi::contain(gboolean(FALSE), [&]() -> gboolean {
        auto *s = static_cast<TreeState *>(data);
        s->rows.unmark();
        std::optional<TreeDropSpot> spot =
            s->rows.own_drag(drop) ? tree_spot_at(s->scrolled, s->dragged, y) : std::nullopt;
        bool ok = spot && s->cb.drop && s->cb.drop(*spot);
        // The drop has to be finished on failure too; no action tells the drag's source that
        // nothing was moved.
        gdk_drop_finish(drop, ok ? GDK_ACTION_MOVE : GdkDragAction(0));
        return ok;
    });
}

void on_setup(GtkSignalListItemFactory *, GObject *object, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<TreeState *>(data);
        GtkListItem *item = GTK_LIST_ITEM(object);
        GtkWidget *expander = gtk_tree_expander_new();
        GtkWidget *cell = flipped_new();
        // The cell takes the row's width beside the expander's indentation.
        gtk_widget_set_hexpand(cell, TRUE);
        // The row view takes the pointer across the row, so a drag may start
        // where the cell's content has nothing.
        GtkWidget *row_view = row_view_new(expander, !s->source_list);
        if (s->reorderable)
            s->rows.add_drag_source(row_view, G_CALLBACK(on_drag_prepare), data);
        // The other handlers find the list item again from the cell through this quark, so it must
        // be in place before the row is bound.
        detail::hold_list_item(cell, item, cell_item_quark());
        gtk_tree_expander_set_child(GTK_TREE_EXPANDER(expander), cell);
        gtk_list_item_set_child(item, row_view);
    });
}

GtkWidget *expander_of(GtkListItem *item) {
    return row_view_child(gtk_list_item_get_child(item));
}

GtkWidget *cell_of(GtkListItem *item) {
    GtkWidget *expander = expander_of(item);
    return expander ? gtk_tree_expander_get_child(GTK_TREE_EXPANDER(expander)) : nullptr;
}

void disconnect_notify(GtkWidget *cell) {
    // The cell's data holds a reference to the row it was last bound to, taken in on_bind, so the
    // row still exists here even if GTK has dropped it. With no row stored there is nothing to do,
    // which makes repeated calls from unbind and teardown harmless.
    auto *row = static_cast<GObject *>(g_object_get_qdata(G_OBJECT(cell), notify_quark()));
    if (!row)
        return;
    // Only the function is matched; the null data argument is ignored under this mask.
    g_signal_handlers_disconnect_matched(row, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                         reinterpret_cast<gpointer>(on_expanded), nullptr);
    g_object_set_qdata(G_OBJECT(cell), notify_quark(), nullptr);
    g_object_unref(row);
}

// Row menus, once a source offers them: a secondary click anywhere on the row
// (its row view takes the pointer across it).
void install_row_menu(TreeState *s, GtkListItem *item) {
    GtkWidget *row_view = gtk_list_item_get_child(item);
    GtkWidget *cell = cell_of(item);
    // Asked at each bind, so a row bound before the source had menus starts to listen at its next
    // bind.
    if (!row_view || !cell || !s->cb.has_row_menus || !s->cb.has_row_menus())
        return;
    // The closure keeps the widgets and not the key: by the time of the click the cell may show
    // another row, whose key is then read through the list item.
    on_secondary_click(row_view, [s, row_view, cell](double x, double y) {
        auto *list_item = static_cast<GtkListItem *>(g_object_get_qdata(G_OBJECT(cell), cell_item_quark()));
        auto *row = list_item ? GTK_TREE_LIST_ROW(gtk_list_item_get_item(list_item)) : nullptr;
        if (row && s->cb.row_menu)
            s->cb.row_menu(key_of_row(row), row_view, x, y);
    });
}

void on_bind(GtkSignalListItemFactory *, GObject *object, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<TreeState *>(data);
        GtkListItem *item = GTK_LIST_ITEM(object);
        GtkWidget *cell = cell_of(item);
        auto *row = GTK_TREE_LIST_ROW(gtk_list_item_get_item(item));
        if (!cell || !row)
            return;
        gtk_tree_expander_set_list_row(GTK_TREE_EXPANDER(expander_of(item)), row);
        // Drops the handler of an earlier row before the new one is connected, so the cell does
        // not keep listening to a row it no longer shows.
        disconnect_notify(cell);
        g_signal_connect(row, "notify::expanded", G_CALLBACK(on_expanded), s);
        g_object_set_qdata(G_OBJECT(cell), notify_quark(), g_object_ref(row));
        s->rows.bind(cell);
        // Undoes what tree_cell_set_selectable left on the recycled list item. It comes before the
        // bind callback, which may turn selection off again for this row.
        gtk_list_item_set_selectable(item, TRUE);
        install_row_menu(s, item);
        if (s->cb.bind)
            s->cb.bind(key_of_row(row), cell);
    });
}

void on_unbind(GtkSignalListItemFactory *, GObject *object, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<TreeState *>(data);
        GtkListItem *item = GTK_LIST_ITEM(object);
        GtkWidget *cell = cell_of(item);
        if (!cell)
            return;
        disconnect_notify(cell);
        if (GtkWidget *expander = expander_of(item))
            gtk_tree_expander_set_list_row(GTK_TREE_EXPANDER(expander), nullptr);
        // Takes the cell out of the bound list that hit testing and drop marking walk through.
        s->rows.unbind(cell);
        if (s->cb.unbind)
            s->cb.unbind(cell);
    });
}

void on_teardown(GtkSignalListItemFactory *, GObject *object, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<TreeState *>(data);
        GtkWidget *cell = cell_of(GTK_LIST_ITEM(object));
        if (!cell)
            return;
        disconnect_notify(cell);
        s->rows.unbind(cell);
        // The cell may outlive its list item, so the pointer is cleared and later lookups find
        // null instead of a freed item.
        g_object_set_qdata(G_OBJECT(cell), cell_item_quark(), nullptr);
        if (s->cb.teardown)
            s->cb.teardown(cell);
    });
}

void on_selection_changed(GtkSelectionModel *, guint, guint, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<TreeState *>(data);
        if (s->muted == 0 && s->cb.selection_changed)
            s->cb.selection_changed();
    });
}

gboolean on_key(GtkEventControllerKey *, guint keyval, guint, GdkModifierType state, gpointer data) {
    return ffi::contain(gboolean(FALSE), [&]() -> gboolean {
        auto *s = static_cast<TreeState *>(data);
        // Shortcuts are left to other handlers; Shift is not in the mask, so capitals still count
        // as typing.
        if (state & (GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK))
            return FALSE;
        gunichar c = gdk_keyval_to_unicode(keyval);
        if (c == 0 || !g_unichar_isprint(c) || (c == ' ' && s->typed.empty()))
            return FALSE;
        gint64 now = g_get_monotonic_time();
        // A pause of a second starts a new prefix.
        if (now - s->typed_at > 1'000'000)
            s->typed.clear();
        // Updated at each character, so the pause is measured between keys: characters at 0, 0.8
        // and 1.6 seconds still form one prefix.
        s->typed_at = now;
        char utf8[8] = {};
        // The conversion writes no terminator and returns the byte count, which is what gets
        // appended.
        s->typed.append(utf8, std::size_t(g_unichar_to_utf8(c, utf8)));
        return tree_type_select(s->scrolled, s->typed) ? TRUE : FALSE;
    });
}

} // namespace

} // namespace platform::appkit

static gpointer zox_child_model_get_item(GListModel *model, guint position) {
    return ffi::contain(gpointer(nullptr), [&]() -> gpointer {
        auto *self = reinterpret_cast<ZoxChildModel *>(model);
        // A list model answers null past its end; GTK relies on this rather than treating it as an
        // error.
        if (position >= self->items->size())
            return nullptr;
        GObject *&item = (*self->items)[position];
        if (!item) {
            std::uint64_t key = 0;
            if (self->state && self->state->cb.child_at)
                key = self->state->cb.child_at(platform::appkit::parent_of_model(self), position);
            // This reference belongs to the slot and is released by fill or finalize. The one
            // taken at the return belongs to the caller, as a list model's get_item requires.
            item = G_OBJECT(g_object_ref(platform::appkit::intern(self->state, key)));
        }
        return g_object_ref(item);
    });
}

namespace platform::appkit {

namespace {

// Rules each outline's class asks for: rows as high as their cells (not in
// the sidebar look), no selection of the theme's under row views, and the
// per-level step of an indentation given in points.
void install_tree_css(const TreeOptions &options, GtkWidget *view) {
    // The shared rules go to the display once per process, however many outlines are made; the
    // classes added below choose which of them apply to this view.
    static bool base = false;
    if (!std::exchange(base, true)) {
        detail::add_display_css("listview.zox-tree > row { padding: 0; min-height: 0; }"
                                "listview.zox-row-views > row:selected { background: none; }"
                                "listview.zox-outline > row.zox-drop-onto { box-shadow: inset 0 0 0 2px "
                                "@accent_bg_color; }"
                                "listview.zox-outline > row.zox-drop-above { box-shadow: inset 0 2px "
                                "@accent_bg_color; }"
                                "listview.zox-outline > row.zox-drop-below { box-shadow: inset 0 -2px "
                                "@accent_bg_color; }");
    }
    gtk_widget_add_css_class(view, "zox-outline");
    if (options.source_list) {
        gtk_widget_add_css_class(view, "navigation-sidebar");
    } else {
        gtk_widget_add_css_class(view, "zox-tree");
        gtk_widget_add_css_class(view, kRowViewsClass);
    }
    // A missing, infinite, NaN or negative indentation leaves the theme's step alone.
    if (!options.indentation || !std::isfinite(*options.indentation) || *options.indentation < 0)
        return;
    // A child row is indented by one indent per level beside its parent's
    // expander, each with the expander's spacing after it: indents and
    // expanders of one width make that width and the spacing the step.
    int step = int(std::lround(std::min(*options.indentation, 1000.0)));
    // Spacing and width add up to the step. An indentation of 18 gives spacing 4 and width 14; 24
    // gives 4 and 20, with the icon held at 16; 3 gives 3 and 0.
    int spacing = std::min(step, 4);
    int width = step - spacing;
    std::string name = "zox-indent-" + std::to_string(step);
    static std::unordered_set<int> installed;
    // The class name depends on the step alone, so outlines with the same rounded indentation
    // share one rule and it is added once.
    if (installed.insert(step).second) {
        std::string rule = "listview." + name + " treeexpander { border-spacing: " + std::to_string(spacing) +
                           "px; } listview." + name + " treeexpander indent, listview." + name +
                           " treeexpander expander { -gtk-icon-size: " + std::to_string(std::min(width, 16)) +
                           "px; min-width: " + std::to_string(width) + "px; margin: 0; padding: 0; }";
        detail::add_display_css(rule.c_str());
    }
    gtk_widget_add_css_class(view, name.c_str());
}

} // namespace

Widget *tree_new(const TreeOptions &options, TreeCallbacks callbacks) {
    auto *s = new TreeState;
    // The callbacks have to be in place before the root model is made, because making it already
    // calls child_count.
    s->cb = std::move(callbacks);
    s->multiple = options.multiple;
    s->selectable = options.selectable;
    s->reorderable = options.reorderable;
    s->source_list = options.source_list;
    s->root = child_model_new(s, std::nullopt);
    // The tree model takes the root model; the row objects stay ours.
    s->tree = gtk_tree_list_model_new(G_LIST_MODEL(g_object_ref(s->root)), FALSE, FALSE, create_children, s,
                                      nullptr);
    // Turning selection off wins over asking for multiple selection.
    ListSelection mode = !options.selectable ? ListSelection::None
                         : options.multiple  ? ListSelection::Multiple
                                             : ListSelection::Single;
    s->selection = detail::selection_new(G_LIST_MODEL(s->tree), mode);
    GtkListItemFactory *factory = detail::row_factory_new(G_CALLBACK(on_setup), G_CALLBACK(on_bind),
                                                          G_CALLBACK(on_unbind), G_CALLBACK(on_teardown), s);
    // The view takes over the reference passed to it, so an extra one is taken and the state keeps
    // its own.
    s->view = gtk_list_view_new(GTK_SELECTION_MODEL(g_object_ref(s->selection)), factory);
    install_tree_css(options, s->view);
    g_signal_connect(s->selection, "selection-changed", G_CALLBACK(on_selection_changed), s);

    if (options.reorderable)
        s->rows.add_drop_target(s->view, kTreeDragType, G_CALLBACK(on_drop_motion), G_CALLBACK(on_drop), s);

    GtkEventController *keys = gtk_event_controller_key_new();
    g_signal_connect(keys, "key-pressed", G_CALLBACK(on_key), s);
    gtk_widget_add_controller(s->view, keys);

    s->scrolled = detail::scrolled_around(s->view);
    // Ties the state's life to the scrolled widget: the function below runs when that widget gives
    // up its data.
    g_object_set_qdata_full(G_OBJECT(s->scrolled), tree_quark(), s, [](gpointer p) {
        auto *state = static_cast<TreeState *>(p);
        // Emptied first, so that nothing set off by releasing the models can call into the owner.
        state->cb = {};
        // The view holds its own reference to the selection model, which may therefore live on
        // after the state; its handler must not be left pointing at freed memory.
        g_signal_handlers_disconnect_by_data(state->selection, state);
        g_object_unref(state->selection);
        g_object_unref(state->tree);
        g_object_unref(state->root);
        for (auto &[key, item] : state->items)
            g_object_unref(item);
        delete state;
    });
    return s->scrolled;
}

bool is_tree(Widget *w) {
    return state_of(w) != nullptr;
}

void tree_forget_callbacks(Widget *tree) {
    // Callbacks are tested before they are called, so the outline goes on working without them:
    // rows already made stay, and child models made later are empty.
    if (TreeState *s = state_of(tree))
        s->cb = {};
}

Widget *tree_view_of(Widget *tree) {
    TreeState *s = state_of(tree);
    return s ? s->view : nullptr;
}

void tree_reload(Widget *tree) {
    TreeState *s = state_of(tree);
    if (!s)
        return;
    // Read before the refill, since GTK must be told how many rows went and how many came: going
    // from 3 to 5 is reported as position 0, 3 removed, 5 added.
    std::size_t old = s->root->items->size();
    fill(s->root);
    // Replacing the rows can move the selection and collapse rows, and neither is the user's
    // doing.
    s->muted++;
    g_list_model_items_changed(G_LIST_MODEL(s->root), 0, guint(old), guint(s->root->items->size()));
    s->muted--;
}

std::optional<std::size_t> tree_row_of(Widget *tree, std::uint64_t key) {
    TreeState *s = state_of(tree);
    if (!s)
        return std::nullopt;
    // Walks the visible rows, so a key under a collapsed parent is not found. With top-level keys
    // 10 and 20, and 10 expanded to show 11 and 12, key 20 is at position 3. The cost grows with
    // the number of rows shown.
    guint n = g_list_model_get_n_items(G_LIST_MODEL(s->tree));
    for (guint i = 0; i < n; ++i) {
        g_autoptr(GtkTreeListRow) row = row_at(s, i);
        if (row && key_of_row(row) == key)
            return i;
    }
    return std::nullopt;
}

bool tree_set_expanded(Widget *tree, std::uint64_t key, bool expanded) {
    TreeState *s = state_of(tree);
    std::optional<std::size_t> at = tree_row_of(tree, key);
    if (!s || !at)
        return false;
    g_autoptr(GtkTreeListRow) row = row_at(s, *at);
    if (!row)
        return false;
    s->muted++;
    gtk_tree_list_row_set_expanded(row, expanded);
    s->muted--;
    // Means that the row was found, not that its state changed: a leaf cannot expand and still
    // gives true.
    return true;
}

std::optional<bool> tree_expanded(Widget *tree, std::uint64_t key) {
    TreeState *s = state_of(tree);
    std::optional<std::size_t> at = tree_row_of(tree, key);
    if (!s || !at)
        return std::nullopt;
    g_autoptr(GtkTreeListRow) row = row_at(s, *at);
    return row && gtk_tree_list_row_get_expanded(row);
}

std::size_t tree_rows(Widget *tree) {
    TreeState *s = state_of(tree);
    return s ? g_list_model_get_n_items(G_LIST_MODEL(s->tree)) : 0;
}

std::optional<std::uint64_t> tree_key_at(Widget *tree, std::size_t position) {
    TreeState *s = state_of(tree);
    // Checked at full width, before row_at narrows the position to GTK's smaller index type.
    if (!s || position >= tree_rows(tree))
        return std::nullopt;
    g_autoptr(GtkTreeListRow) row = row_at(s, position);
    if (!row)
        return std::nullopt;
    return key_of_row(row);
}

void *tree_item_of(Widget *tree, std::uint64_t key) {
    TreeState *s = state_of(tree);
    // Makes the object if the key has none yet, even when no row shows it. The pointer is borrowed
    // and lasts as long as the outline.
    return s ? intern(s, key) : nullptr;
}

std::vector<std::uint64_t> tree_selected(Widget *tree) {
    std::vector<std::uint64_t> out;
    TreeState *s = state_of(tree);
    if (!s)
        return out;
    for (guint p : detail::selected_positions(s->selection))
        if (std::optional<std::uint64_t> key = tree_key_at(tree, p))
            out.push_back(*key);
    return out;
}

void tree_select(Widget *tree, const std::vector<std::uint64_t> &keys) {
    TreeState *s = state_of(tree);
    // An outline without selection has no model of the kinds cast to or changed below, so it
    // leaves here.
    if (!s || !s->selectable)
        return;
    std::vector<guint> rows;
    for (std::uint64_t key : keys)
        if (std::optional<std::size_t> at = tree_row_of(tree, key))
            rows.push_back(guint(*at));
    s->muted++;
    if (!s->multiple) {
        // Single selection takes the first key that was found; with none, the invalid position
        // clears the selection.
        gtk_single_selection_set_selected(GTK_SINGLE_SELECTION(s->selection),
                                          rows.empty() ? GTK_INVALID_LIST_POSITION : rows.front());
    } else {
        g_autoptr(GtkBitset) selected = gtk_bitset_new_empty();
        for (guint r : rows)
            gtk_bitset_add(selected, r);
        // The mask covers all rows, so those absent from the selected set are cleared. With 5 rows
        // and keys at 1 and 3, rows 0, 2 and 4 become unselected.
        g_autoptr(GtkBitset) mask = gtk_bitset_new_range(0, guint(tree_rows(tree)));
        gtk_selection_model_set_selection(s->selection, selected, mask);
    }
    s->muted--;
}

void tree_reveal(Widget *tree, std::uint64_t key) {
    TreeState *s = state_of(tree);
    // Does nothing for a key under a collapsed parent; ancestors are not expanded to reach it.
    if (std::optional<std::size_t> at = tree_row_of(tree, key); s && at)
        gtk_widget_activate_action(s->view, "list.scroll-to-item", "u", guint(*at));
}

bool tree_type_select(Widget *tree, std::string_view prefix) {
    TreeState *s = state_of(tree);
    if (!s || !s->selectable || !s->cb.label || prefix.empty())
        return false;
    std::size_t n = tree_rows(tree);
    if (n == 0)
        return false;
    // Passes the length because a string view need not end in a null byte. Labels are folded the
    // same way, so case does not matter.
    g_autofree gchar *wanted = g_utf8_casefold(prefix.data(), gssize(prefix.size()));
    std::size_t start = 0;
    g_autoptr(GtkBitset) set = gtk_selection_model_get_selection(s->selection);
    if (!gtk_bitset_is_empty(set))
        start = gtk_bitset_get_minimum(set);
    // A prefix of one letter moves on from the selected row; a longer one may stay on it.
    if (prefix.size() == 1)
        ++start;
    for (std::size_t i = 0; i < n; ++i) {
        // Wraps round so that the whole list is tried once. With 5 rows and row 3 selected, "a"
        // tries 4, 0, 1, 2, 3, while "ab" tries 3 first.
        std::size_t at = (start + i) % n;
        std::optional<std::uint64_t> key = tree_key_at(tree, at);
        if (!key)
            continue;
        std::optional<std::string> label = s->cb.label(*key);
        if (!label || label->empty())
            continue;
        g_autofree gchar *folded = g_utf8_casefold(label->c_str(), -1);
        if (!g_str_has_prefix(folded, wanted))
            continue;
        // A pick by typing is the user's: it is reported.
        gtk_selection_model_select_item(s->selection, guint(at), TRUE);
        gtk_widget_activate_action(s->view, "list.scroll-to-item", "u", guint(at));
        return true;
    }
    return false;
}

void tree_cell_set_height(Widget *cell, double height) {
    g_return_if_fail(GTK_IS_WIDGET(cell));
    detail::request_cell_height(cell, detail::cell_height_px(height));
}

void tree_cell_set_selectable(Widget *cell, bool selectable) {
    g_return_if_fail(GTK_IS_WIDGET(cell));
    // Lasts until the cell is bound again, when on_bind makes it selectable, so it has to be set
    // anew for each binding.
    if (auto *item = static_cast<GtkListItem *>(g_object_get_qdata(G_OBJECT(cell), cell_item_quark())))
        gtk_list_item_set_selectable(item, selectable);
}

std::vector<std::pair<std::size_t, Widget *>> tree_bound_cells(Widget *tree) {
    TreeState *s = state_of(tree);
    return s ? s->rows.bound_positions(cell_item_quark()) : std::vector<std::pair<std::size_t, Widget *>>{};
}

namespace {

// The index of a row among its parent's children (the top level for none).
std::optional<std::size_t> index_in_parent(TreeState *s, GtkTreeListRow *row) {
    // Counts siblings only, unlike the positions in the flat list, which include expanded
    // descendants. Asking for a child past the last gives null and ends the loop.
    g_autoptr(GtkTreeListRow) parent = gtk_tree_list_row_get_parent(row);
    for (guint i = 0;; ++i) {
        g_autoptr(GtkTreeListRow) child = parent ? gtk_tree_list_row_get_child_row(parent, i)
                                                 : gtk_tree_list_model_get_child_row(s->tree, i);
        if (!child)
            return std::nullopt;
        // Comparing pointers is enough, as GTK keeps one row object for a row while it exists.
        if (child == row)
            return i;
    }
}

} // namespace

std::optional<TreeDropSpot> tree_spot_at(Widget *tree, std::uint64_t dragged, double y) {
    TreeState *s = state_of(tree);
    if (!s)
        return std::nullopt;
    // Only bound cells have widgets to measure. A row owns its top edge but not its bottom one, so
    // a point on a shared edge belongs to the lower row.
    for (GtkWidget *cell : s->rows.bound) {
        auto *item = static_cast<GtkListItem *>(g_object_get_qdata(G_OBJECT(cell), cell_item_quark()));
        GtkWidget *row_widget = row_of_cell(cell);
        graphene_rect_t r;
        if (!item || !row_widget || !gtk_widget_get_mapped(row_widget) ||
            !gtk_widget_compute_bounds(row_widget, s->view, &r) || y < r.origin.y ||
            y >= r.origin.y + r.size.height)
            continue;
        auto *row = GTK_TREE_LIST_ROW(gtk_list_item_get_item(item));
        if (!row)
            return std::nullopt;
        // For a row from 100 to 140, y 105 gives 0.125 (above), 120 gives 0.5 (onto) and 135 gives
        // 0.875 (below).
        double fraction = (y - r.origin.y) / std::max(double(r.size.height), 1.0);
        TreeDropSpot spot{dragged, std::nullopt, std::nullopt};
        // The middle half drops onto the row; the quarters above and below go between rows.
        if (fraction >= 0.25 && fraction <= 0.75) {
            spot.parent = key_of_row(row);
            return spot;
        }
        // A top-level row has no parent row, so the spot's parent stays empty.
        if (g_autoptr(GtkTreeListRow) parent = gtk_tree_list_row_get_parent(row))
            spot.parent = key_of_row(parent);
        std::optional<std::size_t> at = index_in_parent(s, row);
        if (!at)
            return std::nullopt;
        // Counted among the children as they stand, with the dragged row still in place. Beside
        // the child at index 2, the upper quarter gives 2 and the lower 3.
        spot.index = fraction < 0.25 ? *at : *at + 1;
        return spot;
    }
    return std::nullopt;
}

} // namespace platform::appkit
