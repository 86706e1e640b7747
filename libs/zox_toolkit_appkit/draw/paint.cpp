/*
 * Replays a list of DrawOps onto a cairo context. paint_flipped scales the context and calls
 * paint_ops, which walks the list in order, handles Save and Restore itself and hands other ops to
 * draw_one. DrawState carries the shadow and blend mode from op to op; a Save stacks them
 * alongside the context's own save, so both stacks must be pushed and popped together. Shapes
 * become the current path through add_shape or append_shape, whose return code gives the fill rule
 * or says there is nothing to draw.
 */
#include "zox_toolkit_appkit/draw/paint.h"

#include "zox_toolkit_appkit/draw/fonts.h"
#include "zox_toolkit_appkit/images/bitmaps.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace zox_toolkit_appkit::draw {
namespace {

using zox_spec::DrawOp;
using zox_spec::Shape;

bool finite(double v) {
    return std::isfinite(v);
}
bool finite(const zox_geometry::Point &p) {
    return finite(p.x) && finite(p.y);
}
bool finite(const zox_geometry::Rect &r) {
    return finite(r.x) && finite(r.y) && finite(r.width) && finite(r.height);
}

// NaN coordinates set no Cairo error but draw garbage: such an op is skipped.
bool finite(const Shape &shape) {
    return std::visit(
        [](const auto &s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, Shape::Rect> || std::is_same_v<S, Shape::Ellipse>)
                return finite(s.rect);
            else if constexpr (std::is_same_v<S, Shape::RoundedRect>)
                return finite(s.rect) && finite(s.radius);
            else if constexpr (std::is_same_v<S, Shape::Arc>)
                return finite(s.rect) && finite(s.start) && finite(s.sweep);
            else if constexpr (std::is_same_v<S, Shape::Line>)
                return finite(s.from) && finite(s.to);
            else if constexpr (std::is_same_v<S, Shape::Polygon>)
                return std::all_of(s.points.begin(), s.points.end(), [](const auto &p) { return finite(p); });
            else {
                // An empty path passes as finite; append_shape later reports it as nothing to
                // draw.
                bool ok = true;
                for (const auto &seg : s.path.segments)
                    seg.for_each_point([&](const zox_geometry::Point &p) { ok = ok && finite(p); });
                return ok;
            }
        },
        shape.shape);
}

bool finite(const zox_spec::StrokeStyle &s) {
    return finite(s.width) && finite(s.miter_limit);
}

// Looks at the geometry of a gradient. A paint without coordinates, such as a solid ink, passes at
// once.
bool finite(const zox_spec::Paint &paint) {
    return std::visit(
        [](const auto &p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, zox_spec::LinearGradient>)
                return finite(p.start.x) && finite(p.start.y) && finite(p.end.x) && finite(p.end.y);
            else if constexpr (std::is_same_v<P, zox_spec::RadialGradient>)
                return finite(p.center.x) && finite(p.center.y) && finite(p.radius);
            else if constexpr (std::is_same_v<P, zox_spec::ConicGradient>)
                return finite(p.center.x) && finite(p.center.y) && finite(p.start_angle);
            else
                return true;
        },
        paint.value());
}

pg::Color color_of(const zox_geometry::Color &c) {
    return {c.r, c.g, c.b, c.a};
}

// A fixed ink is its colour; only the others look at the palette (a copy each time).
zox_geometry::Color now(const zox_spec::Ink &ink) {
    if (const auto *f = std::get_if<zox_spec::Ink::Fixed>(&ink.value()))
        return f->color;
    return ink.resolved();
}

pg::Rect rect_of(const zox_geometry::Rect &r) {
    return {r.x, r.y, r.width, r.height};
}

// Inks are resolved at the moment of drawing, so a gradient follows the palette as it is now.
// Offsets and order are kept.
std::vector<pg::GradientStop> stops_now(const std::vector<zox_spec::GradientStop> &stops) {
    std::vector<pg::GradientStop> out;
    out.reserve(stops.size());
    for (const auto &s : stops)
        out.push_back({s.offset, color_of(now(s.ink))});
    return out;
}

