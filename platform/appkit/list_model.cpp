/*
 * Shows rows through GTK's list view, which asks for row widgets as it needs them, while the
 * contents come from the caller's callbacks. The model holds a slot per row; the public functions
 * change the slots first and then announce the change, and GTK answers by binding, keeping or
 * dropping cells. One ListState, hung on the outer widget, is shared by those functions and by the
 * signal handlers, which get it as a raw pointer. Announcements and list_select raise its quiet
 * counter, so the selection changes they cause aren't reported. Swipes, row drags and the floating
 * header use the same state.
 */
#include "platform/appkit/list_model.h"

#include "platform/appkit/detail/row_holder.h"
#include "platform/appkit/flipped.h"
#include "platform/appkit/list_row.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace platform::appkit {
namespace ffi = zox_process::ffi_guard;
} // namespace platform::appkit

// --- the row objects and the model of shown slots ---

struct ZoxRowItem {
    // GObject reads this struct through its parent type, so the parent must stay the first member;
    // the same holds for the structs below.
    GObject parent_instance;
};
struct ZoxRowItemClass {
    GObjectClass parent_class;
};
// A row object carries no data. What counts is its identity: list_move keeps the object so that
// GTK keeps the widget, and list_replace puts in empty slots so that GTK binds afresh.
G_DEFINE_TYPE(ZoxRowItem, zox_row_item, G_TYPE_OBJECT)
static void zox_row_item_init(ZoxRowItem *) {}
static void zox_row_item_class_init(ZoxRowItemClass *) {}

// A list model whose slots make their row object late. A slot owns one reference to its object,
// and the object travels with the slot when a row moves.
struct ZoxRowModel {
    GObject parent_instance;
    std::vector<GObject *> *items; // null until GTK asks for the slot
    std::size_t made;
};
struct ZoxRowModelClass {
    GObjectClass parent_class;
};

static GType zox_row_model_item_type(GListModel *) {
    return zox_row_item_get_type();
}
static guint zox_row_model_n_items(GListModel *model) {
    return platform::appkit::ffi::contain(
        guint(0), [&] { return guint(reinterpret_cast<ZoxRowModel *>(model)->items->size()); });
}
static gpointer zox_row_model_get_item(GListModel *model, guint position) {
    return platform::appkit::ffi::contain(gpointer(nullptr), [&]() -> gpointer {
        auto *self = reinterpret_cast<ZoxRowModel *>(model);
        // GListModel promises null for a position past the end, so this is an ordinary answer and
        // not an error.
        if (position >= self->items->size())
            return nullptr;
        // Taken by reference, so the object made below lands in the slot and the next call for
        // this position returns the same one.
        GObject *&item = (*self->items)[position];
        if (!item) {
            item = G_OBJECT(g_object_new(zox_row_item_get_type(), nullptr));
            ++self->made;
        }
        // The caller owns the reference it receives; the slot keeps its own until the row is
        // removed or the model is finalized.
        return g_object_ref(item);
    });
}
static void zox_row_model_iface_init(GListModelInterface *iface) {
    iface->get_item_type = zox_row_model_item_type;
    iface->get_n_items = zox_row_model_n_items;
    iface->get_item = zox_row_model_get_item;
}
G_DEFINE_TYPE_WITH_CODE(ZoxRowModel, zox_row_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(G_TYPE_LIST_MODEL, zox_row_model_iface_init))
static void zox_row_model_init(ZoxRowModel *self) {
    // GObject hands out zeroed memory and runs no C++ constructors, so the vector sits behind a
    // pointer, made here and deleted in finalize.
    self->items = new std::vector<GObject *>;
    self->made = 0;
}
static void zox_row_model_finalize(GObject *object) {
    auto *self = reinterpret_cast<ZoxRowModel *>(object);
    for (GObject *item : *self->items)
        if (item)
            g_object_unref(item);
    delete self->items;
    // GObject needs the parent's finalize called as well; it comes after our own members are
    // released.
    G_OBJECT_CLASS(zox_row_model_parent_class)->finalize(object);
}
static void zox_row_model_class_init(ZoxRowModelClass *klass) {
    G_OBJECT_CLASS(klass)->finalize = zox_row_model_finalize;
}

