#pragma once
// Scroll views: a GtkScrolledWindow over a document container that the
// core's children go into. Magnification scales the document: its holder
// takes the scaled size and the document is drawn scaled within it.
#include "platform/appkit/widget.h"

#include <cstdint>
#include <functional>

namespace platform::appkit {

struct ScrollLook {
    bool horizontal = false; // the scroll axis
    bool indicators = true;
};
Widget *scroll_view_new(const ScrollLook &look);
bool is_scroll_view(Widget *w);
// The container the content goes into (a ZoxFlipped).
Widget *scroll_view_document(Widget *scroll);

// The content's size in unscaled points.
void scroll_view_set_content_size(Widget *scroll, double width, double height);
struct ScrollGeometry {
    double x = 0, y = 0;                   // the visible origin, in scaled points
    double viewport_w = 0, viewport_h = 0; // the visible size
    double content_w = 0, content_h = 0;   // the scrollable size, scaled
};
ScrollGeometry scroll_view_geometry(Widget *scroll);
// Moves the visible origin (clamped to the content).
void scroll_view_set_origin(Widget *scroll, double x, double y);

double scroll_view_magnification(Widget *scroll);
// Scales the content and keeps the content point at the centre of the view there.
void scroll_view_set_magnification(Widget *scroll, double magnification);

// The visible origin changed.
void scroll_view_on_offset(Widget *scroll, std::function<void()> changed);
// Scroll input: (phase code, momentum code) in the codes of the phase machine:
// a gesture's begin 2, moves 3, end 4, a wheel without phases 0; its
// deceleration reports momentum 2.
void scroll_view_on_phases(Widget *scroll, std::function<void(std::uint8_t, std::uint8_t)> input);
// Stops GTK's own kinetic motion (before a snap takes over).
void scroll_view_stop_kinetic(Widget *scroll);

} // namespace platform::appkit
