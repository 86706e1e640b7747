/*
 * Exercises canvas redraws, the recording of drawing operations, path building and the bitmap, PDF
 * and PNG exports. The canvas tests change a signal, the palette or the layout, flush, and then
 * compare how often the drawing ran with how often its operations were replayed. The recorder and
 * path tests need no fixture, as they inspect the produced lists directly. The export tests poll
 * futures by hand and play the toolkit's part by sending the answering events themselves.
 */
#include "support.h"

#include "zox_pieces/canvas/canvas.h"
#include "zox_pieces/canvas/path_builder.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/layout/pass_through.h"

#include "zox_async/future/future.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zox_pieces::test {
namespace {

using zox_geometry::Rect;
using zox_reactive::Signal;
using zox_spec::DrawOp;
using zox_spec::Event;
using zox_spec::PathSeg;

class Canvases : public PiecesTest {
public:
    // A frame around the canvas whose size follows the signals.
    RNode sized(Signal<double> w, Signal<double> h, DrawFn draw) {
        RNode box = BuildCx(root()).layout_only(zox_core::layout::PassThrough::shared(), {}, false);
        RNode outer =
            build(canvas(std::move(draw)).frame([w] { return w.get(); }, [h] { return h.get(); }), box);
        // The frame is the node that was built, so the canvas itself is its first child.
        return children(outer)[0];
    }
};

TEST_F(Canvases, AResizeRedrawsOnceAndAnEqualListIsNotReplayed) {
    Signal<double> w(100.0), h(50.0);
    std::vector<Rect> runs;
    RNode node = sized(w, h, [&](Draw &d, Rect bounds) {
        runs.push_back(bounds);
        d.fill(zox_spec::Shape::rect(0, 0, 10, 10), zox_geometry::Color{1, 0, 0, 1});
    });
    EXPECT_EQ(kind(node), "zox.canvas");
    // The drawing already runs once while building, before any layout, and so sees empty bounds.
    EXPECT_EQ(runs, (std::vector<Rect>{Rect{0, 0, 0, 0}}));
    EXPECT_EQ(toolkit().count("replay"), 1u);
    layout();
    // Layout only supplies the new bounds; the redraw they cause runs in the flush.
    flush();
    EXPECT_EQ(runs.back(), (Rect{0, 0, 100, 50}));
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(toolkit().count("replay"), 1u); // the same operations as before
    w.set(120.0);
    flush();
    // The first flush brings the new width to the frame, layout turns it into bounds, and the
    // second flush redraws: three steps for a single extra run.
    layout();
    flush();
    EXPECT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs.back(), (Rect{0, 0, 120, 50}));
    EXPECT_EQ(toolkit().count("replay"), 1u);
    // The list holds one fill although the drawing ran three times, so runs replace the operations
    // and don't pile them up.
    EXPECT_EQ(record(node).replayed.size(), 1u);
}

TEST_F(Canvases, APaletteInkRedrawsWhenThePaletteChanges) {
    zox_spec::Palette palette = zox_core::appearance::palette_signal().get_untracked();
    palette.colors[static_cast<std::size_t>(zox_spec::SystemColor::Accent)] = {0, 0, 1, 1};
    // Set before the canvas is built, so the first drawing already resolves the accent to blue.
    zox_core::appearance::palette_signal().set(palette);
    flush();
    RNode node = build(canvas([](Draw &d, Rect) {
        d.fill(zox_spec::Shape::rect(0, 0, 1, 1), zox_spec::Ink::system(zox_spec::SystemColor::Accent));
    }));
    // The record is looked up on each call, so the second check sees the list replayed after the
    // palette change.
    auto fill_colour = [&] {
        const auto *fill = record(node).replayed.at(0).as<DrawOp::Fill>();
        return std::get<zox_spec::Ink>(fill->paint.value());
    };
    // The drawing used a system ink, yet the toolkit receives a fixed colour. A palette change
    // therefore alters the operations, and they are replayed.
    EXPECT_EQ(fill_colour(), zox_spec::Ink::fixed({0, 0, 1, 1}));
    palette.colors[static_cast<std::size_t>(zox_spec::SystemColor::Accent)] = {0, 1, 0, 1};
    zox_core::appearance::palette_signal().set(palette);
    flush();
    EXPECT_EQ(fill_colour(), zox_spec::Ink::fixed({0, 1, 0, 1}));
}