namespace platform::appkit {
namespace {

// What one list remembers between signals. The outer widget's data owns it and frees it with the
// widget. The widget pointers here hold no references; model and selection do.
struct ListState {
    GtkWidget *outer = nullptr; // the list's own widget: the scroller, or an overlay over it
    GtkWidget *scrolled = nullptr;
    GtkWidget *floating = nullptr; // the floating header's host
    double floating_offset = 0;
    // The scroll offset the rows were last laid out at: until GTK lays them
    // out again after a scroll, their places in the view are at that offset.
    double laid_out_y = 0;
    // Set whenever the adjustment changes and cleared by the next layout, which then reports the
    // viewport a second time.
    bool viewport_dirty = false;
    // The frame clock of the realized view, held without a reference and forgotten when the view
    // is unrealized.
    GdkFrameClock *clock = nullptr;
    gulong layout_handler = 0;
    GtkWidget *view = nullptr;
    ZoxRowModel *model = nullptr;
    GtkSelectionModel *selection = nullptr;
    ListSelection mode = ListSelection::Single;
    bool reorderable = false;
    bool row_views = false;
    ListCallbacks cb;
    // Above zero while our own code changes the model or the selection. It is a count, so the end
    // of a nested change doesn't unmute the outer one.
    int quiet = 0;
    // Whether list_scroll_to has already spent its one throwaway change.
    bool nudged = false;
    detail::RowHolder rows; // its marked row shows the gap
    // The row being dragged, stored when the drag is prepared. The drop handlers read it from here
    // and don't parse the dragged bytes.
    std::size_t drag_from = 0;
    // The row a swipe slides now or left open on its actions; one at a time.
    struct Swipe {
        // GTK nulls it when the row view dies, through a weak pointer registered on this very
        // address. The address must therefore be unregistered before the struct is reset or freed.
        GtkWidget *row_view = nullptr; // weak
        std::size_t row = 0;
        bool live = false; // between the touchpad scroll's begin and end
        enum class Axis { Undecided, Across, Along } axis = Axis::Undecided;
        std::optional<bool> edge; // the side whose actions lie behind: trailing or not
        double offset = 0;
    } swipe;
};

GQuark list_quark() {
    static GQuark q = g_quark_from_static_string("zox-list");
    return q;
}
GQuark item_quark() {
    static GQuark q = g_quark_from_static_string("zox-list-item");
    return q;
}
GQuark height_quark() {
    static GQuark q = g_quark_from_static_string("zox-cell-height");
    return q;
}

// Only the outer widget carries the state. With a floating header that is the overlay, so the
// scroller or the view inside it gives null, and the public functions then do nothing.
ListState *state_of(Widget *list) {
    return list ? static_cast<ListState *>(g_object_get_qdata(G_OBJECT(list), list_quark())) : nullptr;
}

GtkListItem *item_of(Widget *cell) {
    return cell ? static_cast<GtkListItem *>(g_object_get_qdata(G_OBJECT(cell), item_quark())) : nullptr;
}

void install_css() {
    static bool done = false;
    // The exchange sets the flag and tells its former value in one step, so the rules are added
    // once however many lists are made.
    if (std::exchange(done, true))
        return;
    // Rows are exactly as high as their cell hosts ask.
    detail::add_display_css(
        "listview.zox-list > row { padding: 0; min-height: 0; }"
        "listview.zox-list.separators > row.zox-no-line { border-bottom: none; }"
        "listview.zox-list > row.zox-drop-above { box-shadow: inset 0 2px @theme_selected_bg_color; }"
        "listview.zox-list > row.zox-drop-below { box-shadow: inset 0 -2px @theme_selected_bg_color; }"
        // The floating header hides the rows passing under it.
        ".zox-floating-header { background-color: @theme_base_color; }"
        // Row views draw the selection themselves.
        "listview.zox-row-views > row:selected { background: none; }"
        // Swipe actions fill the row's height edge to edge.
        ".zox-swipe-actions > button { border-radius: 0; margin: 0; padding: 0 14px; min-width: 48px;"
        " background: @theme_selected_bg_color; color: @theme_selected_fg_color; border: none; box-shadow: "
        "none; }");
}

GdkContentProvider *on_drag_prepare(GtkDragSource *source, double, double, gpointer data) {
    return ffi::contain(static_cast<GdkContentProvider *>(nullptr), [&]() -> GdkContentProvider * {
        auto *s = static_cast<ListState *>(data);
        // The drag source sits on the row view, so the cell that knows the row is that widget's
        // child.
        GtkWidget *cell = row_view_child(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(source)));
        std::optional<std::size_t> row = list_cell_row(cell);
        // Returning null keeps the drag from starting, be it because the cell shows no row now or
        // because the caller refuses this one.
        if (!row || !s->cb.can_drag || !s->cb.can_drag(*row))
            return nullptr;
        s->drag_from = *row;
        std::string text = std::to_string(*row);
        g_autoptr(GBytes) bytes = g_bytes_new(text.data(), text.size());
        return gdk_content_provider_new_for_bytes(kRowDragType, bytes);
    });
}

// Our own gap indicator: a line above the row at the gap (below the last row for the end).
void mark_gap(ListState *s, std::size_t gap) {
    s->rows.unmark();
    std::size_t n = s->model->items->size();
    if (n == 0)
        return;
    // With 5 rows, gap 2 marks row 2 above; gap 5 has no row of its own, so it is cut to row 4 and
    // marked below.
    std::size_t row = std::min(gap, n - 1);
    // Only bound cells have a widget to mark. When the row at the gap isn't among them, the old
    // mark is gone and no new one appears.
    for (GtkWidget *cell : s->rows.bound) {
        GtkListItem *item = item_of(cell);
        if (!item || gtk_list_item_get_position(item) != row)
            continue;
        GtkWidget *row_widget = row_of_cell(cell);
        if (!row_widget)
            return;
        s->rows.mark(row_widget, gap >= n ? "zox-drop-below" : "zox-drop-above");
        return;
    }
}

// --- swipes ---

void forget_swiped(ListState *s) {
    // The weak pointer is removed first, while row_view still names the object it was registered
    // with; the reset below wipes that name.
    if (s->swipe.row_view)
        g_object_remove_weak_pointer(G_OBJECT(s->swipe.row_view),
                                     reinterpret_cast<gpointer *>(&s->swipe.row_view));
    s->swipe = ListState::Swipe{};
}

// Clears both sides, so the caller needn't know which edge was uncovered.
void drop_actions(GtkWidget *row_view) {
    row_view_set_behind(row_view, false, nullptr);
    row_view_set_behind(row_view, true, nullptr);
}

// The swiped row slides back, gliding or at once, and lets go of its actions
// once they are covered.
void close_swipe(ListState *s, bool glide = true) {
    if (GtkWidget *rv = s->swipe.row_view) {
        if (glide) {
            // The buttons must stay behind the row until it covers them again, so they are dropped
            // in the glide's closing callback and not here.
            row_view_glide_slide(rv, 0, [rv] { drop_actions(rv); });
        } else {
            row_view_set_slide(rv, 0);
            drop_actions(rv);
        }
    }
    // The swipe is forgotten at once, even while the row still glides back, so another row can
    // start its own.
    forget_swiped(s);
}

void perform_swipe(ListState *s, std::size_t row, bool trailing, std::size_t action) {
    // Closed before the callback runs, so a callback that changes the list finds no swipe open.
    // The row and action are plain copies and outlast the reset.
    close_swipe(s);
    if (s->cb.swipe_perform)
        s->cb.swipe_perform(row, trailing, action);
}

// What a click on one action button needs. The signal connection owns it and deletes it with the
// handler. It holds no row number, as the row can change while the button is shown.
struct SwipeButton {
    ListState *state;
    bool trailing;
    std::size_t action;
};

// The row a row view shows now: rows move and rebind while actions stay open.
std::optional<std::size_t> row_shown(GtkWidget *row_view) {
    return row_view ? list_cell_row(row_view_child(row_view)) : std::nullopt;
}

void on_swipe_button(GtkButton *button, gpointer data) {
    ffi::contain([&] {
        auto *b = static_cast<SwipeButton *>(data);
        GtkWidget *rv = GTK_WIDGET(button);
        // Climbs from the button to the row view around it, which is then asked for its present
        // row. If it shows none, the swipe is only closed.
        while (rv && !is_row_view(rv))
            rv = gtk_widget_get_parent(rv);
        if (std::optional<std::size_t> row = row_shown(rv))
            perform_swipe(b->state, *row, b->trailing, b->action);
        else
            close_swipe(b->state);
    });
}

// The actions behind one edge, the first at the row's outer edge.
GtkWidget *swipe_buttons(ListState *s, bool trailing, const std::vector<std::string> &labels) {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_add_css_class(box, "zox-swipe-actions");
    for (std::size_t i = 0; i < labels.size(); ++i) {
        GtkWidget *button = gtk_button_new_with_label(labels[i].c_str());
        // Keeps the keyboard focus out of the buttons, which come and go with the swipe.
        gtk_widget_set_focusable(button, FALSE);
        g_signal_connect_data(
            button, "clicked", G_CALLBACK(on_swipe_button), new SwipeButton{s, trailing, i},
            [](gpointer d, GClosure *) { delete static_cast<SwipeButton *>(d); }, GConnectFlags(0));
        // For labels A, B the trailing box holds B, A and the leading one A, B, so A lies at the
        // row's outer edge either way. A right-to-left box mirrors both.
        if (trailing)
            gtk_box_prepend(GTK_BOX(box), button);
        else
            gtk_box_append(GTK_BOX(box), button);
    }
    return box;
}

// Points a scroll delta slides the row: touchpad deltas in surface pixels
// move it as far; wheel units as far as GTK's scrolled window moves for one.
double swipe_step(GtkEventControllerScroll *c, double width) {
    if (gtk_event_controller_scroll_get_unit(c) == GDK_SCROLL_UNIT_SURFACE)
        return 1.0;
    // A row 1000 wide moves 100 for one wheel unit, one 125 wide moves 25. A width below 1 counts
    // as 1, so the step is never zero.
    return std::pow(std::max(width, 1.0), 2.0 / 3.0);
}

void on_swipe_begin(GtkEventControllerScroll *c, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<ListState *>(data);
        GtkWidget *rv = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(c));
        // One swipe at a time: starting on another row puts the open one away. On the same row the
        // state is kept, with the actions already built.
        if (s->swipe.row_view != rv)
            close_swipe(s);
        std::optional<std::size_t> row = list_cell_row(row_view_child(rv));
        // Returning here leaves live false, and the scroll handler then lets the whole gesture
        // pass to the list.
        if (!row || !s->cb.swipe_actions)
            return;
        if (!s->swipe.row_view) {
            s->swipe.row_view = rv;
            g_object_add_weak_pointer(G_OBJECT(rv), reinterpret_cast<gpointer *>(&s->swipe.row_view));
        }
        s->swipe.row = *row;
        s->swipe.live = true;
        s->swipe.axis = ListState::Swipe::Axis::Undecided;
        // Starts from where the row stands now, so a row left open, or still gliding, is picked up
        // without a jump.
        s->swipe.offset = row_view_slide(rv);
    });
}

