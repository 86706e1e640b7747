#pragma once
// The one painter: replays a list of draw operations onto a Cairo context, for
// canvases, offscreen bitmaps, PDF pages and container gradients alike.
#include "platform/graphics/context.h"
#include "platform/graphics/text.h"

#include "zox_spec/draw/draw_op.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

extern "C" {
typedef struct _cairo cairo_t;
}

namespace zox_toolkit_appkit::draw {

namespace pg = platform::graphics;

// Draws the list in order into a context set up with the canvas's top-left
// coordinates; `scale` scales shadow offsets and blurs (1 for a view, the pixel
// scale for bitmaps). Saves the list leaves open are closed at its end.
void paint_ops(pg::Context &context, std::span<const zox_spec::DrawOp> ops, double scale);
// For a bare context: save, scale(scale, scale), paint, restore. Cairo is
// already top-left, so the height only documents the caller's surface.
void paint_flipped(cairo_t *cr, std::span<const zox_spec::DrawOp> ops, double height, double scale);

// The blend table: the mode number of a Blend operation as a Cairo mode; unknown numbers are normal.
pg::BlendMode blend_mode(std::uint8_t mode);
// A four-bit corner set in layer-mask order: bits 2 and 3 swap.
std::uint8_t corner_mask(std::uint8_t corners);

// Adds the shape's path: 0 added (non-zero rule), 1 added (even-odd), 2 nothing to add.
int add_shape(pg::Context &context, const zox_spec::Shape &shape);
// The same without beginning a new path: the shape joins the current one.
int append_shape(pg::Context &context, const zox_spec::Shape &shape);
pg::StrokeParams stroke_params(const zox_spec::StrokeStyle &style);
// Paints the gradient over the rectangle, within the current clip; a solid paint paints nothing.
void draw_gradient_in(pg::Context &context, const zox_spec::Paint &paint, const pg::Rect &rect);

// The conic raster of the fallback for a clip box and a device resolution:
// at most about four million pixels, 2..16 per point.
struct ConicRaster {
    int width = 0, height = 0;
    double resolution = 0;
};
std::optional<ConicRaster> conic_raster_size(const pg::Rect &box, double device_scale);
// Premultiplied bytes of one raster pixel's colour, rounded half away from zero.
std::uint32_t conic_pixel(const zox_geometry::Color &color);

} // namespace zox_toolkit_appkit::draw