TEST_F(Canvases, DisposingTheScopeEndsTheRedraws) {
    Signal<int> n(0);
    int runs = 0;
    build(canvas([&](Draw &, Rect) {
        // This read ties the drawing to the signal; without it the count would stay at one even
        // with a live scope.
        n.get();
        ++runs;
    }));
    scope_.dispose();
    n.set(1);
    flush();
    EXPECT_EQ(runs, 1);
}

TEST(DrawRecorder, OperationsAppendExactlyTheirOps) {
    Draw d;
    // An empty callback still leaves three operations, the save, the clip and the restore, so the
    // clip can't leak into later drawing.
    d.clipped(zox_spec::Shape::rect(0, 0, 5, 5), [](Draw &) {});
    ASSERT_EQ(d.ops().size(), 3u);
    EXPECT_TRUE(d.ops()[0].as<DrawOp::Save>());
    EXPECT_TRUE(d.ops()[1].as<DrawOp::Clip>());
    EXPECT_TRUE(d.ops()[2].as<DrawOp::Restore>());
    // The first argument is the bitmap's id, which the recorded image operation carries as 7.
    zox_core::image::Bitmap bitmap = zox_core::image::bitmap_from(7, {});
    Draw images;
    // Opacities are clamped to the range 0 to 1: 1.7 is recorded as 1 and -3 as 0.
    images.image_with_opacity(bitmap, {0, 0, 1, 1}, 1.7);
    images.image_region_with_opacity(bitmap, {0, 0, 2, 2}, {0, 0, 1, 1}, -3);
    images.stroke(zox_spec::Shape::rect(0, 0, 1, 1), zox_spec::Ink::fixed({1, 1, 1, 1}), 2);
    EXPECT_EQ(images.ops()[0].as<DrawOp::Image>()->opacity, 1.0);
    EXPECT_EQ(images.ops()[1].as<DrawOp::Image>()->opacity, 0.0);
    EXPECT_EQ(images.ops()[1].as<DrawOp::Image>()->bitmap, 7u);
    EXPECT_EQ(images.ops()[2].as<DrawOp::Stroke>()->style, zox_spec::StrokeStyle::plain(2));
}

TEST(PathBuilding, CirclesArcsAndSmoothLines) {
    zox_spec::Path circle = PathBuilder().circle(10, 10, 5).build();
    ASSERT_EQ(circle.segments.size(), 6u);
    // The circle starts at its rightmost point, 10 + 5 = 15 across, and four segments lie between
    // this move and the close.
    EXPECT_EQ(circle.segments[0], PathSeg(PathSeg::MoveTo{{15, 10}}));
    EXPECT_EQ(circle.segments[5], PathSeg(PathSeg::Close{}));
    zox_spec::Path two = PathBuilder().smooth_polyline({{0, 0}, {6, 0}}, 1.0).build();
    ASSERT_EQ(two.segments.size(), 2u);
    // On a span of 6 the control points sit a sixth of the way in from each end, at 1 and 5.
    EXPECT_EQ(two.segments[1], PathSeg(PathSeg::CubicTo{{1, 0}, {5, 0}, {6, 0}}));
    // A single point gives just the move to it, and no points give an empty path.
    EXPECT_EQ(PathBuilder().smooth_polyline({{1, 1}}, 1.0).build().segments.size(), 1u);
    EXPECT_TRUE(PathBuilder().smooth_polyline({}, 1.0).build().segments.empty());
    zox_spec::Path joined = PathBuilder().move_to(0, 0).arc_to(0, 0, 10, 0, 90).build();
    // The arc begins at (10, 0), away from the current point (0, 0), so a line joins the two.
    EXPECT_EQ(joined.segments[1], PathSeg(PathSeg::LineTo{{10, 0}}));
    zox_spec::Path opened = PathBuilder().move_to(0, 0).close().arc_to(0, 0, 10, 0, 90).build();
    // After a close there is no open figure to join, so the arc starts a new one: move, close,
    // then a second move at index 2.
    EXPECT_TRUE(std::holds_alternative<PathSeg::MoveTo>(opened.segments[2].seg));
}