// The part of DrawState that a Restore brings back. The transform and clip are not here because
// the context's own save and restore cover them.
struct Saved {
    std::optional<pg::ShadowParams> shadow;
    pg::BlendMode blend;
};

struct DrawState {
    std::vector<Saved> stack;
    // Used only to size shadows: the Shadow op multiplies blur and offsets by it. Coordinates of
    // shapes are left to the context's transform.
    double scale = 1;
    std::optional<pg::ShadowParams> shadow;
    pg::BlendMode blend = pg::BlendMode::Normal;
    // The depth of saves at which a singular transform stopped drawing; drawing
    // resumes once a Restore pops below it.
    std::optional<std::size_t> dead_at;
};

// Draws `body` through the shadow when one is on.
template <class F> void shadowed(pg::Context &c, const DrawState &st, F &&body) {
    if (st.shadow)
        c.with_shadow(*st.shadow, body);
    else
        body(c);
}

// Paints a conic gradient pixel by pixel into an image and draws that image over the current clip
// bounds. The caller must have set the clip to the shape first, since the clip both limits the
// image's size and cuts it to the outline. An empty clip draws nothing.
void conic_fallback(pg::Context &c, const zox_spec::ConicGradient &g, double cx, double cy) {
    std::optional<pg::Rect> box = c.clip_bounds();
    if (!box || !(box->width > 0) || !(box->height > 0))
        return;
    pg::Affine m = c.ctm();
    // The two columns of the matrix are where the unit x and y vectors land, so their lengths are
    // the scale along each axis even under rotation. The larger one is used, so that neither axis
    // gets too few pixels.
    double device = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
    std::optional<ConicRaster> raster = conic_raster_size(*box, device);
    if (!raster)
        return;
    cairo_surface_t *s = pg::new_surface(raster->width, raster->height);
    if (!s)
        return;
    // Fixed stops once, so that each pixel does not resolve them again.
    zox_spec::ConicGradient fixed{zox_spec::ink_stops(zox_spec::resolved_stops(g.stops)), g.center,
                                  g.start_angle};
    unsigned char *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int j = 0; j < raster->height; ++j) {
        // The stride counts bytes and may exceed four times the width, so the row offset is added
        // to the byte pointer before the cast to 32-bit pixels.
        auto *row = reinterpret_cast<std::uint32_t *>(data + std::size_t(j) * stride);
        // The half puts the sample at the pixel's centre. At resolution 2, row 0 is sampled 0.25
        // units below the top of the box.
        double y = box->y + (j + 0.5) / raster->resolution;
        for (int i = 0; i < raster->width; ++i) {
            double x = box->x + (i + 0.5) / raster->resolution;
            double angle = std::atan2(y - cy, x - cx) * 180.0 / M_PI;
            row[i] = conic_pixel(fixed.color_at(angle));
        }
    }
    // The pixels were written behind cairo's back, so it must be told before the surface is used
    // as a source.
    cairo_surface_mark_dirty(s);
    // The target size comes from the raster and not from the box, because the pixel counts were
    // rounded up. A box 10.3 wide at resolution 2 gives 21 pixels, drawn 10.5 units wide;
    // squeezing them into 10.3 would shift the samples.
    c.draw_surface(s, {0, 0, double(raster->width), double(raster->height)},
                   {box->x, box->y, raster->width / raster->resolution, raster->height / raster->resolution},
                   1);
    cairo_surface_destroy(s);
}

// Builds one path from all stamps, so they are filled or stroked in a single call. The flag any
// stays false when no stamp added anything, and even_odd takes the rule of the last stamp added;
// since the stamps share one shape, the rule is the same for each.
void add_instances(pg::Context &c, const zox_spec::DrawOp::Instances &in, bool &even_odd, bool &any) {
    c.begin_path();
    for (const auto &o : in.offsets) {
        if (!finite(o))
            continue;
        // Each stamp adds to the one path; a stamp with nothing to add is skipped.
        int added = append_shape(c, in.shape.translated(o.x, o.y));
        if (added != 2) {
            even_odd = added == 1;
            any = true;
        }
    }
}