gboolean on_swipe_scroll(GtkEventControllerScroll *c, double dx, double dy, gpointer data) {
    return ffi::contain(gboolean(FALSE), [&]() -> gboolean {
        auto *s = static_cast<ListState *>(data);
        GtkWidget *rv = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(c));
        ListState::Swipe &sw = s->swipe;
        // Only a touchpad's scroll has a begin: a wheel's steps slide nothing.
        if (!sw.live || sw.row_view != rv)
            return FALSE;
        using Axis = ListState::Swipe::Axis;
        // The first delta that isn't zero fixes the axis for the whole gesture: 3 across and 2
        // down slides the row, while 2 and 2 scrolls the list.
        if (sw.axis == Axis::Undecided && (dx != 0 || dy != 0))
            sw.axis = std::abs(dx) > std::abs(dy) ? Axis::Across : Axis::Along;
        if (sw.axis != Axis::Across)
            return FALSE; // the list scrolls
        double width = gtk_widget_get_width(rv);
        // Scrolling towards the right slides the content left, uncovering the
        // right side: the trailing one, or the leading one right to left.
        double offset = std::clamp(sw.offset - dx * swipe_step(c, width), -width, width);
        if (offset != 0) {
            // Left to right, an offset of -50 uncovers the trailing side; right to left the same
            // offset uncovers the leading one.
            bool trailing = (offset < 0) != (gtk_widget_get_direction(rv) == GTK_TEXT_DIR_RTL);
            // The actions are asked for when the uncovered side changes, not at each delta. An
            // empty edge differs from both sides, so the first move asks too.
            if (sw.edge != trailing) {
                std::vector<std::string> labels =
                    s->cb.swipe_actions ? s->cb.swipe_actions(sw.row, trailing) : std::vector<std::string>{};
                if (labels.empty()) {
                    offset = 0; // nothing to uncover on that side
                } else {
                    // The side left behind is emptied, so actions lie behind one edge at a time.
                    row_view_set_behind(rv, !trailing, nullptr);
                    row_view_set_behind(rv, trailing, swipe_buttons(s, trailing, labels));
                    sw.edge = trailing;
                }
            }
        }
        sw.offset = offset;
        row_view_set_slide(rv, offset);
        // Taking the event keeps the scrolled window from moving the list under a sideways swipe.
        return TRUE;
    });
}

void on_swipe_end(GtkEventControllerScroll *c, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<ListState *>(data);
        GtkWidget *rv = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(c));
        ListState::Swipe &sw = s->swipe;
        if (!sw.live || sw.row_view != rv)
            return;
        sw.live = false;
        // Back at rest, or never uncovered, there is nothing to leave open, so the swipe is
        // dropped without asking for a width.
        if (sw.offset == 0 || !sw.edge) {
            close_swipe(s);
            return;
        }
        // Copied out because closing the swipe resets sw, which is a reference into the state.
        bool trailing = *sw.edge;
        double actions = row_view_behind_width(rv, trailing);
        switch (swipe_end(sw.offset, actions, gtk_widget_get_width(rv))) {
        case SwipeEnd::Close:
            close_swipe(s);
            break;
        case SwipeEnd::Open:
            // An opened row comes to rest exactly as far out as its actions are wide, on the side
            // it was swiped to. The swipe stays on record, so a press or a scroll can close it.
            sw.offset = sw.offset < 0 ? -actions : actions;
            row_view_glide_slide(rv, sw.offset);
            break;
        case SwipeEnd::Perform:
            // The row is asked for again, since it may have changed during the gesture. A full
            // swipe performs action 0, the one at the outer edge.
            if (std::optional<std::size_t> row = row_shown(rv))
                perform_swipe(s, *row, trailing, 0);
            else
                close_swipe(s);
            break;
        }
    });
}

