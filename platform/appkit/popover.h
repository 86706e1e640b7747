#pragma once
// Context popovers next to an anchor and toasts over a window's content.
#include "platform/appkit/widget.h"

#include <functional>
#include <string_view>

namespace platform::appkit {

// Shows `content` in an autohiding popover below the anchor; `dismissed` runs
// when the user closes it (a click outside, Escape), never when we do.
// False when the anchor is in no window.
bool popover_open(Widget *anchor, Widget *content, int width, int height, std::function<void()> dismissed);
void popover_resize(Widget *content, int width, int height);
void popover_close(Widget *content);
// The popover showing the content, or null.
Widget *popover_of(Widget *content);

// A label floating 16 points above the bottom of the window's content for
// 3 seconds; a newer toast replaces it at once. Never takes the pointer.
void toast_show(Widget *window, std::string_view text);
// The toast label shown now, or null.
Widget *toast_of(Widget *window);

} // namespace platform::appkit
