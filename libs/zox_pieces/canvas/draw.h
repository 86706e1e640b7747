#pragma once
// Draw: the recorder a canvas callable writes into. Paints and inks that follow
// the appearance are resolved against the system palette as they are recorded,
// with tracking, so a canvas redraws when the palette changes.
#include "zox_core/image/image.h"

#include "zox_spec/draw/draw_op.h"

#include <functional>
#include <vector>

namespace zox_pieces {

struct TextStyle {
    zox_spec::CanvasFont font;
    double size = 13.0;
    zox_spec::Ink ink;
    zox_spec::TextAnchor anchor;
};

class Draw {
public:
    void fill(zox_spec::Shape shape, zox_spec::Paint paint);
    // Solid, butt caps, miter joins, miter limit 10, no dashes.
    void stroke(zox_spec::Shape shape, zox_spec::Ink colour, double width);
    void clip(zox_spec::Shape shape);
    // Save, Clip, whatever the body records, Restore.
    void clipped(zox_spec::Shape shape, const std::function<void(Draw &)> &body);
    void save();
    void restore();
    void blend(std::uint8_t mode);
    void concat(zox_geometry::Transform transform);
    void text(std::string text, const TextStyle &style, double x, double y);
    // The operation records only the bitmap's id: keep the handle while it shows.
    void image(const zox_core::image::Bitmap &bitmap, zox_geometry::Rect rect);
    void image_region(const zox_core::image::Bitmap &bitmap, zox_geometry::Rect source,
                      zox_geometry::Rect rect);
    // The opacity clamped to 0..1 (a NaN passes unchanged).
    void image_with_opacity(const zox_core::image::Bitmap &bitmap, zox_geometry::Rect rect, double opacity);
    void image_region_with_opacity(const zox_core::image::Bitmap &bitmap, zox_geometry::Rect source,
                                   zox_geometry::Rect rect, double opacity);
    // The raw operation, already resolved.
    void push(zox_spec::DrawOp op) { ops_.push_back(std::move(op)); }

    const std::vector<zox_spec::DrawOp> &ops() const { return ops_; }
    std::vector<zox_spec::DrawOp> take() && { return std::move(ops_); }

private:
    std::vector<zox_spec::DrawOp> ops_;
};

// A palette-following paint resolved against the current palette (tracked); a fixed one unchanged.
zox_spec::Paint resolve_paint(const zox_spec::Paint &paint);
// A fixed colour as is; any other ink resolved against the current palette (tracked).
zox_geometry::Color resolve_ink(const zox_spec::Ink &ink);

} // namespace zox_pieces