// The box around all stamps, used as the gradient's area so that one gradient spans the whole
// group. A shape 10 wide at x 0 with x offsets 0 and 30 gives an area from 0 with width 10 + 30 =
// 40.
pg::Rect instances_area(const zox_spec::DrawOp::Instances &in) {
    zox_geometry::Rect b = in.shape.bounds();
    double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (const auto &o : in.offsets) {
        if (finite(o.x)) {
            min_x = std::min(min_x, o.x);
            max_x = std::max(max_x, o.x);
        }
        if (finite(o.y)) {
            min_y = std::min(min_y, o.y);
            max_y = std::max(max_y, o.y);
        }
    }
    // Still infinite means that no usable offset was seen on this axis, so the shape's own bounds
    // are kept.
    if (!finite(min_x))
        min_x = max_x = 0;
    if (!finite(min_y))
        min_y = max_y = 0;
    return {b.x + min_x, b.y + min_y, b.width + (max_x - min_x), b.height + (max_y - min_y)};
}

void draw_image_op(pg::Context &c, const DrawOp::Image &im) {
    images::BitmapRef bitmap = images::find_bitmap(im.bitmap);
    if (!bitmap || !finite(im.dest) || !finite(im.opacity))
        return;
    double pw = bitmap->width(), ph = bitmap->height();
    pg::Rect dest = rect_of(im.dest);
    pg::Rect src{0, 0, pw, ph};
    if (im.source) {
        const zox_geometry::Rect &s = *im.source;
        if (!finite(s) || !(s.width > 0 && s.height > 0))
            return;
        // The source is cut to the bitmap and the target shrinks in proportion, so the visible
        // part keeps its place and scale. With a bitmap 100 wide, source x -10 and width 20, and
        // target x 0 and width 40, x0 is 0 and x1 is 10: the target becomes x 20, width 20.
        double x0 = std::max(s.x, 0.0), y0 = std::max(s.y, 0.0);
        double x1 = std::min(s.x + s.width, pw), y1 = std::min(s.y + s.height, ph);
        if (!(x1 > x0 && y1 > y0))
            return;
        dest = {im.dest.x + (x0 - s.x) * im.dest.width / s.width,
                im.dest.y + (y0 - s.y) * im.dest.height / s.height, (x1 - x0) * im.dest.width / s.width,
                (y1 - y0) * im.dest.height / s.height};
        src = {x0, y0, x1 - x0, y1 - y0};
    }
    if (!(dest.width > 0 && dest.height > 0))
        return;
    c.draw_image(*bitmap, src, dest, im.opacity);
}

void draw_text_op(pg::Context &c, const DrawOp::Text &t) {
    if (!finite(t.position) || !finite(t.size) || t.text.empty())
        return;
    pg::FontRequest font = canvas_font(t.font, t.size);
    double x = t.position.x, y = t.position.y;
    // An anchor of 0 on both axes means the position is already the top left corner, and the text
    // need not be measured.
    if (t.anchor.horizontal != 0 || t.anchor.vertical != 0) {
        pg::TextBox box = pg::measure_text(c.cairo(), t.text, font);
        if (t.anchor.horizontal == 1)
            x -= box.width / 2;
        else if (t.anchor.horizontal == 2)
            x -= box.width;
        // Vertical anchor 2 puts the baseline on the position, and any other value above 2 the
        // bottom edge. For a box 20 high with its baseline at 15 and y 100, anchor 1 starts the
        // text at 90, anchor 2 at 85 and anchor 3 at 80.
        if (t.anchor.vertical == 1)
            y -= box.height / 2;
        else if (t.anchor.vertical == 2)
            y -= box.baseline;
        else if (t.anchor.vertical != 0)
            y -= box.height;
    }
    c.set_color(color_of(t.color));
    pg::draw_text(c.cairo(), t.text, font, x, y);
}