// A press anywhere in the list but on the shown actions puts them away.
void on_list_press(GtkGestureClick *gesture, int, double x, double y, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<ListState *>(data);
        GtkWidget *rv = s->swipe.row_view;
        // While the fingers are still swiping, the end of the gesture decides what happens to the
        // row.
        if (!rv || s->swipe.live)
            return;
        GtkWidget *view = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(gesture));
        GtkWidget *hit = gtk_widget_pick(view, x, y, GTK_PICK_DEFAULT);
        // Walks up from the widget under the press. Meeting the actions' box before the row view
        // means a button was hit, and the swipe must stay for its click; a press on another row
        // climbs past the top and closes it.
        for (GtkWidget *w = hit; w && w != rv; w = gtk_widget_get_parent(w))
            if (w == row_view_behind(rv, false) || w == row_view_behind(rv, true))
                return;
        close_swipe(s);
    });
}

void add_swipe(ListState *s, GtkWidget *row_view) {
    // Both axes are needed, though only sideways movement slides: the handler compares the two to
    // choose between swiping and scrolling.
    GtkEventController *c = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES);
    gtk_event_controller_set_name(c, "zox-row-swipe");
    g_signal_connect(c, "scroll-begin", G_CALLBACK(on_swipe_begin), s);
    g_signal_connect(c, "scroll", G_CALLBACK(on_swipe_scroll), s);
    g_signal_connect(c, "scroll-end", G_CALLBACK(on_swipe_end), s);
    gtk_widget_add_controller(row_view, c);
}

// The cell host of a list item, inside its row view when it has one.
GtkWidget *cell_in(GtkListItem *item) {
    GtkWidget *child = gtk_list_item_get_child(item);
    return is_row_view(child) ? row_view_child(child) : child;
}

void on_setup(GtkSignalListItemFactory *, GObject *object, gpointer data) {
    ffi::contain([&] {
        GtkListItem *item = GTK_LIST_ITEM(object);
        auto *s = static_cast<ListState *>(data);
        GtkWidget *cell = flipped_new();
        // Ties the cell to its list item, which is how item_of, and through it list_cell_row,
        // later finds the row.
        detail::hold_list_item(cell, item, item_quark());
        // The cell host takes no pointer where its content has nothing: the
        // row view around it does, so a drag may start anywhere on the row.
        GtkWidget *row_view = row_view_new(cell, s->row_views);
        if (s->reorderable)
            s->rows.add_drag_source(row_view, G_CALLBACK(on_drag_prepare), data);
        // Decided once per row widget, at setup, so the callback has to be in place before GTK
        // makes its rows.
        if (s->cb.swipe_actions)
            add_swipe(s, row_view);
        gtk_list_item_set_child(item, row_view);
    });
}

// A cell shown for the row at its item's place, by GTK or again by us.
void bind_item(ListState *s, GtkListItem *item, GtkWidget *cell) {
    s->rows.bind(cell);
    // A row view shown for another row leaves its swipe behind.
    if (s->swipe.row_view && s->swipe.row_view == row_view_of(cell))
        close_swipe(s, false);
    // List items are recycled, and an earlier row may have switched this off. It is reset before
    // the callback, which can switch it off again through list_cell_set_selectable.
    gtk_list_item_set_selectable(item, TRUE);
    if (s->cb.bind)
        s->cb.bind(cell, gtk_list_item_get_position(item));
}

void on_bind(GtkSignalListItemFactory *, GObject *object, gpointer data) {
    ffi::contain([&] {
        GtkListItem *item = GTK_LIST_ITEM(object);
        if (GtkWidget *cell = cell_in(item))
            bind_item(static_cast<ListState *>(data), item, cell);
    });
}

// The cell of a list item GTK unbinds or tears down, no longer among the bound ones.
GtkWidget *let_go(ListState *s, GObject *object) {
    // Called on unbind and again on teardown, so a cell leaves the bound set even if it is torn
    // down while still bound.
    GtkWidget *cell = cell_in(GTK_LIST_ITEM(object));
    if (cell)
        s->rows.unbind(cell);
    return cell;
}

void on_unbind(GtkSignalListItemFactory *, GObject *object, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<ListState *>(data);
        GtkWidget *cell = let_go(s, object);
        if (cell && s->cb.unbind)
            s->cb.unbind(cell);
    });
}

void on_teardown(GtkSignalListItemFactory *, GObject *object, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<ListState *>(data);
        GtkWidget *cell = let_go(s, object);
        if (!cell)
            return;
        // Cut before the callback runs, so a cell the caller still holds answers list_cell_row
        // with nothing.
        g_object_set_qdata(G_OBJECT(cell), item_quark(), nullptr);
        if (s->cb.teardown)
            s->cb.teardown(cell);
    });
}

void on_selection_changed(GtkSelectionModel *, guint, guint, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<ListState *>(data);
        // Changes made under announce or list_select are muted; the caller made those and knows of
        // them.
        if (s->quiet == 0 && s->cb.selection_changed)
            s->cb.selection_changed();
    });
}

void on_activate(GtkListView *, guint position, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<ListState *>(data);
        if (s->cb.activate)
            s->cb.activate(position);
    });
}

void tell_focus(gpointer data, bool focused) {
    ffi::contain([&] {
        auto *s = static_cast<ListState *>(data);
        if (s->cb.focus)
            s->cb.focus(focused);
    });
}

void on_focus_enter(GtkEventControllerFocus *, gpointer data) {
    tell_focus(data, true);
}

void on_focus_leave(GtkEventControllerFocus *, gpointer data) {
    tell_focus(data, false);
}

void on_viewport(GtkAdjustment *, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<ListState *>(data);
        // The offset is new but the rows still lie where the last layout put them, so the caller
        // is told now and once more after the layout.
        s->viewport_dirty = true;
        if (s->cb.viewport_changed)
            s->cb.viewport_changed();
    });
}

