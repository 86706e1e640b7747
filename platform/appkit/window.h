#pragma once
// Top-level windows and rendering a widget's current look to pixels.
#include "platform/appkit/flipped.h"
#include "platform/appkit/widget.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform::appkit {

Widget *window_new(int width, int height);
void window_set_content(Widget *window, Widget *content);
Widget *window_content(Widget *window);
void window_present(Widget *window);
void window_destroy(Widget *window);
// The window a widget is shown in, or null.
Widget *window_of(Widget *w);
// The window's default widget (Return activates it).
void window_set_default(Widget *window, Widget *w);
Widget *window_default(Widget *window);

// A transient modal window over `parent` showing `content`; Escape calls
// `escape` (its own key controller: a sheet has no menu to route it).
Widget *sheet_new(Widget *parent, Widget *content, int width, int height, std::function<void()> escape);
// Escape as the user's.
void sheet_press_escape(Widget *sheet);
std::pair<int, int> window_default_size(Widget *window);
bool window_modal(Widget *window);
Widget *window_transient_for(Widget *window);

// Runs the main loop until the widget has been allocated and drawn once.
void settle(Widget *w);

// Straight (not premultiplied) colour at a pixel of a rendered picture.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgra; // premultiplied, as GDK downloads it

    Rgba at(int x, int y) const;
};

// What the widget shows now, drawn by its window's renderer; none when it is not shown.
std::optional<Pixels> render(Widget *w);

} // namespace platform::appkit