void draw_one(pg::Context &c, const DrawOp &op, DrawState &st) {
    std::visit(
        [&](const auto &o) {
            using O = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<O, DrawOp::Fill>) {
                if (!finite(o.shape) || !finite(o.paint))
                    return;
                if (const zox_spec::Ink *ink = o.paint.solid()) {
                    pg::Color color = color_of(now(*ink));
                    shadowed(c, st, [&](pg::Context &g) {
                        int rule = add_shape(g, o.shape);
                        if (rule == 2)
                            return;
                        g.set_color(color);
                        g.fill(rule == 1);
                    });
                } else {
                    shadowed(c, st, [&](pg::Context &g) {
                        // The clip that confines the gradient must not outlive this op, so it sits
                        // between save and restore. The restore also runs when the shape added
                        // nothing, which keeps the pair balanced.
                        g.save();
                        int rule = add_shape(g, o.shape);
                        if (rule != 2) {
                            g.clip(rule == 1);
                            draw_gradient_in(g, o.paint, rect_of(o.shape.bounds()));
                        }
                        g.restore();
                    });
                }
            } else if constexpr (std::is_same_v<O, DrawOp::Stroke>) {
                if (!finite(o.shape) || !finite(o.paint) || !finite(o.style))
                    return;
                pg::StrokeParams params = stroke_params(o.style);
                shadowed(c, st, [&](pg::Context &g) {
                    if (add_shape(g, o.shape) == 2)
                        return;
                    if (const zox_spec::Ink *ink = o.paint.solid()) {
                        g.set_color(color_of(now(*ink)));
                        g.stroke(params);
                    } else {
                        pg::Rect area = rect_of(o.shape.bounds());
                        // The gradient's area is the shape's bounds without the stroke width, the
                        // same area a fill of that shape would use.
                        g.stroke_with(params, [&](pg::Context &p) { draw_gradient_in(p, o.paint, area); });
                    }
                });
            } else if constexpr (std::is_same_v<O, DrawOp::Text>) {
                shadowed(c, st, [&](pg::Context &g) { draw_text_op(g, o); });
            } else if constexpr (std::is_same_v<O, DrawOp::Path>) {
                if (!o.instances)
                    return;
                const DrawOp::Instances &in = *o.instances;
                if (!finite(in.shape) || !finite(in.paint) || (in.stroke && !finite(*in.stroke)))
                    return;
                shadowed(c, st, [&](pg::Context &g) {
                    bool even_odd = false, any = false;
                    add_instances(g, in, even_odd, any);
                    if (!any)
                        return;
                    if (const zox_spec::Ink *ink = in.paint.solid()) {
                        g.set_color(color_of(now(*ink)));
                        if (in.stroke)
                            g.stroke(stroke_params(*in.stroke));
                        else
                            g.fill(even_odd);
                        return;
                    }
                    pg::Rect area = instances_area(in);
                    if (in.stroke) {
                        g.stroke_with(stroke_params(*in.stroke),
                                      [&](pg::Context &p) { draw_gradient_in(p, in.paint, area); });
                    } else {
                        g.save();
                        g.clip(even_odd);
                        draw_gradient_in(g, in.paint, area);
                        g.restore();
                    }
                });
            } else if constexpr (std::is_same_v<O, DrawOp::Image>) {
                shadowed(c, st, [&](pg::Context &g) { draw_image_op(g, o); });
            } else if constexpr (std::is_same_v<O, DrawOp::Clip>) {
                if (!finite(o.shape))
                    return;
                int rule = add_shape(c, o.shape);
                if (rule != 2)
                    c.clip(rule == 1);
                // Drops what is left of the path, so that no later op picks up the clip outline. A
                // shape with nothing to add leaves the clip as it was.
                c.begin_path();
            } else if constexpr (std::is_same_v<O, DrawOp::Shadow>) {
                // The old shadow goes first, so that a missing, fully transparent or non-finite
                // one turns shadows off instead of keeping the last.
                st.shadow.reset();
                if (!o.shadow)
                    return;
                const auto &s = *o.shadow;
                zox_geometry::Color ink = now(s.color);
                if (!(ink.a > 0) || !finite(s.blur) || !finite(s.dx) || !finite(s.dy))
                    return;
                // Blur and offsets are scaled here by the list's scale: at scale 2, a blur of 4
                // and dx of 3 become 8 and 6. A negative blur counts as 0.
                st.shadow = pg::ShadowParams{color_of(ink), st.scale * std::max(s.blur, 0.0), s.dx * st.scale,
                                             s.dy * st.scale};
            } else if constexpr (std::is_same_v<O, DrawOp::Blend>) {
                st.blend = blend_mode(o.mode);
                c.set_blend(st.blend);
            } else if constexpr (std::is_same_v<O, DrawOp::Transform>) {
                const auto &t = o.transform;
                // Records the current depth when the matrix is refused. After one Save this is 1,
                // so the Restore that brings the depth to 0 resumes drawing. At depth 0 no Restore
                // can get below it, and the rest of the list is skipped.
                if (!c.concat({t.m11, t.m12, t.m21, t.m22, t.tx, t.ty}))
                    st.dead_at = st.stack.size();
            }
        },
        op.op);
}

} // namespace