// After GTK laid the rows out: their places are at this offset now, and a
// viewport that moved is told again with the rows it brought in.
void on_layout(GdkFrameClock *, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<ListState *>(data);
        s->laid_out_y =
            gtk_adjustment_get_value(gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(s->scrolled)));
        // The flag is cleared before the callback, so a callback that scrolls sets it again and is
        // heard after the next layout.
        if (std::exchange(s->viewport_dirty, false) && s->cb.viewport_changed)
            s->cb.viewport_changed();
    });
}

void forget_clock(ListState *s) {
    if (s->clock && s->layout_handler)
        g_signal_handler_disconnect(s->clock, s->layout_handler);
    // Both are emptied, so calling this again, as unrealize and the final cleanup do, disconnects
    // nothing twice.
    s->clock = nullptr;
    s->layout_handler = 0;
}

void on_view_realize(GtkWidget *view, gpointer data) {
    auto *s = static_cast<ListState *>(data);
    // A view realized again may sit in another window with another clock, so the old handler goes
    // first.
    forget_clock(s);
    s->clock = gtk_widget_get_frame_clock(view);
    // Connected after the ordinary handlers, so the rows have their new places when on_layout
    // runs.
    if (s->clock)
        s->layout_handler = g_signal_connect_after(s->clock, "layout", G_CALLBACK(on_layout), s);
}

void on_view_unrealize(GtkWidget *, gpointer data) {
    forget_clock(static_cast<ListState *>(data));
}

gboolean on_scroll(GtkEventControllerScroll *, double, double dy, gpointer data) {
    ffi::contain([&] {
        auto *s = static_cast<ListState *>(data);
        // Scrolling the list puts away a row left open on its actions.
        if (dy != 0 && s->swipe.row_view && !s->swipe.live)
            close_swipe(s);
        if (s->cb.user_scroll)
            s->cb.user_scroll(dy);
    });
    // Nothing is taken here; this handler only watches.
    return FALSE; // the scrolled window still scrolls
}

void tell_live(gpointer data, bool began) {
    ffi::contain([&] {
        auto *s = static_cast<ListState *>(data);
        if (s->cb.live_scroll)
            s->cb.live_scroll(began);
    });
}

void on_scroll_begin(GtkEventControllerScroll *, gpointer data) {
    tell_live(data, true);
}

void on_scroll_end(GtkEventControllerScroll *, gpointer data) {
    tell_live(data, false);
}

// Asked of the scrolled window on each use, so no pointer to the adjustment has to be kept in the
// state.
GtkAdjustment *vadjustment(ListState *s) {
    return gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(s->scrolled));
}

// The position of the row holding the keyboard focus, if any.
std::optional<guint> focus_position(ListState *s) {
    // The view's focus child is GTK's own row widget even when the focus lies deeper inside. Its
    // first child is our row view, and the cell is in that.
    GtkWidget *row = gtk_widget_get_focus_child(s->view);
    GtkWidget *child = row ? gtk_widget_get_first_child(row) : nullptr;
    GtkWidget *cell = child && is_row_view(child) ? row_view_child(child) : child;
    GtkListItem *item = item_of(cell);
    if (!item)
        return std::nullopt;
    guint p = gtk_list_item_get_position(item);
    return p == GTK_INVALID_LIST_POSITION ? std::nullopt : std::optional(p);
}

// GTK's Space toggles the focused row, so in a single-selection list it
// clears the choice: Space chooses the focused row instead.
gboolean on_key(GtkEventControllerKey *, guint keyval, guint, GdkModifierType mods, gpointer data) {
    return ffi::contain(gboolean(FALSE), [&]() -> gboolean {
        auto *s = static_cast<ListState *>(data);
        // Space with Control, Shift, Alt or Super goes on to GTK's own bindings. Other bits, such
        // as Caps Lock, don't matter.
        if ((keyval != GDK_KEY_space && keyval != GDK_KEY_KP_Space) ||
            (mods & (GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_ALT_MASK | GDK_SUPER_MASK)))
            return FALSE;
        std::optional<guint> p = focus_position(s);
        if (!p)
            return FALSE;
        if (!gtk_selection_model_is_selected(s->selection, *p))
            gtk_selection_model_select_item(s->selection, *p, TRUE);
        // Taken even when the row was selected already, for otherwise GTK's toggle would clear it.
        // The selection isn't muted here, so the caller hears of it as a user's choice.
        return TRUE;
    });
}

GdkDragAction on_drop_motion(GtkDropTargetAsync *, GdkDrop *drop, double, double y, gpointer data) {
    return ffi::contain(GdkDragAction(0), [&] {
        auto *s = static_cast<ListState *>(data);
        if (!s->rows.own_drag(drop) || !s->cb.drop_gap) {
            s->rows.unmark();
            return GdkDragAction(0);
        }
        // The caller may move the gap under the pointer or refuse it. The line is drawn at the gap
        // it returns.
        std::optional<std::size_t> gap = s->cb.drop_gap(s->drag_from, list_gap_at(s->outer, y));
        if (!gap) {
            s->rows.unmark();
            return GdkDragAction(0);
        }
        mark_gap(s, *gap);
        return GDK_ACTION_MOVE;
    });
}

gboolean on_drop(GtkDropTargetAsync *, GdkDrop *drop, double, double y, gpointer data) {
    return ffi::contain(gboolean(FALSE), [&]() -> gboolean {
        auto *s = static_cast<ListState *>(data);
        // The mark goes first, before the callback can move or rebind the rows it sits on.
        s->rows.unmark();
        // The callback gets the gap under the pointer, not the one drop_gap returned, and refuses
        // the drop by returning false.
        bool ok = s->rows.own_drag(drop) && s->cb.drop && s->cb.drop(s->drag_from, list_gap_at(s->outer, y));
        // A drop has to be finished whether it was taken or not; action 0 tells the source that
        // nothing moved.
        gdk_drop_finish(drop, ok ? GDK_ACTION_MOVE : GdkDragAction(0));
        return ok;
    });
}

