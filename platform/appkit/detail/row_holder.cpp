/*
 * Tracks the cells GTK has bound, a drag among the view's own rows and the row marked as its goal,
 * and builds the GTK objects around them. The drag source notes the running GdkDrag, the drop
 * target compares an incoming drop with that note, and the end of the drag clears both note and
 * mark. Cells find their position through the list item that hold_list_item stores on them. The
 * CSS helpers share one list of rule texts, filled by add_display_css and searched by
 * undefined_display_colours.
 */
#include "platform/appkit/detail/row_holder.h"

#include "zox_process/ffi_guard/contain.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace platform::appkit::detail {

void RowHolder::bind(GtkWidget *cell) {
    if (std::find(bound.begin(), bound.end(), cell) == bound.end())
        bound.push_back(cell);
}

void RowHolder::unbind(GtkWidget *cell) {
    std::erase(bound, cell);
}

// Cells whose item is gone, or whose item has no position, are left out. Sorting is needed because
// `bound` is in bind order: cells at 7 and 3 come out as 3, 7.
std::vector<std::pair<std::size_t, Widget *>> RowHolder::bound_positions(GQuark item_quark) const {
    std::vector<std::pair<std::size_t, Widget *>> out;
    for (GtkWidget *cell : bound)
        if (auto *item = static_cast<GtkListItem *>(g_object_get_qdata(G_OBJECT(cell), item_quark))) {
            guint p = gtk_list_item_get_position(item);
            if (p != GTK_INVALID_LIST_POSITION)
                out.emplace_back(p, cell);
        }
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

void on_drag_begin(GtkDragSource *, GdkDrag *drag, gpointer data) {
    static_cast<RowHolder *>(data)->drag = drag;
}

void on_drag_end(GtkDragSource *, GdkDrag *, gboolean, gpointer data) {
    auto *rows = static_cast<RowHolder *>(data);
    // From here own_drag matches nothing. The mark goes too, since a drag can be cancelled while
    // still over a row.
    rows->drag = nullptr;
    rows->unmark();
}

gboolean on_drop_accept(GtkDropTargetAsync *, GdkDrop *drop, gpointer data) {
    return zox_process::ffi_guard::contain(
        gboolean(FALSE), [&] { return gboolean(static_cast<RowHolder *>(data)->own_drag(drop)); });
}

void on_drop_leave(GtkDropTargetAsync *, GdkDrop *, gpointer data) {
    static_cast<RowHolder *>(data)->unmark();
}

} // namespace

// The handlers keep a bare pointer to this holder, so it must outlive the row view's controller;
// the widget takes over the controller itself.
void RowHolder::add_drag_source(GtkWidget *row_view, GCallback prepare, gpointer data) {
    GtkDragSource *source = gtk_drag_source_new();
    gtk_drag_source_set_actions(source, GDK_ACTION_MOVE);
    g_signal_connect(source, "prepare", prepare, data);
    g_signal_connect(source, "drag-begin", G_CALLBACK(on_drag_begin), this);
    g_signal_connect(source, "drag-end", G_CALLBACK(on_drag_end), this);
    gtk_widget_add_controller(row_view, GTK_EVENT_CONTROLLER(source));
}

void RowHolder::add_drop_target(GtkWidget *view, const char *type, GCallback motion, GCallback drop,
                                gpointer data) {
    const char *types[] = {type};
    GtkDropTargetAsync *target =
        gtk_drop_target_async_new(gdk_content_formats_new(types, 1), GDK_ACTION_MOVE);
    g_signal_connect(target, "accept", G_CALLBACK(on_drop_accept), this);
    g_signal_connect(target, "drag-motion", motion, data);
    g_signal_connect(target, "drag-leave", G_CALLBACK(on_drop_leave), this);
    g_signal_connect(target, "drop", drop, data);
    gtk_widget_add_controller(view, GTK_EVENT_CONTROLLER(target));
}

// Only a drag of our own rows.
bool RowHolder::own_drag(GdkDrop *drop) const {
    GdkDrag *d = gdk_drop_get_drag(drop);
    // GDK gives no drag for one that comes from another application. Without the null test such a
    // drop would equal our own null `drag` while none of ours runs.
    return d && d == drag;
}

void RowHolder::mark(GtkWidget *row, const char *css_class) {
    gtk_widget_add_css_class(row, css_class);
    marked = row;
    // GTK may destroy the row while it is marked; the weak pointer then nulls `marked`, and unmark
    // returns early. Unmark before marking another row, as only the latest is remembered.
    g_object_add_weak_pointer(G_OBJECT(row), reinterpret_cast<gpointer *>(&marked));
}

void RowHolder::unmark() {
    if (!marked)
        return;
    // Which class mark added is not recorded, so all three are removed; removing an absent one
    // does nothing.
    for (const char *c : {"zox-drop-onto", "zox-drop-above", "zox-drop-below"})
        gtk_widget_remove_css_class(marked, c);
    g_object_remove_weak_pointer(G_OBJECT(marked), reinterpret_cast<gpointer *>(&marked));
    marked = nullptr;
}

DropZone drop_zone(double fraction) {
    if (fraction < 0.25)
        return DropZone::Before;
    return fraction <= 0.75 ? DropZone::Onto : DropZone::After;
}