// Unknown codes fall back to Normal. paint_ops relies on this as well: a list whose Blend ops all
// map to Normal gets no layer.
pg::BlendMode blend_mode(std::uint8_t mode) {
    switch (mode) {
    case 1:
        return pg::BlendMode::Multiply;
    case 2:
        return pg::BlendMode::Screen;
    case 3:
        return pg::BlendMode::Overlay;
    case 4:
        return pg::BlendMode::Darken;
    case 5:
        return pg::BlendMode::Lighten;
    case 6:
        return pg::BlendMode::PlusLighter;
    case 7:
        return pg::BlendMode::DestinationOut;
    default:
        return pg::BlendMode::Normal;
    }
}

// Swaps bits 2 and 3 and keeps bits 0 and 1; higher bits are dropped. For example, 4 becomes 8, 8
// becomes 4, and 6 (bits 1 and 2) becomes 10.
std::uint8_t corner_mask(std::uint8_t corners) {
    return std::uint8_t((corners & 3) | ((corners & 4) << 1) | ((corners & 8) >> 1));
}

// Starts a fresh path, whereas append_shape adds to the current one. Use this for a single shape;
// add_instances calls append_shape directly to collect many.
int add_shape(pg::Context &c, const Shape &shape) {
    c.begin_path();
    return append_shape(c, shape);
}

