#pragma once
// Who takes the pointer: hit areas and slop, presses with their polling, held
// single taps, and subtrees disabled as a whole and given back as they were.
#include "platform/appkit/input/pointer_record.h"
#include "platform/appkit/input/records.h"
#include "platform/appkit/input/view_state.h"

#include "zox_geometry/space/insets.h"
#include "zox_geometry/space/rect.h"
#include "zox_geometry/space/size.h"
#include "zox_spec/value/node_id.h"

#include <functional>
#include <vector>

namespace zox_toolkit_appkit::input {

namespace pa = platform::appkit;

// The view's bounds grown by its slop (leading and trailing swapped right to left).
zox_geometry::Rect hit_area(zox_geometry::Size bounds, const zox_geometry::Insets &slop, bool right_to_left);
zox_geometry::Rect hit_area(pa::ViewKey view);
// Left and top inclusive, right and bottom exclusive.
bool inside(const zox_geometry::Rect &area, double x, double y);

void set_hit_slop(pa::ViewKey view, const zox_geometry::Insets &slop);
// Whether a container takes a pick at a point of its own: it must take the
// pointer and not lie in a disabled subtree; layout-only containers never do.
bool container_takes(pa::ViewKey view, double x, double y);
bool takes_pointer(pa::ViewKey view);

// Press tracking, from the monitor: button 1 down, dragged and up.
void enable_presses(pa::ViewKey view, zox_spec::NodeId node);
void track_presses(const pa::PointerRecord &event);
void press_poll();
// Ends the matching presses with an up at their last point (all with no filter).
void release_all(const std::function<bool(pa::ViewKey)> &filter = {});
// Ends them without events (their view went away).
void drop_presses(pa::ViewKey view);
std::size_t active_presses();

// A single tap held for the double-click interval, unless a double tap cancels it.
void hold_tap(pa::ViewKey view, zox_spec::NodeId node, double x, double y);
void cancel_held_tap(pa::ViewKey view);

void set_subtree_enabled(pa::ViewKey root, bool enabled);
// Gives the root's views back and forgets it (its node went away).
void forget_disabled_root(pa::ViewKey root);
// The view or an ancestor is a disabled root.
bool subtree_disabled(pa::ViewKey view);
std::size_t disabled_roots();

} // namespace zox_toolkit_appkit::input
