#include "zox_pieces/canvas/canvas.h"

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
            std::optional<zox_geometry::Rect> frame = with_tree([&](TreeOps &tree) { return tree.node_frame(node); });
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

image::RenderPdf Drawing::to_pdf() const {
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
    for (Drawing &d : pages_)
        pages.push_back(zox_spec::PdfPage{std::move(d.ops), d.width, d.height});
    return image::render_pdf(std::move(pages), std::move(info_));
}

} // namespace zox_pieces
