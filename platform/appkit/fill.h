#pragma once
// ZoxFill: a container whose children fill it, each optionally below a top
// inset or as a strip of fixed height along its top edge. It asks for no size
// of its own, and tells its owner each new size after placing the children,
// so pages, panes and hosts learn the size their container gave them.
#include "platform/appkit/widget.h"

#include <functional>

namespace platform::appkit {

Widget *fill_new();
bool is_fill(Widget *w);
// Adds the child last (drawn over the earlier ones).
void fill_add(Widget *fill, Widget *child);
// Takes the child out; false when it is not in this fill.
bool fill_remove(Widget *fill, Widget *child);
Widget *fill_first(Widget *fill);

// How a child of a fill is placed: {0, top, width, height - top}, or, as a
// strip, {0, 0, width, strip}.
void fill_set_top(Widget *child, double top);
void fill_set_strip(Widget *child, double height);

// Called after the fill placed its children at a new size (inside the panic guard).
void fill_on_size(Widget *fill, std::function<void(int width, int height)> on_size);

} // namespace platform::appkit
