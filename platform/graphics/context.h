#pragma once
// A drawing context shaped like CoreGraphics' over a borrowed cairo_t: paths,
// fills, strokes, clips, blend modes, gradients, images, transparency layers
// and shadows (which Cairo lacks: drawn from blurred coverage).
#include "platform/graphics/bitmap.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

extern "C" {
typedef struct _cairo cairo_t;
}

namespace platform::graphics {

// x' = xx x + xy y + x0, y' = yx x + yy y + y0.
struct Affine {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
    bool finite() const;
    // Finite with a non-zero determinant.
    bool invertible() const;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect &, const Rect &) = default;
};

enum class BlendMode : std::uint8_t {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    PlusLighter,
    DestinationOut
};
enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };

struct StrokeParams {
    double width = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miter_limit = 10;
    std::vector<double> dash;
    double dash_phase = 0;
};

// Straight (not premultiplied) sRGB components 0..1.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

struct GradientStop {
    double offset = 0;
    Color color;
};

// Device units, y down.
struct ShadowParams {
    Color color;
    double blur = 0; // the blur radius; the Gaussian's sigma is half of it
    double dx = 0, dy = 0;
};

class Context {
public:
    explicit Context(cairo_t *cr) : cr_(cr) {}
    cairo_t *cairo() const { return cr_; }

    void save();
    void restore();
    // Concatenates the transform; false, changing nothing, for a non-finite or singular one.
    bool concat(const Affine &m);
    void translate(double tx, double ty);
    void scale(double sx, double sy);
    Affine ctm() const;

    void begin_path();
    void move_to(double x, double y);
    void line_to(double x, double y);
    void quad_to(double cx, double cy, double x, double y);
    void curve_to(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void close_path();
    void add_rect(const Rect &r);
    void add_ellipse(const Rect &r);
    void add_rounded_rect(const Rect &r, double radius);
    // Angles in radians; positive sweeps turn from +x towards +y (clockwise on screen).
    void add_arc(double cx, double cy, double radius, double start, double end, bool negative);

    void set_color(const Color &c);
    void fill(bool even_odd);
    void stroke(const StrokeParams &style);
    void clip(bool even_odd);
    // The current path stroked with whatever `paint` paints, masked by the
    // stroke's coverage (Cairo has no stroke-to-path).
    void stroke_with(const StrokeParams &style, const std::function<void(Context &)> &paint);
    // The bounding box of the clip in user space; nothing when unbounded.
    std::optional<Rect> clip_bounds() const;

    void set_blend(BlendMode mode);
    BlendMode blend() const;

    // Paint the current clip with a gradient, the ends extended.
    void paint_linear(const std::vector<GradientStop> &stops, double x0, double y0, double x1, double y1);
    void paint_radial(const std::vector<GradientStop> &stops, double cx, double cy, double radius);

    // Draws the source rectangle (pixels, top-left origin) of the bitmap into the
    // destination with the opacity, under the current blend mode.
    void draw_image(const Bitmap &bitmap, const Rect &source, const Rect &dest, double opacity);
    void draw_surface(cairo_surface_t *surface, const Rect &source, const Rect &dest, double opacity);
    // Fills the destination with the colour through the bitmap's alpha (a template image).
    void draw_template(const Bitmap &bitmap, const Rect &dest, const Color &tint);

    // Everything drawn until end_layer is composited at once.
    void begin_layer();
    void end_layer();

    // Draws `body` with a shadow beneath it: its coverage, blurred, in the colour at the offset.
    void with_shadow(const ShadowParams &shadow, const std::function<void(Context &)> &body);

    // Cairo's sticky error state: false once the context stopped drawing.
    bool ok() const;

private:
    cairo_t *cr_;
};

} // namespace platform::graphics
