#pragma once
// The pointer cursor over a widget; GTK switches it on entering and leaving.
#include "platform/appkit/widget.h"

#include <string>

namespace platform::appkit {

// A CSS cursor name with the one to use when the theme lacks it; null removes the cursor.
void set_cursor_named(Widget *w, const char *name, const char *fallback);
// The name the widget's cursor was made from, or empty.
std::string cursor_name(Widget *w);

// Keyboard focus.
void give_focus(Widget *w);
// The window's focus lies in the widget (an entry's lies in its inner text).
bool owns_focus(Widget *w);
void clear_focus(Widget *w);
Widget *focus_of(Widget *w);
void set_focusable(Widget *w, bool focusable);

} // namespace platform::appkit
