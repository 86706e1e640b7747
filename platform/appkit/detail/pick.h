#pragma once
// Between the container classes and the pick rules of input.
#include "platform/appkit/widget.h"

#include <optional>
#include <utility>

namespace platform::appkit::detail {

// The answer of a ZoxFlipped's contains: false until input installs its rule.
bool container_pick(Widget *w, double x, double y);
// Lets picks reach past the child's frame (its wrapper then clips only drawing).
void open_pick(Widget *child, bool open);
// The size of the child's wrapper: its frame.
std::optional<std::pair<double, double>> wrapper_size(Widget *child);
bool is_wrapper(Widget *w);
// A ZoxFlipped's slop, which its contains answers for.
void set_container_slop(Widget *w, double top, double left, double bottom, double right);

} // namespace platform::appkit::detail
