/*
 * Wraps a borrowed cairo_t so that callers draw through one set of calls for paths, colours,
 * images, layers and shadows. The path, source, operator, clip and matrix all live in the cairo_t,
 * so each call works on what earlier ones left there: a path is built first, then used up by fill,
 * stroke or clip. Cairo stops a context for good on its first error, so several methods test their
 * numbers before passing them on, and ok() reports the state. The larger operations, stroke_with
 * and with_shadow, draw into temporary surfaces and bring the result back as a mask.
 */
#include "platform/graphics/context.h"

#include "platform/graphics/blur.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform::graphics {

bool Affine::finite() const {
    return std::isfinite(xx) && std::isfinite(yx) && std::isfinite(xy) && std::isfinite(yy) &&
           std::isfinite(x0) && std::isfinite(y0);
}

// Finite entries are not enough: scales of 1e200 on both axes overflow the determinant to
// infinity, and such a matrix is refused too.
bool Affine::invertible() const {
    double det = xx * yy - yx * xy;
    return finite() && std::isfinite(det) && det != 0;
}

// Covers the matrix, clip, source, operator and stroke settings, but not the current path, which
// Cairo keeps outside the saved state.
void Context::save() {
    cairo_save(cr_);
}
void Context::restore() {
    cairo_restore(cr_);
}

bool Context::concat(const Affine &m) {
    if (!m.invertible())
        return false;
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
    // The product can still be singular (tiny scales multiplied): Cairo would
    // stop the whole context, so check it first.
    cairo_matrix_t current, product;
    cairo_get_matrix(cr_, &current);
    // Cairo applies the left matrix first, so this is m followed by the current transform, just as
    // cairo_transform would build it. Two scales by 1e-100 show the need: each has determinant
    // 1e-200, but their product's, 1e-400, underflows to 0 and is refused.
    cairo_matrix_multiply(&product, &cm, &current);
    Affine p{product.xx, product.yx, product.xy, product.yy, product.x0, product.y0};
    if (!p.invertible())
        return false;
    cairo_transform(cr_, &cm);
    return true;
}

void Context::translate(double tx, double ty) {
    cairo_translate(cr_, tx, ty);
}
void Context::scale(double sx, double sy) {
    cairo_scale(cr_, sx, sy);
}

Affine Context::ctm() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void Context::begin_path() {
    cairo_new_path(cr_);
}
void Context::move_to(double x, double y) {
    cairo_move_to(cr_, x, y);
}
void Context::line_to(double x, double y) {
    cairo_line_to(cr_, x, y);
}
void Context::quad_to(double cx, double cy, double x, double y) {
    double x0 = x, y0 = y;
    // Without a current point the curve starts at its own end point, so it runs out towards the
    // control point and back.
    if (cairo_has_current_point(cr_))
        cairo_get_current_point(cr_, &x0, &y0);
    else
        cairo_move_to(cr_, x0, y0);
    // Cairo has only cubics. The same curve results when each cubic control point lies two thirds
    // of the way from an end to the quadratic one: (0,0) to (6,0) by way of (3,3) gets the
    // controls (2,2) and (4,2).
    cairo_curve_to(cr_, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x),
                   y + 2.0 / 3 * (cy - y), x, y);
}
void Context::curve_to(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    cairo_curve_to(cr_, c1x, c1y, c2x, c2y, x, y);
}
void Context::close_path() {
    cairo_close_path(cr_);
}
void Context::add_rect(const Rect &r) {
    cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
}

void Context::add_ellipse(const Rect &r) {
    // A zero side would make the scale below singular and put the context in its error state.
    if (!(r.width != 0 && r.height != 0))
        return;
    cairo_save(cr_);
    cairo_translate(cr_, r.x + r.width / 2, r.y + r.height / 2);
    cairo_scale(cr_, r.width / 2, r.height / 2);
    // Keeps the arc from being joined by a line to whatever point the path had reached.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr_);
    // Brings the matrix back but leaves the ellipse in the path, so a later stroke has an even pen
    // width instead of one stretched with the unit circle.
    cairo_restore(cr_);
}