namespace {

// What the list item's weak reference keeps: the cell (a reference) and where it notes the item.
struct HeldCell {
    GtkWidget *cell;
    GQuark quark;
};

} // namespace

// Call it once per item, since each call adds another weak reference and another hold on the cell.
void hold_list_item(GtkWidget *cell, GtkListItem *item, GQuark item_quark) {
    g_object_set_qdata(G_OBJECT(cell), item_quark, item);
    g_object_weak_ref(
        G_OBJECT(item),
        [](gpointer p, GObject *) {
            auto *held = static_cast<HeldCell *>(p);
            // The item is being disposed of: clearing the key keeps bound_positions from reading a
            // dead item. The cell is released only afterwards, as this may be its last reference.
            g_object_set_qdata(G_OBJECT(held->cell), held->quark, nullptr);
            g_object_unref(held->cell);
            delete held;
        },
        new HeldCell{GTK_WIDGET(g_object_ref_sink(cell)), item_quark});
}

GtkListItemFactory *row_factory_new(GCallback setup, GCallback bind, GCallback unbind, GCallback teardown,
                                    gpointer data) {
    GtkListItemFactory *factory = gtk_signal_list_item_factory_new();
    g_signal_connect(factory, "setup", setup, data);
    g_signal_connect(factory, "bind", bind, data);
    g_signal_connect(factory, "unbind", unbind, data);
    g_signal_connect(factory, "teardown", teardown, data);
    return factory;
}

// The GTK constructors take over the model reference they are given, hence the g_object_ref that
// leaves the caller's own intact.
GtkSelectionModel *selection_new(GListModel *rows, ListSelection mode) {
    switch (mode) {
    case ListSelection::None:
        return GTK_SELECTION_MODEL(gtk_no_selection_new(G_LIST_MODEL(g_object_ref(rows))));
    case ListSelection::Single: {
        GtkSingleSelection *single = gtk_single_selection_new(G_LIST_MODEL(g_object_ref(rows)));
        // With autoselect on, GTK would pick a row by itself whenever none is selected.
        gtk_single_selection_set_autoselect(single, FALSE);
        gtk_single_selection_set_can_unselect(single, TRUE);
        return GTK_SELECTION_MODEL(single);
    }
    case ListSelection::Multiple:
        break;
    }
    return GTK_SELECTION_MODEL(gtk_multi_selection_new(G_LIST_MODEL(g_object_ref(rows))));
}

std::vector<guint> selected_positions(GtkSelectionModel *selection) {
    std::vector<guint> out;
    // The set is a new reference, released on return. An empty one fails at init_first and gives
    // an empty vector; otherwise positions come out ascending.
    g_autoptr(GtkBitset) set = gtk_selection_model_get_selection(selection);
    GtkBitsetIter iter;
    guint value = 0;
    for (bool ok = gtk_bitset_iter_init_first(&iter, set, &value); ok;
         ok = gtk_bitset_iter_next(&iter, &value))
        out.push_back(value);
    return out;
}

GtkWidget *scrolled_around(GtkWidget *view) {
    GtkWidget *scrolled = gtk_scrolled_window_new();
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), view);
    return scrolled;
}

namespace {
std::vector<std::string> &display_rules() {
    static std::vector<std::string> rules;
    return rules;
}
} // namespace

void add_display_css(const char *rules) {
    // Kept as text because undefined_display_colours needs the names, which the provider does not
    // hand back.
    display_rules().emplace_back(rules);
    g_autoptr(GtkCssProvider) css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, rules, -1);
    // The display keeps its own reference to the provider, so the local one may go. A default
    // display must exist by now.
    gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(css),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

std::vector<std::string> undefined_display_colours(GtkWidget *widget) {
    std::vector<std::string> missing;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkStyleContext *style = gtk_widget_get_style_context(widget);
    for (const std::string &rules : display_rules()) {
        for (std::size_t at = rules.find('@'); at != std::string::npos; at = rules.find('@', at + 1)) {
            std::size_t end = at + 1;
            while (end < rules.size() &&
                   (std::isalnum(static_cast<unsigned char>(rules[end])) || rules[end] == '_'))
                ++end;
            // For "color: @row_bg;" the scan stops at the semicolon and yields "row_bg". A name
            // used several times is reported once.
            const std::string name = rules.substr(at + 1, end - at - 1);
            GdkRGBA c;
            if (!name.empty() && !gtk_style_context_lookup_color(style, name.c_str(), &c) &&
                std::find(missing.begin(), missing.end(), name) == missing.end())
                missing.push_back(name);
        }
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    return missing;
}

// Rounds up so that the content is not cut: 20.2 gives 21. Zero, negative, infinite and NaN
// heights give 0, which also keeps the conversion to int defined.
int cell_height_px(double height) {
    return height > 0 && std::isfinite(height) ? int(std::ceil(height)) : 0;
}

void request_cell_height(GtkWidget *cell, int height) {
    int w = 0, old = 0;
    gtk_widget_get_size_request(cell, &w, &old);
    // Skips a needless layout pass. A fresh widget's request is -1, so a first request of 0 still
    // goes through.
    if (old == height)
        return;
    gtk_widget_set_size_request(cell, -1, height);
    gtk_widget_queue_resize(cell);
}

} // namespace platform::appkit::detail
