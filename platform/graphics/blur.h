#pragma once
// Gaussian-like blur of an A8 coverage surface: three box blurs per direction.
extern "C" {
typedef struct _cairo_surface cairo_surface_t;
}

namespace platform::graphics {

// The widths of three box blurs whose sum approximates a Gaussian of that sigma.
void box_sizes(double sigma, int out[3]);
// Blurs an A8 image surface in place; a sigma below 0.5 leaves it as it is.
void blur_a8(cairo_surface_t *surface, double sigma);

} // namespace platform::graphics
