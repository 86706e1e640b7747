/*
 * Runs draw callables inside a reactive binding and replays their lists on a tree node, and turns
 * recorded drawings into bitmap, PNG and PDF requests. In canvas_leaf a resize event notifies a
 * trigger that the binding tracks, so the callable records again with the new size. The exports
 * start from a Drawing: PngExport chains a render and an encode as one future, while PdfDocument
 * gathers pages and hands them over in a single render call.
 */
#include "zox_pieces/canvas/canvas.h"

#include "zox_process/core/panic.h"
#include "zox_spec/symbol/image_error.h"

#include "zox_core/layout/engine.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/trigger.h"

namespace zox_pieces {

using namespace zox_core;

RNode canvas_leaf(BuildCx cx, DrawFn draw) {
    RNode node = cx.leaf("zox.canvas", CanvasProps{});
    zox_reactive::Trigger redraw;
    // The tree tells a node of a new frame only when asked to.
    layout::report_frames(node);
    zox_reactive::Scope::current().on_cleanup([node] { layout::stop_frame_reports(node); });
    cx.on(node, [redraw](const zox_spec::Event &e) {
        if (e.is<zox_spec::Event::Resized>())
            redraw.notify();
    });
    // The binding compares the new list with the last one replayed: an equal
    // list is never replayed.
    zox_reactive::bind(
        [redraw, node, draw = std::move(draw)] {
            redraw.track();
            std::optional<zox_geometry::Rect> frame =
                with_tree([&](TreeOps &tree) { return tree.node_frame(node); });
            // The origin stays at zero wherever the frame lies in its parent, so callables draw in
            // the node's own coordinates.
            zox_geometry::Rect bounds{0, 0, frame ? frame->width : 0.0, frame ? frame->height : 0.0};
            Draw recorder;
            draw(recorder, bounds);
            return std::move(recorder).take();
        },
        [node](const std::vector<zox_spec::DrawOp> &ops) {
            with_tree([&](TreeOps &tree) { tree.replay(node, ops); });
        });
    return node;
}

image::RenderBitmap Drawing::to_bitmap(double scale) const {
    return image::render_bitmap(ops, width, height, scale);
}

PngExport Drawing::to_png(double scale) const {
    return PngExport(to_bitmap(scale));
}

// The two optionals hold the state: render_ set means rendering, encode_ set means encoding, and
// both empty means finished, when a further poll panics.
zox_async::Poll<PngResult> PngExport::poll(zox_async::Context &cx) {
    if (!encode_) {
        if (!render_)
            zox_process::panic("PngExport polled after it completed");
        zox_async::Poll<image::BitmapResult> rendered = render_->poll(cx);
        if (rendered.is_pending())
            return zox_async::Poll<PngResult>::pending();
        image::BitmapResult bitmap = rendered.take();
        // The render is dropped before its result is checked, so a failed render also leaves the
        // finished state behind.
        render_.reset();
        if (!bitmap)
            return zox_async::Poll<PngResult>::ready(std::unexpected(bitmap.error()));
        // Control runs on to poll the new encoder in the same call, so pending is returned only
        // after a future that received cx has reported it.
        encode_.emplace(bitmap->encode(zox_spec::EncodeOptions{zox_spec::ImageFormat::Png, {}, {}}));
    }
    zox_async::Poll<std::expected<image::Bytes, zox_spec::ImageError>> encoded = encode_->poll(cx);
    if (encoded.is_pending())
        return zox_async::Poll<PngResult>::pending();
    std::expected<image::Bytes, zox_spec::ImageError> bytes = encoded.take();
    encode_.reset();
    // Render errors are passed on as they come; an encoder error has another type, so its message
    // is wrapped in an ExportError.
    if (!bytes)
        return zox_async::Poll<PngResult>::ready(
            std::unexpected(zox_spec::ExportError::failed(std::string(zox_spec::message(bytes.error())))));
    return zox_async::Poll<PngResult>::ready(std::move(*bytes));
}

image::RenderPdf Drawing::to_pdf() const {
    // page takes its drawing by value, so this copies the operations and leaves the Drawing
    // usable.
    return PdfDocument().page(*this).render();
}

PdfDocument PdfDocument::page(Drawing drawing) && {
    pages_.push_back(std::move(drawing));
    return std::move(*this);
}

PdfDocument PdfDocument::info(zox_spec::PdfInfo info) && {
    info_ = std::move(info);
    return std::move(*this);
}

image::RenderPdf PdfDocument::render() && {
    std::vector<zox_spec::PdfPage> pages;
    pages.reserve(pages_.size());
    // Pages keep the order of the page calls. Their operations are moved out, which is allowed
    // because render consumes the document.
    for (Drawing &d : pages_)
        pages.push_back(zox_spec::PdfPage{std::move(d.ops), d.width, d.height});
    return image::render_pdf(std::move(pages), std::move(info_));
}

} // namespace zox_pieces
