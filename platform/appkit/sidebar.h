#pragma once
// The sidebar: a GtkListView with the navigation-sidebar style class over our
// own GListModel of row objects (one per shown row), in a GtkScrolledWindow.
// Cells are built at bind from what the owner says the row shows: a title,
// an icon with an optional progress ring over it, and a trailing spinner,
// badge (tabular digits) and accessory image. Headers are not selectable.
#include "platform/appkit/flipped.h"
#include "platform/appkit/widget.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::appkit {

// An image by icon theme name, or a file (a template is drawn in the text colour).
struct SidebarImage {
    std::string icon_name;
    std::string file;
    std::optional<Rgba> tint;
};

struct SidebarRing {
    double stroke_end = 0; // 0..1
    bool spinning = false; // turns once every 0.9 s
};

struct SidebarCell {
    bool header = false;
    double badge_points = 9; // the badge's font size
    std::string title;
    std::optional<SidebarImage> icon;
    std::optional<std::string> badge;
    std::optional<SidebarImage> accessory;
    bool busy = false;
    std::optional<SidebarRing> ring;
};

struct SidebarHandlers {
    std::function<SidebarCell(std::size_t row)> cell;
    std::function<void(std::size_t row)> selected;                               // the user selected the row
    std::function<void(std::size_t row)> activated;                              // Return or a double click
    std::function<void(std::size_t row, Widget *cell, double x, double y)> menu; // a secondary click
    // Drags: whether a row may be dragged, and a drop of this sidebar's own
    // dragged row before the gap row (true when taken).
    std::function<bool(std::size_t row)> can_drag;
    std::function<bool(std::size_t dragged, std::size_t gap)> drop;
};

Widget *sidebar_new(SidebarHandlers handlers);
// Handlers that need the sidebar itself are set once it exists.
void sidebar_set_handlers(Widget *sidebar, SidebarHandlers handlers);
bool is_sidebar(Widget *w);
// Replaces every row, announced as one change.
void sidebar_set_rows(Widget *sidebar, std::size_t count);
std::size_t sidebar_row_count(Widget *sidebar);
// Rebuilds the cell of a row that is bound now; rows not shown are built when they are.
void sidebar_refresh_row(Widget *sidebar, std::size_t row);
// Selects without reporting; none deselects.
void sidebar_select(Widget *sidebar, std::optional<std::size_t> row);
std::optional<std::size_t> sidebar_selected(Widget *sidebar);
// Selects as a user's click does (reported); a header row is not selectable.
void sidebar_pick(Widget *sidebar, std::size_t row);
// Activates as a double click does.
void sidebar_activate(Widget *sidebar, std::size_t row);

// What a bound row's cell shows now (for reading back); null when not bound.
Widget *sidebar_cell(Widget *sidebar, std::size_t row);
struct SidebarCellState {
    bool header = false;
    std::string title;
    bool selectable = true;
    bool has_icon = false;
    std::optional<std::string> badge; // shown badges only
    double badge_points = 0;
    bool spinner = false;
    std::optional<SidebarRing> ring;
    double ring_side = 0;  // the ring's square, over a 20 x 16 icon area it is 16
    double ring_inset = 0; // the ellipse's inset
};
SidebarCellState sidebar_cell_state(Widget *cell);
// The point size of a cell's title font (the theme's).
double sidebar_title_points(Widget *sidebar);
// The size of the area the ring is drawn in (tests give it one).
void sidebar_set_icon_box(Widget *cell, int width, int height);

// A 64 x 64 ARGB32 render of an image file or themed icon, for the fill
// factor: the bytes, its stride, and the image's own size in points.
struct IconPixels {
    std::vector<std::uint8_t> bytes;
    int stride = 0;
    double width = 0, height = 0;
};
std::optional<IconPixels> icon_pixels(const SidebarImage &image);

} // namespace platform::appkit
