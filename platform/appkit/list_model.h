#pragma once
// A native list: a GtkListView in a GtkScrolledWindow over our own list model
// of shown slots, one small row object per slot, made when GTK first asks for
// it. GTK asks only for the rows it shows; each shown row's cell is a ZoxFlipped
// host that stays with its row widget while GTK rebinds it. Every callback runs
// inside the panic guard and is silent while the list is quiet.
#include "platform/appkit/widget.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform::appkit {

enum class ListSelection : std::uint8_t { None, Single, Multiple };

struct ListCallbacks {
    // A cell is shown for the row at `position` (inside GTK's layout).
    std::function<void(Widget *cell, std::size_t position)> bind;
    // The cell left its row; it may be bound again soon.
    std::function<void(Widget *cell)> unbind;
    // GTK drops the cell for good.
    std::function<void(Widget *cell)> teardown;
    std::function<void()> selection_changed;
    std::function<void(std::size_t position)> activate;
    std::function<void(bool focused)> focus;
    // The visible area moved or changed size.
    std::function<void()> viewport_changed;
    // A wheel or touchpad scroll by the user; dy < 0 goes towards the start.
    std::function<void(double dy)> user_scroll;
    // A scroll the user drives (touchpad, kinetic) began or ended.
    std::function<void(bool began)> live_scroll;
    // Reordering by dragging rows inside this list (drags from elsewhere are refused).
    std::function<bool(std::size_t row)> can_drag;
    // The gap (0 before the first row, rows after the last) to show for a drag
    // of `from` over `gap`; none refuses the drop there.
    std::function<std::optional<std::size_t>(std::size_t from, std::size_t gap)> drop_gap;
    std::function<bool(std::size_t from, std::size_t gap)> drop;
};

// The type a dragged row travels under: its row in decimal.
inline constexpr const char *kRowDragType = "dev.quorvale.zox.row";
// The gap of a point in the list view's coordinates (for drops).
std::size_t list_gap_at(Widget *list, double y);

struct ListOptions {
    ListSelection selection = ListSelection::Single;
    bool separators = false;
    bool activate = false;    // Return and double click activate rows
    bool reorderable = false; // rows are drag sources and the list a drop target for them
    bool row_views = false;   // rows draw a rounded, inset selection (list_row.h)
    // Section headers float: a host over the top of the list shows the header
    // of the section there (the list's widget is then an overlay over the scroller).
    bool floats_groups = false;
};

Widget *list_new(const ListOptions &options, ListCallbacks callbacks);
bool is_list(Widget *w);
// Ends every callback (before the list is released).
void list_forget_callbacks(Widget *list);
Widget *list_view_of(Widget *list);

// The shown slots. Each change is one announcement to GTK; a move is a removal
// then an insertion of the same row object, so its row widget keeps its state.
std::size_t list_rows(Widget *list);
void list_reset(Widget *list, std::size_t rows);
void list_insert(Widget *list, std::size_t at);
void list_remove(Widget *list, std::size_t at);
void list_move(Widget *list, std::size_t from, std::size_t to);

std::vector<std::size_t> list_selected(Widget *list);
// Selects exactly these rows (past the end ignored), reporting nothing.
void list_select(Widget *list, const std::vector<std::size_t> &rows);

// The cells bound now, with their rows, in row order.
std::vector<std::pair<std::size_t, Widget *>> list_bound_cells(Widget *list);
std::optional<std::size_t> list_cell_row(Widget *cell);
// The host measures this high (0: its content decides nothing, the row is empty).
void list_cell_set_height(Widget *cell, double height);
double list_cell_height(Widget *cell);
// Headers and supplements cannot be selected.
void list_cell_set_selectable(Widget *cell, bool selectable);
// Whether the row's separator below it is drawn (in a list with separators).
void list_cell_set_line_below(Widget *cell, bool line);

// The deepest widget of the cell at a point of the cell (the cell itself when none is deeper).
Widget *list_cell_pick(Widget *cell, double x, double y);

struct ListScroll {
    double y = 0;     // offset of the visible area
    double page = 0;  // its height
    double upper = 0; // the content's height
};
ListScroll list_scroll_state(Widget *list);
void list_scroll_to(Widget *list, double y);
// GTK's own minimal scroll: the row lands at the nearest edge.
void list_scroll_to_row(Widget *list, std::size_t row);
struct RowExtent {
    std::size_t row = 0;
    double top = 0, bottom = 0; // in content coordinates
};
// The bound rows' extents, in row order.
std::vector<RowExtent> list_bound_extents(Widget *list);

// The floating header's host, or null for a list whose headers do not float.
Widget *list_floating_cell(Widget *list);
// Shows the host at `offset` below the top of the visible area, `height` high, or hides it.
void list_show_floating(Widget *list, bool shown, double offset, double height);

// How many row objects the model made (GTK asks only for what it shows).
std::size_t list_items_made(Widget *list);

} // namespace platform::appkit