void announce(ListState *s, std::size_t at, std::size_t removed, std::size_t added) {
    s->quiet++;
    // GTK reads the model and may bind cells during this call, so the slots must already have
    // their new order and count. Removing a selected row changes the selection, which the counter
    // mutes.
    g_list_model_items_changed(G_LIST_MODEL(s->model), guint(at), guint(removed), guint(added));
    s->quiet--;
}

// The floating header across the top of the visible area (left of a shown scrollbar), at its offset.
gboolean on_floating_position(GtkOverlay *, GtkWidget *widget, GdkRectangle *allocation, gpointer data) {
    return ffi::contain(gboolean(FALSE), [&]() -> gboolean {
        auto *s = static_cast<ListState *>(data);
        if (widget != s->floating)
            return FALSE;
        int h = 0, w = 0;
        gtk_widget_get_size_request(widget, &w, &h);
        allocation->x = 0;
        // Measured from the top of the visible area: an offset of -12.4 puts the header 12 pixels
        // above it, where the overlay clips it.
        allocation->y = int(std::lround(s->floating_offset));
        // The view's width and not the overlay's, which is what leaves a scrollbar beside the rows
        // uncovered.
        allocation->width = gtk_widget_get_width(s->view);
        // An unset size request reads as -1 and is taken as 0.
        allocation->height = std::max(h, 0);
        return TRUE;
    });
}

} // namespace

Widget *list_new(const ListOptions &options, ListCallbacks callbacks) {
    install_css();
    auto *s = new ListState;
    s->cb = std::move(callbacks);
    s->mode = options.selection;
    s->reorderable = options.reorderable;
    s->row_views = options.row_views;
    s->model = static_cast<ZoxRowModel *>(g_object_new(zox_row_model_get_type(), nullptr));
    s->selection = detail::selection_new(G_LIST_MODEL(s->model), options.selection);
    GtkListItemFactory *factory = detail::row_factory_new(G_CALLBACK(on_setup), G_CALLBACK(on_bind),
                                                          G_CALLBACK(on_unbind), G_CALLBACK(on_teardown), s);
    // The view takes the selection model and the factory.
    s->view = gtk_list_view_new(s->selection, factory);
    // A reference of our own, so the selection is still valid in the final cleanup, whatever the
    // view has let go of by then.
    g_object_ref(s->selection);
    gtk_widget_add_css_class(s->view, "zox-list");
    g_signal_connect(s->view, "realize", G_CALLBACK(on_view_realize), s);
    g_signal_connect(s->view, "unrealize", G_CALLBACK(on_view_unrealize), s);
    if (options.row_views)
        gtk_widget_add_css_class(s->view, kRowViewsClass);
    gtk_list_view_set_show_separators(GTK_LIST_VIEW(s->view), options.separators);
    if (options.activate)
        g_signal_connect(s->view, "activate", G_CALLBACK(on_activate), s);
    g_signal_connect(s->selection, "selection-changed", G_CALLBACK(on_selection_changed), s);

    if (options.reorderable)
        s->rows.add_drop_target(s->view, kRowDragType, G_CALLBACK(on_drop_motion), G_CALLBACK(on_drop), s);

    if (options.selection == ListSelection::Single) {
        GtkEventController *keys = gtk_event_controller_key_new();
        // In the capture phase the handler sees Space before GTK's own binding on the row can
        // toggle it.
        gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
        g_signal_connect(keys, "key-pressed", G_CALLBACK(on_key), s);
        gtk_widget_add_controller(s->view, keys);
    }

    if (s->cb.swipe_actions) {
        GtkGesture *press = gtk_gesture_click_new();
        // Button 0 stands for any button, so a secondary click puts the actions away too.
        gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(press), 0);
        gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(press), GTK_PHASE_CAPTURE);
        g_signal_connect(press, "pressed", G_CALLBACK(on_list_press), s);
        gtk_widget_add_controller(s->view, GTK_EVENT_CONTROLLER(press));
    }

    GtkEventController *focus = gtk_event_controller_focus_new();
    g_signal_connect(focus, "enter", G_CALLBACK(on_focus_enter), s);
    g_signal_connect(focus, "leave", G_CALLBACK(on_focus_leave), s);
    gtk_widget_add_controller(s->view, focus);

    s->scrolled = detail::scrolled_around(s->view);
    GtkAdjustment *adj = vadjustment(s);
    g_signal_connect(adj, "value-changed", G_CALLBACK(on_viewport), s);
    // "changed" reports a new page size or content height, which alters what is visible without
    // the offset moving.
    g_signal_connect(adj, "changed", G_CALLBACK(on_viewport), s);

    GtkEventController *scroll = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_VERTICAL);
    // The capture phase runs from the outside in, so this sees a scroll before a row's swipe
    // handler can take it.
    gtk_event_controller_set_propagation_phase(scroll, GTK_PHASE_CAPTURE);
    gtk_event_controller_set_name(scroll, "zox-list-scroll");
    g_signal_connect(scroll, "scroll", G_CALLBACK(on_scroll), s);
    g_signal_connect(scroll, "scroll-begin", G_CALLBACK(on_scroll_begin), s);
    g_signal_connect(scroll, "scroll-end", G_CALLBACK(on_scroll_end), s);
    gtk_widget_add_controller(s->scrolled, scroll);

    s->outer = s->scrolled;
    if (options.floats_groups) {
        // From here on the overlay is the list: it gets the state, and the public functions have
        // to be given it instead of the scroller.
        s->outer = gtk_overlay_new();
        gtk_overlay_set_child(GTK_OVERLAY(s->outer), s->scrolled);
        s->floating = flipped_new();
        gtk_widget_add_css_class(s->floating, "zox-floating-header");
        gtk_widget_set_visible(s->floating, FALSE);
        gtk_overlay_add_overlay(GTK_OVERLAY(s->outer), s->floating);
        gtk_overlay_set_clip_overlay(GTK_OVERLAY(s->outer), s->floating, TRUE);
        g_signal_connect(s->outer, "get-child-position", G_CALLBACK(on_floating_position), s);
    }
    g_object_set_qdata_full(G_OBJECT(s->outer), list_quark(), s, [](gpointer p) {
        auto *state = static_cast<ListState *>(p);
        // The callbacks go first, so nothing raised by the steps below reaches the caller.
        state->cb = {};
        forget_swiped(state);
        // The clock belongs to the window and can outlive the list; a handler left on it would run
        // with a deleted state. The same goes for the selection's handlers below.
        forget_clock(state);
        g_signal_handlers_disconnect_by_data(state->selection, state);
        g_object_unref(state->selection);
        g_object_unref(state->model);
        delete state;
    });
    return s->outer;
}

