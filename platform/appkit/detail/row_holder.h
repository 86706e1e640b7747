#pragma once
// What a list and an outline keep alike about their rows: the cells GTK has
// bound, a drag of one of their own rows and the row that shows where a drop
// goes; with the GTK set-up both build their views from.
#include "platform/appkit/list_model.h"

#include <gtk/gtk.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace platform::appkit::detail {

struct RowHolder {
    RowHolder() = default;
    // GTK keeps a weak pointer to `marked`: the holder stays where it was made.
    RowHolder(const RowHolder &) = delete;
    RowHolder &operator=(const RowHolder &) = delete;

    // The cells GTK binds and unbinds, each once in `bound`.
    void bind(GtkWidget *cell);
    void unbind(GtkWidget *cell);
    // The bound cells with the position of the list item kept in `item_quark`, in order.
    std::vector<std::pair<std::size_t, Widget *>> bound_positions(GQuark item_quark) const;

    // A move drag from the row view; `prepare` (given `data`) offers the row or refuses.
    void add_drag_source(GtkWidget *row_view, GCallback prepare, gpointer data);
    // A drop target on the view that accepts only our own drags; `motion` and
    // `drop` are given `data`.
    void add_drop_target(GtkWidget *view, const char *type, GCallback motion, GCallback drop, gpointer data);
    bool own_drag(GdkDrop *drop) const;

    // Our own drop indicator: one row at a time takes the style class.
    void mark(GtkWidget *row, const char *css_class);
    void unmark();

    std::vector<GtkWidget *> bound;
    GdkDrag *drag = nullptr; // the drag of one of our rows, while it runs
    GtkWidget *marked = nullptr;
};

// Where a drop over a row goes, from how far down the row the point is (0..1):
// the middle half drops onto the row, the quarters above and below between rows.
enum class DropZone { Before, Onto, After };
DropZone drop_zone(double fraction);

// The cell keeps its list item in `item_quark` until GTK drops the item: the
// core may keep the cell longer.
void hold_list_item(GtkWidget *cell, GtkListItem *item, GQuark item_quark);

GtkListItemFactory *row_factory_new(GCallback setup, GCallback bind, GCallback unbind, GCallback teardown,
                                    gpointer data);
// A selection over the rows (it takes its own reference); a single one starts
// with none and may go back to none.
GtkSelectionModel *selection_new(GListModel *rows, ListSelection mode);
std::vector<guint> selected_positions(GtkSelectionModel *selection);
// The scroller around a view: vertical only.
GtkWidget *scrolled_around(GtkWidget *view);
void add_display_css(const char *rules);
// The colour names (`@name`) of the rules added so far that the theme, as
// `widget` sees it, does not define: GTK drops such a rule without a word.
std::vector<std::string> undefined_display_colours(GtkWidget *widget);

// A cell's height in whole pixels, 0 for none; the cell asks for it.
int cell_height_px(double height);
void request_cell_height(GtkWidget *cell, int height);

} // namespace platform::appkit::detail