// Returns 0 for the nonzero fill rule, 1 for even-odd and 2 when nothing was added. Callers must
// test for 2 before they fill, stroke or clip. Only a free path can ask for even-odd.
int append_shape(pg::Context &c, const Shape &shape) {
    return std::visit(
        [&](const auto &s) -> int {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, Shape::Rect>) {
                c.add_rect(rect_of(s.rect));
            } else if constexpr (std::is_same_v<S, Shape::RoundedRect>) {
                c.add_rounded_rect(rect_of(s.rect), s.radius);
            } else if constexpr (std::is_same_v<S, Shape::Ellipse>) {
                c.add_ellipse(rect_of(s.rect));
            } else if constexpr (std::is_same_v<S, Shape::Arc>) {
                double cx = s.rect.x + s.rect.width / 2, cy = s.rect.y + s.rect.height / 2;
                // The arc is always circular: its radius is half the shorter side, so a 40 by 20
                // rectangle gives radius 10 around its centre. Angles arrive in degrees, and a
                // negative sweep sets the last argument of add_arc. Start 90 with sweep -90 runs
                // from pi/2 back to 0.
                double r = std::min(std::abs(s.rect.width), std::abs(s.rect.height)) / 2;
                double a0 = s.start * M_PI / 180, a1 = (s.start + s.sweep) * M_PI / 180;
                c.add_arc(cx, cy, r, a0, a1, s.sweep < 0);
            } else if constexpr (std::is_same_v<S, Shape::Line>) {
                c.move_to(s.from.x, s.from.y);
                c.line_to(s.to.x, s.to.y);
            } else if constexpr (std::is_same_v<S, Shape::Polygon>) {
                if (s.points.size() < 2)
                    return 2;
                c.move_to(s.points[0].x, s.points[0].y);
                for (std::size_t i = 1; i < s.points.size(); ++i)
                    c.line_to(s.points[i].x, s.points[i].y);
                c.close_path();
            } else {
                if (s.path.segments.empty())
                    return 2;
                double lx = 0, ly = 0; // the start of a curve before any point
                for (const auto &seg : s.path.segments)
                    std::visit(
                        [&](const auto &g) {
                            using G = std::decay_t<decltype(g)>;
                            if constexpr (std::is_same_v<G, zox_spec::PathSeg::MoveTo>) {
                                c.move_to(g.to.x, g.to.y);
                            } else if constexpr (std::is_same_v<G, zox_spec::PathSeg::LineTo>) {
                                // Without a current point cairo treats a line as a mere move, and
                                // the segment would vanish. The path is therefore started at the
                                // last end point, or at the origin if there was none.
                                if (!cairo_has_current_point(c.cairo()))
                                    c.move_to(lx, ly);
                                c.line_to(g.to.x, g.to.y);
                            } else if constexpr (std::is_same_v<G, zox_spec::PathSeg::QuadTo>) {
                                if (!cairo_has_current_point(c.cairo()))
                                    c.move_to(lx, ly);
                                c.quad_to(g.control.x, g.control.y, g.to.x, g.to.y);
                            } else if constexpr (std::is_same_v<G, zox_spec::PathSeg::CubicTo>) {
                                if (!cairo_has_current_point(c.cairo()))
                                    c.move_to(lx, ly);
                                c.curve_to(g.control1.x, g.control1.y, g.control2.x, g.control2.y, g.to.x,
                                           g.to.y);
                            } else {
                                c.close_path();
                            }
                            // A Close has no end point, so lx and ly keep the last one given.
                            if constexpr (!std::is_same_v<G, zox_spec::PathSeg::Close>) {
                                lx = g.to.x;
                                ly = g.to.y;
                            }
                        },
                        seg.seg);
                return s.path.even_odd ? 1 : 0;
            }
            return 0;
        },
        shape.shape);
}

pg::StrokeParams stroke_params(const zox_spec::StrokeStyle &style) {
    pg::StrokeParams p;
    p.width = style.width;
    // Values above 2 are cut to 2 before the cast, so a cap or join out of range still gives a
    // value between 0 and 2.
    p.cap = pg::LineCap(std::min<std::uint8_t>(std::uint8_t(style.cap), 2));
    p.join = pg::LineJoin(std::min<std::uint8_t>(std::uint8_t(style.join), 2));
    p.miter_limit = style.miter_limit;
    p.dash = style.dash;
    p.dash_phase = style.dash_phase;
    return p;
}

// Paints the gradient over whatever clip is active; r only places it. Gradient points are
// fractions of r: with r at x 10 and width 200, a start x of 0.25 lands at 60. A solid paint
// matches no branch and draws nothing, so callers handle it beforehand.
void draw_gradient_in(pg::Context &c, const zox_spec::Paint &paint, const pg::Rect &r) {
    std::visit(
        [&](const auto &g) {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, zox_spec::LinearGradient>) {
                c.paint_linear(stops_now(g.stops), r.x + r.width * g.start.x, r.y + r.height * g.start.y,
                               r.x + r.width * g.end.x, r.y + r.height * g.end.y);
            } else if constexpr (std::is_same_v<G, zox_spec::RadialGradient>) {
                // The unit square mapped onto the rectangle: the radius follows each side.
                if (!(r.width != 0 && r.height != 0))
                    return;
                // A side of zero has already returned, since scaling by it gives a matrix without
                // an inverse, which cairo treats as an error.
                c.save();
                c.translate(r.x, r.y);
                c.scale(r.width, r.height);
                c.paint_radial(stops_now(g.stops), g.center.x, g.center.y, g.radius);
                c.restore();
            } else if constexpr (std::is_same_v<G, zox_spec::ConicGradient>) {
                if (g.stops.empty())
                    return;
                // No native conic gradient: always the raster.
                conic_fallback(c, g, r.x + r.width * g.center.x, r.y + r.height * g.center.y);
            }
        },
        paint.value());
}

