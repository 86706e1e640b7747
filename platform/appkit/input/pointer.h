#pragma once
// What pointer routing asks of GTK's widgets: picks, points, visibility,
// the button state, timers, and a subtree's sensitivity taken and given back.
#include "platform/appkit/input/records.h"
#include "platform/appkit/input/view_state.h"
#include "platform/appkit/widget.h"

#include <functional>
#include <optional>
#include <vector>

namespace platform::appkit {

// The rule a ZoxFlipped's contains answers by (at a point of its own).
void set_container_pick(std::function<bool(Widget *, double, double)> rule);
// Slop around a widget's frame widens its pick; all zeros remove it.
void set_pick_slop(Widget *w, double top, double left, double bottom, double right);

// GTK's pick at a point of a native, then the picked widget's ancestors.
std::vector<ViewKey> pick_chain(Widget *native, double x, double y);
// Mapped: visible with every ancestor, in a shown window.
bool shown_in_window(Widget *w);
Widget *native_of(Widget *w);
bool native_active(Widget *native);
bool primary_button_down(Widget *native);
bool right_to_left(Widget *w);
bool has_tooltip(Widget *w);
// Runs the job once on the main loop after the delay, inside the panic guard.
void after_ms(unsigned milliseconds, std::function<void()> job);
unsigned double_click_ms();

std::vector<ViewKey> subtree_of(Widget *root);
PriorState prior_of(Widget *w);
// Holds the widget until restore; a root also stops taking picks.
void disable_widget(Widget *w, bool root);
void restore_widget(Widget *w, const PriorState &prior);
void drop_focus_inside(Widget *root);
bool can_target(Widget *w);

} // namespace platform::appkit
