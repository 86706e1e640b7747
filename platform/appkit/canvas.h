#pragma once
// ZoxCanvas: a leaf widget whose pixels a Cairo painter draws, top-left origin,
// one unit a point. Also the main-loop post that painting threads answer through.
#include "platform/appkit/widget.h"

#include <functional>

extern "C" {
typedef struct _cairo cairo_t;
}

namespace platform::appkit {

using CanvasPainter = std::function<void(cairo_t *cr, double width, double height)>;

Widget *canvas_new();
bool is_canvas(Widget *w);
// Replaces the painter and queues a draw; null paints nothing.
void canvas_set_painter(Widget *canvas, CanvasPainter painter);
// How often the canvas was painted (for tests of repainting).
std::uint64_t canvas_paint_count(Widget *canvas);

// Runs the job on the main loop's next turn; callable from any thread.
void post_main(std::move_only_function<void()> job);

} // namespace platform::appkit