// Picks the pixel size of the conic image, or nothing when the box is empty, not finite or too
// long. A 100 by 50 box at device scale 1 is raised to resolution 2 and gives 200 by 100 pixels.
std::optional<ConicRaster> conic_raster_size(const pg::Rect &box, double device_scale) {
    if (!finite(box.width) || !finite(box.height) || !(box.width > 0) || !(box.height > 0))
        return std::nullopt;
    double res = std::clamp(finite(device_scale) ? device_scale : 2.0, 2.0, 16.0);
    // Keeps the image near four million pixels, and may push the resolution below the lower bound
    // of 2. A 4000 by 4000 box at scale 2 drops to 0.5, giving 2000 by 2000.
    res = std::min(res, std::sqrt(4'000'000.0 / (box.width * box.height)));
    if (!(res > 0) || !finite(res))
        return std::nullopt;
    double w = std::max(1.0, std::ceil(box.width * res)), h = std::max(1.0, std::ceil(box.height * res));
    // The area limit does not stop a long thin box: 100000 by 1 at resolution 2 would need 200000
    // pixels in a row, so it is refused.
    if (w > 16384 || h > 16384)
        return std::nullopt;
    return ConicRaster{int(w), int(h), res};
}

// Packs a colour as cairo's ARGB32 expects it: alpha in the top byte and the channels multiplied
// by alpha. Red 1, green 0.5, blue 0 at alpha 0.5 gives 0x80804000. Non-finite parts count as 0,
// because converting NaN to an integer is undefined.
std::uint32_t conic_pixel(const zox_geometry::Color &color) {
    auto byte = [](double v) {
        double c = std::clamp(finite(v) ? v : 0.0, 0.0, 1.0) * 255;
        return std::min<std::uint32_t>(255, std::uint32_t(std::round(c)));
    };
    double a = std::clamp(finite(color.a) ? color.a : 0.0, 0.0, 1.0);
    return (byte(a) << 24) | (byte(color.r * a) << 16) | (byte(color.g * a) << 8) | byte(color.b * a);
}

void paint_ops(pg::Context &c, std::span<const DrawOp> ops, double scale) {
    DrawState st;
    st.scale = finite(scale) && scale > 0 ? scale : 1;
    // Looks ahead through the list, because the layer has to be opened before the first op is
    // drawn.
    bool layered = std::any_of(ops.begin(), ops.end(), [](const DrawOp &op) {
        const auto *b = op.as<DrawOp::Blend>();
        return b && blend_mode(b->mode) != pg::BlendMode::Normal;
    });
    c.save();
    if (layered)
        c.begin_layer();
    for (const DrawOp &op : ops) {
        if (op.as<DrawOp::Save>()) {
            // Save and Restore are handled before the dead_at test, so the depth stays right even
            // while drawing is stopped.
            st.stack.push_back({st.shadow, st.blend});
            c.save();
            continue;
        }
        if (op.as<DrawOp::Restore>()) {
            // A Restore without a Save is ignored. Passing it on would undo the save made above
            // for the whole list.
            if (st.stack.empty())
                continue;
            st.shadow = st.stack.back().shadow;
            st.blend = st.stack.back().blend;
            st.stack.pop_back();
            c.restore();
            if (st.dead_at && st.stack.size() < *st.dead_at)
                st.dead_at.reset();
            continue;
        }
        if (st.dead_at)
            continue;
        draw_one(c, op, st);
    }
    // Undoes the Saves the list left open, so that end_layer and the last restore meet the state
    // they were paired with.
    for (; !st.stack.empty(); st.stack.pop_back())
        c.restore();
    if (layered)
        c.end_layer();
    c.restore();
}

void paint_flipped(cairo_t *cr, std::span<const DrawOp> ops, double, double scale) {
    pg::Context c(cr);
    c.save();
    // The scale goes to the context for the coordinates and again to paint_ops for the shadows. A
    // scale that is zero, negative or not finite leaves the context unscaled, and paint_ops then
    // takes 1 as well.
    if (finite(scale) && scale > 0)
        c.scale(scale, scale);
    paint_ops(c, ops, scale);
    c.restore();
}

} // namespace zox_toolkit_appkit::draw