void Context::add_rounded_rect(const Rect &r, double radius) {
    // Negative sizes are turned round first: x 10 with width -4 becomes x 6 with width 4.
    double x = std::min(r.x, r.x + r.width), y = std::min(r.y, r.y + r.height);
    double w = std::abs(r.width), h = std::abs(r.height);
    // Opposite corners may at most meet: in a 10 by 6 rectangle a radius of 5 becomes 3. A radius
    // that ends up zero or NaN gives a plain rectangle.
    double rad = std::clamp(radius, 0.0, std::min(w, h) / 2);
    if (!(rad > 0)) {
        cairo_rectangle(cr_, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr_);
    // The four quarter turns go top right, bottom right, bottom left, top left; cairo_arc adds the
    // straight side from the end of one to the start of the next.
    cairo_arc(cr_, x + w - rad, y + rad, rad, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - rad, y + h - rad, rad, 0, M_PI / 2);
    cairo_arc(cr_, x + rad, y + h - rad, rad, M_PI / 2, M_PI);
    cairo_arc(cr_, x + rad, y + rad, rad, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Context::add_arc(double cx, double cy, double radius, double start, double end, bool negative) {
    cairo_new_sub_path(cr_);
    if (negative)
        cairo_arc_negative(cr_, cx, cy, radius, start, end);
    else
        cairo_arc(cr_, cx, cy, radius, start, end);
}

// The colour stays the source until something replaces it, which paint_linear, paint_radial,
// stroke_with and end_layer also do; set it again after those.
void Context::set_color(const Color &c) {
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
}

// The fill rule is set on every call because clip shares the same setting. The path is gone
// afterwards.
void Context::fill(bool even_odd) {
    cairo_set_fill_rule(cr_, even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
}

namespace {

void apply_stroke(cairo_t *cr, const StrokeParams &s) {
    cairo_set_line_width(cr, std::max(s.width, 0.0));
    cairo_set_line_cap(cr, s.cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                           : s.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                      : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, s.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                            : s.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, s.miter_limit);
    // Cairo stops the context on a negative or all-zero dash list; such a dash draws solid.
    bool usable = !s.dash.empty();
    double sum = 0;
    for (double d : s.dash) {
        // Written as a negated test so that NaN fails as well. One bad entry drops the whole list:
        // {4, -1} draws solid, and so does {0, 0} through the sum.
        if (!(d >= 0) || !std::isfinite(d))
            usable = false;
        sum += d;
    }
    if (usable && sum > 0)
        cairo_set_dash(cr, s.dash.data(), int(s.dash.size()), std::isfinite(s.dash_phase) ? s.dash_phase : 0);
    else
        cairo_set_dash(cr, nullptr, 0, 0);
}

// Context::blend holds the reverse table; a new mode needs a case in both, or it reads back as
// Normal.
cairo_operator_t operator_of(BlendMode m) {
    switch (m) {
    case BlendMode::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen:
        return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay:
        return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken:
        return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten:
        return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::PlusLighter:
        return CAIRO_OPERATOR_ADD;
    case BlendMode::DestinationOut:
        return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::Normal:
        break;
    }
    return CAIRO_OPERATOR_OVER;
}

void add_stops(cairo_pattern_t *p, const std::vector<GradientStop> &stops) {
    for (const auto &s : stops)
        cairo_pattern_add_color_stop_rgba(p, std::clamp(s.offset, 0.0, 1.0), s.color.r, s.color.g, s.color.b,
                                          s.color.a);
}

} // namespace

void Context::stroke(const StrokeParams &style) {
    apply_stroke(cr_, style);
    cairo_stroke(cr_);
}

// Intersects with the clip already in force, so the clip can only shrink until a restore brings
// the older one back.
void Context::clip(bool even_odd) {
    cairo_set_fill_rule(cr_, even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

void Context::stroke_with(const StrokeParams &style, const std::function<void(Context &)> &paint) {
    // The path is taken out of the context before paint runs, because paint may build and use up
    // paths of its own. It is put back for the mask below.
    cairo_path_t *path = cairo_copy_path(cr_);
    cairo_new_path(cr_);
    cairo_push_group(cr_);
    // A group starts with the caller's operator. Inside both groups drawing must be plain, and the
    // pop brings the caller's mode back, so it applies just once, at the cairo_mask below.
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    paint(*this);
    cairo_pattern_t *source = cairo_pop_group(cr_);
    // Only coverage matters for the mask, so an alpha group is enough; the opaque black stroke
    // turns its shape into alpha.
    cairo_push_group_with_content(cr_, CAIRO_CONTENT_ALPHA);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_append_path(cr_, path);
    apply_stroke(cr_, style);
    cairo_set_source_rgba(cr_, 0, 0, 0, 1);
    cairo_stroke(cr_);
    cairo_pattern_t *mask = cairo_pop_group(cr_);
    cairo_set_source(cr_, source);
    cairo_mask(cr_, mask);
    // The context holds its own reference to the source, so dropping these is fine although the
    // source is still set.
    cairo_pattern_destroy(mask);
    cairo_pattern_destroy(source);
    cairo_path_destroy(path);
}

std::optional<Rect> Context::clip_bounds() const {
    double x1, y1, x2, y2;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return std::nullopt;
    return Rect{x1, y1, x2 - x1, y2 - y1};
}

void Context::set_blend(BlendMode mode) {
    cairo_set_operator(cr_, operator_of(mode));
}

BlendMode Context::blend() const {
    switch (cairo_get_operator(cr_)) {
    case CAIRO_OPERATOR_MULTIPLY:
        return BlendMode::Multiply;
    case CAIRO_OPERATOR_SCREEN:
        return BlendMode::Screen;
    case CAIRO_OPERATOR_OVERLAY:
        return BlendMode::Overlay;
    case CAIRO_OPERATOR_DARKEN:
        return BlendMode::Darken;
    case CAIRO_OPERATOR_LIGHTEN:
        return BlendMode::Lighten;
    case CAIRO_OPERATOR_ADD:
        return BlendMode::PlusLighter;
    case CAIRO_OPERATOR_DEST_OUT:
        return BlendMode::DestinationOut;
    // An operator outside the table, set directly through cairo(), reads as Normal, so passing
    // this result to set_blend would not bring it back.
    default:
        return BlendMode::Normal;
    }
}

void Context::paint_linear(const std::vector<GradientStop> &stops, double x0, double y0, double x1,
                           double y1) {
    if (stops.empty())
        return;
    cairo_pattern_t *p = cairo_pattern_create_linear(x0, y0, x1, y1);
    add_stops(p, stops);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr_, p);
    cairo_paint(cr_);
    cairo_pattern_destroy(p);
}

void Context::paint_radial(const std::vector<GradientStop> &stops, double cx, double cy, double radius) {
    // The negated comparison turns away a NaN radius along with zero and negative ones.
    if (stops.empty() || !(radius > 0))
        return;
    cairo_pattern_t *p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    add_stops(p, stops);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr_, p);
    cairo_paint(cr_);
    cairo_pattern_destroy(p);
}

void Context::draw_image(const Bitmap &bitmap, const Rect &source, const Rect &dest, double opacity) {
    draw_surface(bitmap.surface(), source, dest, opacity);
}

void Context::draw_surface(cairo_surface_t *surface, const Rect &source, const Rect &dest, double opacity) {
    // Also keeps the divisions below from giving a zero or infinite scale.
    if (!(source.width > 0 && source.height > 0 && dest.width > 0 && dest.height > 0))
        return;
    cairo_save(cr_);
    // Any path the caller had begun would otherwise become part of the clip. It is not brought
    // back by the restore.
    cairo_new_path(cr_);
    cairo_rectangle(cr_, dest.x, dest.y, dest.width, dest.height);
    cairo_clip(cr_);
    cairo_translate(cr_, dest.x, dest.y);
    // From here one unit is one source pixel: a 50 by 40 source in a 100 by 80 destination is
    // scaled by 2.
    cairo_scale(cr_, dest.width / source.width, dest.height / source.height);
    // A whole-pixel source is cut out, as a cropped image, so that filtering never
    // reaches the pixels around it.
    cairo_surface_t *cut = nullptr;
    bool whole = source.x == std::floor(source.x) && source.y == std::floor(source.y) &&
                 source.width == std::floor(source.width) && source.height == std::floor(source.height);
    if (whole && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
        (source.x != 0 || source.y != 0 || source.width != cairo_image_surface_get_width(surface) ||
         source.height != cairo_image_surface_get_height(surface)))
        cut = cairo_surface_create_for_rectangle(surface, source.x, source.y, source.width, source.height);
    if (cut)
        cairo_set_source_surface(cr_, cut, 0, 0);
    else
        cairo_set_source_surface(cr_, surface, -source.x, -source.y);
    // Must follow the source call, which makes a new pattern. Repeating the edge pixels stops
    // scaling from fading the borders into transparency, and the clip keeps them inside the
    // destination.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr_, std::clamp(opacity, 0.0, 1.0));
    cairo_restore(cr_);
    if (cut)
        cairo_surface_destroy(cut);
}

void Context::draw_template(const Bitmap &bitmap, const Rect &dest, const Color &tint) {
    if (!(dest.width > 0 && dest.height > 0) || bitmap.width() <= 0 || bitmap.height() <= 0)
        return;
    cairo_save(cr_);
    cairo_translate(cr_, dest.x, dest.y);
    cairo_scale(cr_, dest.width / bitmap.width(), dest.height / bitmap.height());
    cairo_set_source_rgba(cr_, tint.r, tint.g, tint.b, tint.a);
    // No clip is needed as in draw_surface, because the mask is transparent outside the bitmap.
    cairo_mask_surface(cr_, bitmap.surface(), 0, 0);
    cairo_restore(cr_);
}

void Context::begin_layer() {
    cairo_push_group(cr_);
}

// The pop brings back the state from begin_layer, so the layer is painted with the blend mode and
// clip that held then. Saves and restores in between must balance.
void Context::end_layer() {
    cairo_pop_group_to_source(cr_);
    cairo_paint(cr_);
}

// Runs body twice when a shadow can be drawn, first into a recording and then for real, so body
// must draw the same thing each time and only through the context it is given.
void Context::with_shadow(const ShadowParams &shadow, const std::function<void(Context &)> &body) {
    std::optional<Rect> clip = clip_bounds();
    double sigma = std::max(shadow.blur, 0.0) / 2;
    if (!clip || !(shadow.color.a > 0) || !std::isfinite(shadow.dx) || !std::isfinite(shadow.dy) ||
        !std::isfinite(sigma)) {
        body(*this);
        return;
    }
    // The device box of the clip, moved back by the offset and grown by the blur's reach:
    // the coverage that can land inside the clip.
    double xs[4] = {clip->x, clip->x + clip->width, clip->x, clip->x + clip->width};
    double ys[4] = {clip->y, clip->y, clip->y + clip->height, clip->y + clip->height};
    double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        // All four corners are mapped, since under a rotation any of them can be the outermost.
        cairo_user_to_device(cr_, &xs[i], &ys[i]);
        x1 = std::min(x1, xs[i]);
        y1 = std::min(y1, ys[i]);
        x2 = std::max(x2, xs[i]);
        y2 = std::max(y2, ys[i]);
    }
    // A Gaussian has almost faded out at three sigmas. A blur of 8 gives sigma 4 and a reach of
    // 13; with a clip from 0 to 100 and dx 5, the box then runs from -18 to 108.
    double reach = std::ceil(3 * sigma) + 1;
    x1 = std::floor(x1 - shadow.dx - reach);
    y1 = std::floor(y1 - shadow.dy - reach);
    x2 = std::ceil(x2 - shadow.dx + reach);
    y2 = std::ceil(y2 - shadow.dy + reach);
    // The op recorded first: its ink bounds keep the coverage (and the blur) to
    // the op's own size rather than the whole clip.
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    cairo_surface_t *recording = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    {
        cairo_t *rc = cairo_create(recording);
        // With the same matrix the recording is in the device units of the box above.
        cairo_set_matrix(rc, &m);
        Context rec(rc);
        body(rec);
        cairo_destroy(rc);
    }
    double ix, iy, iw, ih;
    cairo_recording_surface_ink_extents(recording, &ix, &iy, &iw, &ih);
    // Ink from 20 to 40 narrows that example to 7 to 53, a coverage 46 pixels wide.
    x1 = std::max(x1, std::floor(ix - reach));
    y1 = std::max(y1, std::floor(iy - reach));
    x2 = std::min(x2, std::ceil(ix + iw + reach));
    y2 = std::min(y2, std::ceil(iy + ih + reach));
    double w = x2 - x1, h = y2 - y1;
    // An empty or oversized box loses only its shadow; body is still drawn at the end.
    if (w > 0 && h > 0 && w <= 16384 && h <= 16384) {
        cairo_surface_t *coverage = cairo_image_surface_create(CAIRO_FORMAT_A8, int(w), int(h));
        if (cairo_surface_status(coverage) == CAIRO_STATUS_SUCCESS) {
            cairo_t *cc = cairo_create(coverage);
            // Moves device x1 to column 0; the mask below moves it back and adds the offset. Ink
            // at 20 goes to column 13, then to 7 + 5 + 13 = 25.
            cairo_set_source_surface(cc, recording, -x1, -y1);
            cairo_paint(cc);
            cairo_destroy(cc);
            blur_a8(coverage, sigma);
            cairo_save(cr_);
            // The coverage is already in device pixels, so the user matrix must not apply a second
            // time. The clip is unaffected.
            cairo_identity_matrix(cr_);
            cairo_set_source_rgba(cr_, shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a);
            cairo_mask_surface(cr_, coverage, x1 + shadow.dx, y1 + shadow.dy);
            cairo_restore(cr_);
        }
        cairo_surface_destroy(coverage);
    }
    cairo_surface_destroy(recording);
    body(*this);
}

bool Context::ok() const {
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

} // namespace platform::graphics