SwipeEnd swipe_end(double offset, double actions, double width) {
    double d = std::abs(offset);
    // With a width of 300 and actions 120 wide, 160 performs. With actions 200 wide, 160 isn't
    // past them and leaves the row open instead.
    if (d > width / 2 && d > actions)
        return SwipeEnd::Perform;
    // For actions 120 wide, 60 opens and 59 closes. Without any width behind the row there is
    // nothing to open, so it closes.
    return actions > 0 && d >= actions / 2 ? SwipeEnd::Open : SwipeEnd::Close;
}

bool is_list(Widget *w) {
    return state_of(w) != nullptr;
}

void list_forget_callbacks(Widget *list) {
    // The handlers test their callback before calling it, so the list goes on scrolling and
    // selecting in silence. Cells bound afterwards stay unfilled.
    if (ListState *s = state_of(list))
        s->cb = {};
}

Widget *list_view_of(Widget *list) {
    ListState *s = state_of(list);
    return s ? s->view : nullptr;
}

std::size_t list_rows(Widget *list) {
    ListState *s = state_of(list);
    return s ? s->model->items->size() : 0;
}

void list_reset(Widget *list, std::size_t rows) {
    ListState *s = state_of(list);
    if (!s)
        return;
    // The new slots are all empty, so no row object survives a reset and GTK binds every row it
    // shows afresh, even at the same count.
    std::vector<GObject *> old = std::exchange(*s->model->items, std::vector<GObject *>(rows, nullptr));
    for (GObject *item : old)
        if (item)
            g_object_unref(item);
    announce(s, 0, old.size(), rows);
}

void list_insert(Widget *list, std::size_t at) {
    // A position equal to the row count appends; one beyond it is ignored by list_replace.
    list_replace(list, at, 0, 1);
}

void list_remove(Widget *list, std::size_t at) {
    ListState *s = state_of(list);
    if (s && at < s->model->items->size())
        list_replace(list, at, 1, 0);
}

void list_replace(Widget *list, std::size_t at, std::size_t removed, std::size_t added) {
    ListState *s = state_of(list);
    std::vector<GObject *> *items = s ? s->model->items : nullptr;
    // The position is checked before the subtraction, which therefore can't wrap. With 5 rows,
    // removing 3 at position 3 is ignored, as only 2 follow. A bad range changes nothing at all.
    if (!s || at > items->size() || removed > items->size() - at || (removed == 0 && added == 0))
        return;
    auto first = items->begin() + std::ptrdiff_t(at);
    // The rows' objects go once GTK has heard of the removal.
    std::vector<GObject *> gone(first, first + std::ptrdiff_t(removed));
    // Erasing invalidates the iterator, so the insertion uses the one erase returns. The added
    // slots start empty.
    first = items->erase(first, first + std::ptrdiff_t(removed));
    items->insert(first, added, nullptr);
    announce(s, at, removed, added);
    for (GObject *item : gone)
        if (item)
            g_object_unref(item);
}

void list_move(Widget *list, std::size_t from, std::size_t to) {
    ListState *s = state_of(list);
    std::vector<GObject *> *items = s ? s->model->items : nullptr;
    if (!s || from >= items->size() || to >= items->size() || from == to)
        return;
    GObject *item = (*items)[from];
    items->erase(items->begin() + std::ptrdiff_t(from));
    // The target is the row's place after the move: in A B C D, moving 1 to 3 leaves A C D and
    // then gives A C D B. The span announced is position 1 with 3 rows out and 3 in.
    items->insert(items->begin() + std::ptrdiff_t(to), item);
    // One announcement over the span: GTK finds the same row object again and keeps its widget.
    std::size_t lo = std::min(from, to), n = std::max(from, to) - lo + 1;
    announce(s, lo, n, n);
}

std::vector<std::size_t> list_selected(Widget *list) {
    std::vector<std::size_t> out;
    ListState *s = state_of(list);
    if (!s)
        return out;
    for (guint p : detail::selected_positions(s->selection))
        out.push_back(p);
    return out;
}

void list_select(Widget *list, const std::vector<std::size_t> &rows) {
    ListState *s = state_of(list);
    // A list without selection has no selection model to cast to below.
    if (!s || s->mode == ListSelection::None)
        return;
    std::size_t n = s->model->items->size();
    s->quiet++;
    if (s->mode == ListSelection::Single) {
        // The first row in range wins and the rest are ignored. When none is, the invalid position
        // clears the selection.
        guint pick = GTK_INVALID_LIST_POSITION;
        for (std::size_t r : rows)
            if (r < n) {
                pick = guint(r);
                break;
            }
        gtk_single_selection_set_selected(GTK_SINGLE_SELECTION(s->selection), pick);
    } else {
        g_autoptr(GtkBitset) selected = gtk_bitset_new_empty();
        for (std::size_t r : rows)
            if (r < n)
                gtk_bitset_add(selected, guint(r));
        // The mask covers every row, so those not named are deselected; the call replaces the
        // selection and doesn't add to it.
        g_autoptr(GtkBitset) mask = gtk_bitset_new_range(0, guint(n));
        gtk_selection_model_set_selection(s->selection, selected, mask);
    }
    s->quiet--;
}

std::vector<std::pair<std::size_t, Widget *>> list_bound_cells(Widget *list) {
    ListState *s = state_of(list);
    return s ? s->rows.bound_positions(item_quark()) : std::vector<std::pair<std::size_t, Widget *>>{};
}

void list_bind_again(Widget *list, Widget *cell) {
    ListState *s = state_of(list);
    // A cell that shows no row at the moment is left alone, as the bind callback needs a position.
    GtkListItem *item = item_of(cell);
    if (s && item && list_cell_row(cell))
        bind_item(s, item, cell);
}

std::optional<std::size_t> list_cell_row(Widget *cell) {
    GtkListItem *item = item_of(cell);
    if (!item)
        return std::nullopt;
    guint p = gtk_list_item_get_position(item);
    // An unbound list item keeps its cell but has no position or no object, and both cases mean
    // that the cell shows no row.
    if (p == GTK_INVALID_LIST_POSITION || !gtk_list_item_get_item(item))
        return std::nullopt;
    return p;
}

