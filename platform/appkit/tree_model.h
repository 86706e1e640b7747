#pragma once
// A native outline: a GtkListView over a GtkTreeListModel (passthrough off)
// whose child models are made per expanded parent from the callbacks' counts
// and keys, with one row object per key for the outline's life. Rows show
// through a GtkTreeExpander holding a ZoxFlipped cell host. Programmatic
// expansion and selection are muted: only the user's changes are reported.
#include "platform/appkit/widget.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::appkit {

struct TreeCallbacks {
    std::function<std::size_t(std::optional<std::uint64_t> parent)> child_count;
    std::function<std::uint64_t(std::optional<std::uint64_t> parent, std::size_t index)> child_at;
    std::function<void(std::uint64_t key, Widget *cell)> bind;
    std::function<void(Widget *cell)> unbind;
    std::function<void(Widget *cell)> teardown;
    std::function<void(std::uint64_t key, bool expanded)> expanded;
    std::function<void()> selection_changed;
    // Type-ahead: the label a typed prefix is matched against (none: not matched).
    std::function<std::optional<std::string>(std::uint64_t key)> label;
    // Moving rows by dragging them inside this outline.
    std::function<bool(std::uint64_t key)> can_drag;
    std::function<bool(const struct TreeDropSpot &spot)> drop_allowed;
    std::function<bool(const struct TreeDropSpot &spot)> drop;
    // A secondary click on a row, at a point of its row view; rows listen for
    // it once the source has menus.
    std::function<bool()> has_row_menus;
    std::function<void(std::uint64_t key, Widget *row_view, double x, double y)> row_menu;
};

// Where a dragged row would go: onto a row (its key as the parent, no index)
// or between rows (their parent, none for the top level, and the index there).
struct TreeDropSpot {
    std::uint64_t dragged = 0;
    std::optional<std::uint64_t> parent;
    std::optional<std::size_t> index;
    friend bool operator==(const TreeDropSpot &, const TreeDropSpot &) = default;
};

inline constexpr const char *kTreeDragType = "dev.quorvale.zox.tree.node";
// The spot of a point in the outline view's coordinates; none off the rows.
std::optional<TreeDropSpot> tree_spot_at(Widget *tree, std::uint64_t dragged, double y);

struct TreeOptions {
    bool multiple = false;
    bool selectable = true;
    bool reorderable = false; // rows are drag sources and the outline a drop target for them
    // The sidebar look (rows at the theme's height, its selection); otherwise
    // full-width rows with a rounded selection.
    bool source_list = false;
    std::optional<double> indentation; // per level; none: the theme's
};

Widget *tree_new(const TreeOptions &options, TreeCallbacks callbacks);
bool is_tree(Widget *w);
void tree_forget_callbacks(Widget *tree);
Widget *tree_view_of(Widget *tree);

// The top-level rows again; every row collapses.
void tree_reload(Widget *tree);
// False when the key's row is not shown.
bool tree_set_expanded(Widget *tree, std::uint64_t key, bool expanded);
std::optional<bool> tree_expanded(Widget *tree, std::uint64_t key);

std::size_t tree_rows(Widget *tree);
std::optional<std::uint64_t> tree_key_at(Widget *tree, std::size_t row);
std::optional<std::size_t> tree_row_of(Widget *tree, std::uint64_t key);
// The row object GTK sees for a key (one per key for the outline's life).
void *tree_item_of(Widget *tree, std::uint64_t key);

std::vector<std::uint64_t> tree_selected(Widget *tree);
void tree_select(Widget *tree, const std::vector<std::uint64_t> &keys);
void tree_reveal(Widget *tree, std::uint64_t key);

// Matches a typed prefix against the labels from the row after the selection on.
bool tree_type_select(Widget *tree, std::string_view prefix);

// The host measures this high; 0 leaves the row at the theme's height.
void tree_cell_set_height(Widget *cell, double height);
void tree_cell_set_selectable(Widget *cell, bool selectable);
std::vector<std::pair<std::size_t, Widget *>> tree_bound_cells(Widget *tree);

} // namespace platform::appkit
