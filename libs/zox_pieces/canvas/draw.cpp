/*
 * Appends drawing operations to one list in call order, so later entries are drawn under the clips
 * and transforms recorded before them. Inks and paints given to fill, stroke and text pass through
 * resolve_ink or resolve_paint first, and so reach the list as concrete colours. Clips, transforms
 * and images need no palette and are appended directly.
 */
#include "zox_pieces/canvas/draw.h"

#include "zox_core/appearance/appearance.h"

#include <cmath>

namespace zox_pieces {

using zox_spec::DrawOp;

zox_spec::Paint resolve_paint(const zox_spec::Paint &paint) {
    // A fixed paint returns before the palette is read, so a canvas that uses only such paints
    // gains no dependency on the appearance.
    if (!paint.is_dynamic())
        return paint;
    return paint.resolve(zox_core::appearance::palette());
}

zox_geometry::Color resolve_ink(const zox_spec::Ink &ink) {
    if (const auto *fixed = std::get_if<zox_spec::Ink::Fixed>(&ink.value()))
        return fixed->color;
    return ink.resolve(zox_core::appearance::palette());
}

namespace {
// A NaN fails both comparisons and reaches the last return.
double clamp_opacity(double opacity) {
    if (opacity < 0.0)
        return 0.0;
    if (opacity > 1.0)
        return 1.0;
    return opacity;
}
} // namespace

void Draw::fill(zox_spec::Shape shape, zox_spec::Paint paint) {
    ops_.push_back(DrawOp::fill(std::move(shape), resolve_paint(paint)));
}

void Draw::stroke(zox_spec::Shape shape, zox_spec::Ink colour, double width) {
    // The operation takes a paint, so the resolved colour is wrapped again as a fixed ink.
    ops_.push_back(DrawOp::stroke(std::move(shape), zox_spec::StrokeStyle::plain(width),
                                  zox_spec::Paint(zox_spec::Ink::fixed(resolve_ink(colour)))));
}

void Draw::clip(zox_spec::Shape shape) {
    ops_.push_back(DrawOp::clip(std::move(shape)));
}

// The body runs at once on this same recorder, and the closing restore ends the clip even when the
// body returns early. Saves and restores inside the body must balance, or the final restore would
// match the wrong save.
void Draw::clipped(zox_spec::Shape shape, const std::function<void(Draw &)> &body) {
    save();
    clip(std::move(shape));
    body(*this);
    restore();
}

void Draw::save() {
    ops_.push_back(DrawOp::save());
}
void Draw::restore() {
    ops_.push_back(DrawOp::restore());
}
void Draw::blend(std::uint8_t mode) {
    ops_.push_back(DrawOp::Blend{mode});
}
void Draw::concat(zox_geometry::Transform transform) {
    ops_.push_back(DrawOp::transform(transform));
}

void Draw::text(std::string text, const TextStyle &style, double x, double y) {
    ops_.push_back(
        DrawOp::Text{std::move(text), style.font, {x, y}, style.size, resolve_ink(style.ink), style.anchor});
}

// Without a source rectangle the operation names no part of the bitmap; the image_region variants
// supply one. Opacity is fixed at 1 here.
void Draw::image(const zox_core::image::Bitmap &bitmap, zox_geometry::Rect rect) {
    ops_.push_back(DrawOp::Image{std::nullopt, bitmap.id(), rect, 1.0});
}
void Draw::image_region(const zox_core::image::Bitmap &bitmap, zox_geometry::Rect source,
                        zox_geometry::Rect rect) {
    ops_.push_back(DrawOp::Image{source, bitmap.id(), rect, 1.0});
}
void Draw::image_with_opacity(const zox_core::image::Bitmap &bitmap, zox_geometry::Rect rect,
                              double opacity) {
    ops_.push_back(DrawOp::Image{std::nullopt, bitmap.id(), rect, clamp_opacity(opacity)});
}
void Draw::image_region_with_opacity(const zox_core::image::Bitmap &bitmap, zox_geometry::Rect source,
                                     zox_geometry::Rect rect, double opacity) {
    ops_.push_back(DrawOp::Image{source, bitmap.id(), rect, clamp_opacity(opacity)});
}

} // namespace zox_pieces