void list_cell_set_height(Widget *cell, double height) {
    g_return_if_fail(GTK_IS_WIDGET(cell));
    int h = detail::cell_height_px(height);
    // The whole-pixel height is kept on the cell, so list_cell_height gives back what was
    // requested and not what GTK allocated. A cell never given one reads as 0.
    g_object_set_qdata(G_OBJECT(cell), height_quark(), GINT_TO_POINTER(h));
    detail::request_cell_height(cell, h);
}

double list_cell_height(Widget *cell) {
    g_return_val_if_fail(GTK_IS_WIDGET(cell), 0.0);
    return double(GPOINTER_TO_INT(g_object_get_qdata(G_OBJECT(cell), height_quark())));
}

// Holds until the cell is bound again, which makes the row selectable once more.
void list_cell_set_selectable(Widget *cell, bool selectable) {
    if (GtkListItem *item = item_of(cell))
        gtk_list_item_set_selectable(item, selectable);
}

void list_cell_set_line_below(Widget *cell, bool line) {
    // The class sits on GTK's recycled row widget and isn't reset by bind_item, so a row that
    // wants its line back has to ask for it.
    GtkWidget *row = row_of_cell(cell);
    if (!row)
        return;
    if (line)
        gtk_widget_remove_css_class(row, "zox-no-line");
    else
        gtk_widget_add_css_class(row, "zox-no-line");
}

Widget *list_cell_pick(Widget *cell, double x, double y) {
    g_return_val_if_fail(GTK_IS_WIDGET(cell), nullptr);
    GtkWidget *hit = gtk_widget_pick(cell, x, y, GTK_PICK_DEFAULT);
    // A point that hits nothing falls back to the cell, so the result is null only for an invalid
    // cell.
    return hit ? hit : cell;
}

ListScroll list_scroll_state(Widget *list) {
    ListState *s = state_of(list);
    if (!s)
        return {};
    GtkAdjustment *adj = vadjustment(s);
    return ListScroll{gtk_adjustment_get_value(adj), gtk_adjustment_get_page_size(adj),
                      gtk_adjustment_get_upper(adj)};
}

void list_scroll_to(Widget *list, double y) {
    ListState *s = state_of(list);
    if (!s)
        return;
    GtkAdjustment *adj = vadjustment(s);
    // The list view swallows the adjustment's first change after start-up.
    if (!std::exchange(s->nudged, true))
        gtk_adjustment_set_value(adj, gtk_adjustment_get_value(adj) + 1);
    // GTK clamps the value to the content: with a height of 1000 and a page of 200, asking for 900
    // lands at 800.
    gtk_adjustment_set_value(adj, y);
}

void list_scroll_to_row(Widget *list, std::size_t row) {
    ListState *s = state_of(list);
    if (!s || row >= s->model->items->size())
        return;
    // Goes through the list view's own action, which can reach rows that have no widget yet.
    gtk_widget_activate_action(s->view, "list.scroll-to-item", "u", guint(row));
}

std::vector<RowExtent> list_bound_extents(Widget *list) {
    std::vector<RowExtent> out;
    ListState *s = state_of(list);
    if (!s)
        return out;
    // Bounds come relative to the visible top, so the offset is added to give places in the
    // content. If the last layout was at 100 and the scroll now stands at 140, a row at view
    // position 0 is still at 100.
    double y = s->laid_out_y;
    for (GtkWidget *cell : s->rows.bound) {
        GtkListItem *item = item_of(cell);
        guint p = item ? gtk_list_item_get_position(item) : GTK_INVALID_LIST_POSITION;
        GtkWidget *row_widget = row_of_cell(cell);
        graphene_rect_t r;
        // GTK keeps some rows bound off screen (unmapped, unallocated): they have no place yet.
        if (p == GTK_INVALID_LIST_POSITION || !row_widget || !gtk_widget_get_mapped(row_widget) ||
            !gtk_widget_compute_bounds(row_widget, s->view, &r))
            continue;
        out.push_back(RowExtent{p, double(r.origin.y) + y, double(r.origin.y + r.size.height) + y});
    }
    // The bound cells come in no promised order, and list_gap_at walks the result from top to
    // bottom.
    std::sort(out.begin(), out.end(), [](const RowExtent &a, const RowExtent &b) { return a.row < b.row; });
    return out;
}

std::size_t list_gap_at(Widget *list, double y) {
    ListState *s = state_of(list);
    if (!s)
        return 0;
    double content_y = y + s->laid_out_y;
    std::vector<RowExtent> extents = list_bound_extents(list);
    // For row 2 between 40 and 60, a point at 45 gives gap 2 and one at 55 gives gap 3.
    for (const RowExtent &e : extents)
        if (content_y < e.bottom)
            return content_y < (e.top + e.bottom) / 2 ? e.row : e.row + 1;
    // Below the last placed row, or with none placed, the gap is the end of the list.
    return s->model->items->size();
}

Widget *list_floating_cell(Widget *list) {
    ListState *s = state_of(list);
    return s ? s->floating : nullptr;
}

void list_show_floating(Widget *list, bool shown, double offset, double height) {
    ListState *s = state_of(list);
    if (!s || !s->floating)
        return;
    if (!shown) {
        gtk_widget_set_visible(s->floating, FALSE);
        return;
    }
    int h = detail::cell_height_px(height);
    // A NaN or infinite offset would have no meaningful integer in on_floating_position, so it
    // becomes 0.
    s->floating_offset = std::isfinite(offset) ? offset : 0;
    // The height travels to on_floating_position through this size request. The width stays unset,
    // as that handler takes it from the view.
    gtk_widget_set_size_request(s->floating, -1, h);
    gtk_widget_set_visible(s->floating, TRUE);
    // A change of offset alone alters no size, so the overlay must be told to place its child
    // again.
    gtk_widget_queue_allocate(s->outer);
}

std::size_t list_items_made(Widget *list) {
    ListState *s = state_of(list);
    // This count only grows: removing rows doesn't lower it, and slots GTK never asked for don't
    // add to it.
    return s ? s->model->made : 0;
}

} // namespace platform::appkit
