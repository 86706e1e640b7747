#pragma once
// Row views of lists and outlines: the holder of a row's content that draws
// the selection itself, as a rounded rectangle inset from the row's edges,
// in the accent colour while the list has the focus and a quiet grey when not.
#include "platform/appkit/widget.h"

#include <functional>

namespace platform::appkit {

struct SelectionRect {
    double x = 0, y = 0, width = 0, height = 0, radius = 0;
    friend bool operator==(const SelectionRect &, const SelectionRect &) = default;
};
// The rounded selection of a row of this size: 5 points in from the sides,
// 1 from the top and bottom, corners of 5.
SelectionRect rounded_selection(double width, double height);

// A holder of one child that fills it and takes the pointer over the whole
// row (the row's drag source sits on it). A rounded one draws the selection;
// the list view it sits in then draws none of its own (the `zox-row-views`
// class on the list view).
Widget *row_view_new(Widget *child, bool rounded);
bool row_view_rounded(Widget *row_view);
bool is_row_view(Widget *w);
Widget *row_view_child(Widget *row_view);
// The row view holding a widget, or null.
Widget *row_view_of(Widget *child);

// Swipes: the content slides sideways by `offset` (> 0 to the right,
// uncovering the left side: the leading one, the trailing one right to left),
// over a widget set behind it on each side; a side's widget is shown while it
// is uncovered, as wide as it asks (at most the row), full height, at its
// edge. Null takes the side's widget away.
void row_view_set_behind(Widget *row_view, bool trailing, Widget *widget);
Widget *row_view_behind(Widget *row_view, bool trailing);
// The width that side's widget takes when uncovered (0 without one).
int row_view_behind_width(Widget *row_view, bool trailing);
void row_view_set_slide(Widget *row_view, double offset);
// Slides there over a moment, easing out, then calls `done` (not when a
// slide set meanwhile stops it).
void row_view_glide_slide(Widget *row_view, double offset, std::function<void()> done = {});
inline constexpr double kSlideGlideSeconds = 0.18;
double row_view_slide(Widget *row_view);

// The list's own row widget that holds a cell (through a row view or an
// outline's expander), or null.
Widget *row_of_cell(Widget *cell);

// The style class a list view takes when its rows are row views.
inline constexpr const char *kRowViewsClass = "zox-row-views";

} // namespace platform::appkit