TEST_F(Canvases, ExportsGoThroughTheImageRequests) {
    auto noop = zox_async::Waker::noop();
    zox_async::Context cx(noop);
    Drawing drawing{{DrawOp::save(), DrawOp::restore()}, 200, 100};
    zox_core::image::RenderBitmap bitmap = drawing.to_bitmap(2.0);
    // The waker does nothing, so progress shows only when the test polls; no answer is sent here
    // and both exports stay pending.
    EXPECT_TRUE(bitmap.poll(cx).is_pending());
    EXPECT_EQ(toolkit().count("render_bitmap"), 1u);
    // Two pages still make a single PDF request.
    zox_core::image::RenderPdf pdf = PdfDocument().page(drawing).page(drawing).render();
    EXPECT_TRUE(pdf.poll(cx).is_pending());
    EXPECT_EQ(toolkit().count("render_pdf"), 1u);
}

TEST_F(Canvases, APngExportRendersThenEncodes) {
    auto noop = zox_async::Waker::noop();
    zox_async::Context cx(noop);
    // An answer must carry the id of the request it belongs to. The toolkit logs that id as the
    // first number in the call's detail, and the latest call is the one wanted.
    auto request_of = [&](const char *op) {
        std::istringstream in(toolkit().calls(op).back().detail);
        std::uint64_t request = 0;
        in >> request;
        return request;
    };
    zox_spec::BitmapInfo info;
    // A 200 by 100 drawing at scale 2 gives 400 by 200 pixels.
    info.pixels = {400, 200};
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
    enum class Outcome { Bytes, RenderFails, EncodeFails };
    for (Outcome o : {Outcome::Bytes, Outcome::RenderFails, Outcome::EncodeFails}) {
        PngExport exported = Drawing{{DrawOp::save(), DrawOp::restore()}, 200, 100}.to_png(2.0);
        ASSERT_TRUE(exported.poll(cx).is_pending());
        if (o == Outcome::RenderFails) {
            toolkit().send(zox_spec::NodeId::application(),
                           Event::BitmapRendered{request_of("render_bitmap"),
                                                 std::unexpected(zox_spec::ExportError::empty())});
            auto done = exported.poll(cx);
            ASSERT_TRUE(done.is_ready());
            // A failed rendering ends the export with the same error, and the encoding is never
            // reached.
            EXPECT_EQ(done.take().error(), zox_spec::ExportError::empty());
            continue;
        }
        toolkit().send(zox_spec::NodeId::application(),
                       Event::BitmapRendered{request_of("render_bitmap"), info});
        // The count runs on across the outcomes, so the check compares with its value just before
        // the poll instead of a fixed number.
        std::size_t encodes = toolkit().count("encode_image");
        ASSERT_TRUE(exported.poll(cx).is_pending()); // rendered: now the encoding
        EXPECT_EQ(toolkit().count("encode_image"), encodes + 1);
        if (o == Outcome::Bytes)
            toolkit().send(zox_spec::NodeId::application(),
                           Event::ImageEncoded{request_of("encode_image"), png});
        else
            toolkit().send(zox_spec::NodeId::application(),
                           Event::ImageEncoded{request_of("encode_image"),
                                               std::unexpected(zox_spec::ImageError::UnsupportedFormat)});
        auto done = exported.poll(cx);
        ASSERT_TRUE(done.is_ready());
        PngResult result = done.take();
        if (o == Outcome::Bytes) {
            EXPECT_EQ(result, PngResult(png));
        } else {
            ASSERT_FALSE(result.has_value());
            // An encoding error is of another type than the export's, so it arrives as a failure
            // holding the image error's message.
            EXPECT_EQ(result.error(), zox_spec::ExportError::failed(std::string(
                                          zox_spec::message(zox_spec::ImageError::UnsupportedFormat))));
        }
    }
}

} // namespace
} // namespace zox_pieces::test
