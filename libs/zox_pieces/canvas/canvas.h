#pragma once
// The canvas: a "zox.canvas" leaf whose content is the draw list an application
// callable records. It re-runs when anything it read changes or the node is
// resized, and hands a new list to the toolkit only when it differs from the
// last one. Drawings export through the image services.
#include "zox_pieces/canvas/draw.h"
#include "zox_pieces/decorators/decorated.h"

#include "zox_core/image/image.h"
#include "zox_core/image/render.h"

#include "zox_spec/toolkit/image_ops.h"

#include <expected>
#include <functional>
#include <memory>

namespace zox_pieces {

// The first properties of a "zox.canvas" node: nothing drawn yet.
struct CanvasProps {
    std::vector<zox_spec::DrawOp> ops;
    friend bool operator==(const CanvasProps &, const CanvasProps &) = default;
};

// Gets the recorder and the bounds: (0, 0) and the node's current size, 0 × 0
// before its first layout.
using DrawFn = std::function<void(Draw &, zox_geometry::Rect)>;

zox_core::RNode canvas_leaf(zox_core::BuildCx cx, DrawFn draw);

class Canvas : public Decoratable<Canvas> {
public:
    explicit Canvas(DrawFn draw) : draw_(std::move(draw)) {}
    zox_core::RNode build(zox_core::BuildCx cx) && { return canvas_leaf(cx, std::move(draw_)); }

private:
    DrawFn draw_;
};

inline Canvas canvas(DrawFn draw) {
    return Canvas(std::move(draw));
}

using PngResult = std::expected<zox_core::image::Bytes, zox_spec::ExportError>;

// A drawing rendered to a bitmap, then that bitmap encoded as PNG; both steps
// are the toolkit's image requests. An encoding failure is a failed export
// carrying the encoder's message.
class PngExport final : public zox_async::Future<PngResult> {
public:
    explicit PngExport(zox_core::image::RenderBitmap render) : render_(std::move(render)) {}
    PngExport(PngExport &&) noexcept = default;
    zox_async::Poll<PngResult> poll(zox_async::Context &cx) override;

private:
    std::optional<zox_core::image::RenderBitmap> render_;
    std::optional<zox_core::image::EncodeFuture> encode_;
};

// Recorded operations with a size in points.
struct Drawing {
    std::vector<zox_spec::DrawOp> ops;
    double width = 0.0;
    double height = 0.0;

    zox_core::image::RenderBitmap to_bitmap(double scale) const;
    PngExport to_png(double scale) const;
    // A one-page document with default information.
    zox_core::image::RenderPdf to_pdf() const;
};

class PdfDocument {
public:
    PdfDocument page(Drawing drawing) &&;
    PdfDocument info(zox_spec::PdfInfo info) &&;
    zox_core::image::RenderPdf render() &&;

private:
    std::vector<Drawing> pages_;
    zox_spec::PdfInfo info_;
};

} // namespace zox_pieces
