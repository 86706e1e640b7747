// Bitmaps: decoding, encoding, offscreen rendering and what may land afterwards.
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/draw/fonts.h"
#include "zox_toolkit_appkit/images/bitmaps.h"
#include "zox_toolkit_appkit/images/image_props.h"
#include "zox_toolkit_appkit/images/render.h"

#include "platform/graphics/codecs.h"
#include "platform/graphics/tests/pixels.h"

#include "zox_process/core/panic.h"
#include "zox_process/testing/log_capture.h"
#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/node_props.h"
#include "zox_spec/symbol/image_format.h"
#include "zox_spec/symbol/image_source.h"

#include <cairo.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace zox_toolkit_appkit::testing {
namespace {

namespace pg = platform::graphics;
using pg::testing::near;
using zox_spec::DrawOp;
using zox_spec::Event;
using zox_spec::ImageError;
using C = zox_geometry::Color;

// Results arrive as events in the list inherited from AppKitTest, and the helpers take them out by
// type. Bitmaps are found by id in a table outside the fixture, so each test has to leave it empty
// for the next.
class ImagesTest : public AppKitTest {
protected:
    void TearDown() override {
        for (zox_spec::BitmapId id : images::bitmap_ids())
            toolkit().release_image(id);
        AppKitTest::TearDown();
    }

    // Runs the main loop until an event of that kind arrives (or five seconds pass).
    template <class T> std::optional<T> wait_for() {
        // For results made on another thread, which one turn of the main loop may not bring. The
        // list is searched before the deadline is checked, so an event from the last turn still
        // counts. Events of other kinds stay in the list.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            for (auto it = events.begin(); it != events.end(); ++it)
                if (const T *e = it->second.get_if<T>()) {
                    // Copied before the erase, because e points into the element that is about to
                    // go.
                    T copy = *e;
                    events.erase(it);
                    return copy;
                }
            if (std::chrono::steady_clock::now() > until)
                return std::nullopt;
            pa::drain_main_loop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Turns the main loop once and does not wait, so it suits decoding and encoding, whose events
    // are there after a single drain. Empty when no such event came.
    template <class T> std::optional<T> take() {
        pa::drain_main_loop();
        for (auto it = events.begin(); it != events.end(); ++it)
            if (const T *e = it->second.get_if<T>()) {
                T copy = *e;
                events.erase(it);
                return copy;
            }
        return std::nullopt;
    }

    // Encodes a surface filled with one colour. The bytes are copied into the shared vector, so
    // the surface can be destroyed before they are used.
    static zox_spec::SharedBytes png_of(C colour, int w = 4, int h = 4) {
        cairo_surface_t *s = pg::new_surface(w, h);
        cairo_t *cr = cairo_create(s);
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
        cairo_paint(cr);
        cairo_destroy(cr);
        auto png = pg::encode_png(s);
        cairo_surface_destroy(s);
        return std::make_shared<const std::vector<std::uint8_t>>(*png);
    }
    pg::Rgba8 pixel_of(zox_spec::BitmapId id, int x, int y) {
        pg::BitmapRef b = images::find_bitmap(id);
        // An unknown id gives a default pixel, so that a missing bitmap fails a comparison instead
        // of dereferencing null.
        return b ? b->pixel(x, y) : pg::Rgba8{};
    }
};

TEST_F(ImagesTest, DecodeDescribesAndHoldsTheBitmap) {
    toolkit().decode_image(1, 10, png_of(C{0, 1, 0, 0.5}, 3, 2));
    auto e = take<Event::ImageDecoded>();
    ASSERT_TRUE(e && e->result);
    EXPECT_EQ(e->request, 1u);
    EXPECT_EQ(e->result->pixels.width, 3u);
    EXPECT_EQ(e->result->pixels.height, 2u);
    EXPECT_EQ(e->result->scale, 1.0);
    EXPECT_EQ(e->result->format, zox_spec::ImageFormat::Png);
    EXPECT_TRUE(e->result->has_alpha);
    EXPECT_EQ(toolkit().image_info(10), *e->result);
    // An alpha of 0.5 is stored as 128, and green reads 255 again although cairo keeps it
    // multiplied by alpha.
    EXPECT_TRUE(near(pixel_of(10, 1, 1), {0, 255, 0, 128}));

    toolkit().decode_image(
        2, 11, std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3}));
    auto bad = take<Event::ImageDecoded>();
    ASSERT_TRUE(bad);
    // The failure is still reported as an event, and nothing is kept under id 11.
    EXPECT_EQ(bad->result, std::unexpected(ImageError::Undecodable));
    EXPECT_EQ(std::string(zox_spec::message(bad->result.error())), "the bytes are not a decodable image");
    EXPECT_FALSE(toolkit().image_info(11));
}

// gdk-pixbuf decodes them through Debian's loaders: an 8 x 8 image, red on
// the left half and blue on the right (the HEIF one lossy).
TEST_F(ImagesTest, WebpAndHeifDecodeThroughTheirLoaders) {
    struct Case {
        const char *file;
        zox_spec::ImageFormat format;
        int tolerance;
    };
    const Case cases[] = {{"tiny.webp", zox_spec::ImageFormat::Webp, 0},
                          {"tiny.heic", zox_spec::ImageFormat::Heif, 24}};
    // Serves as both the request number and the bitmap id, and moves on for each file so that no
    // case reads the bitmap of the one before.
    zox_spec::BitmapId id = 30;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(std::string(ZOX_APPKIT_FIXTURES) + "/" + c.file, std::ios::binary);
        // The empty braces are the end-of-stream iterator, so the whole file is read. A file that
        // cannot be opened gives no bytes and is caught by the next check.
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(zox_spec::sniff_image_format(bytes), c.format);
        toolkit().decode_image(id, id, std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
        auto e = take<Event::ImageDecoded>();
        ASSERT_TRUE(e && e->result) << "not decodable";
        EXPECT_EQ(e->result->pixels.width, 8u);
        EXPECT_EQ(e->result->pixels.height, 8u);
        EXPECT_EQ(e->result->format, c.format);
        // Columns 1 and 6 keep clear of the edge between columns 3 and 4, where lossy coding mixes
        // the two colours.
        EXPECT_TRUE(near(pixel_of(id, 1, 4), pg::testing::kRed, c.tolerance));
        EXPECT_TRUE(near(pixel_of(id, 6, 4), pg::testing::kBlue, c.tolerance));
        ++id;
    }
}

TEST_F(ImagesTest, AnImageNodeMeasuresItsImage) {
    // The "decoded bitmap" case refers to id 90, so it has to be decoded before any node uses it.
    toolkit().decode_image(1, 90, png_of(C{0, 0, 1, 1}, 5, 7));
    ASSERT_TRUE(wait_for<Event::ImageDecoded>());
    struct Case {
        const char *name;
        std::optional<zox_spec::ImageSource> source;
        zox_geometry::Size size;
    };
    const Case cases[] = {
        {"encoded bytes",
         zox_spec::ImageSource(zox_spec::ImageSource::Bytes{png_of(C{1, 0, 0, 1}, 30, 20)}),
         {30, 20}},
        {"a decoded bitmap", zox_spec::ImageSource(zox_spec::ImageSource::Decoded{90}), {5, 7}},
        {"undecodable bytes", zox_spec::ImageSource::from({1, 2, 3}), {0, 0}},
        {"no source", std::nullopt, {0, 0}},
    };
    for (const Case &c : cases) {
        zox_spec::ImageProps props;
        props.source = c.source;
        zox_spec::NativeView v = add("zox.image", props);
        // Measured without limits, a node takes its image's own size. An image that cannot be
        // decoded takes no room, just like a node without a source.
        EXPECT_EQ(toolkit().measure(v, "zox.image", {}), c.size) << c.name;
        toolkit().remove(view_of(root), v);
        toolkit().release(v);
    }
    // A new source is measured anew.
    zox_spec::ImageProps props;
    props.source = zox_spec::ImageSource(zox_spec::ImageSource::Bytes{png_of(C{1, 0, 0, 1}, 30, 20)});
    zox_spec::NativeView v = add("zox.image", props);
    // Measured once before the patch, so that a size remembered from the old source would show up
    // as 30 x 20 afterwards.
    EXPECT_EQ(toolkit().measure(v, "zox.image", {}), (zox_geometry::Size{30, 20}));
    patch(v, "zox.image",
          zox_spec::ImagePatch{zox_spec::ImagePatch::Source{
              zox_spec::ImageSource(zox_spec::ImageSource::Bytes{png_of(C{1, 0, 0, 1}, 12, 9)})}});
    EXPECT_EQ(toolkit().measure(v, "zox.image", {}), (zox_geometry::Size{12, 9}));
    toolkit().release(v);
}

TEST_F(ImagesTest, DecodingABombIsRefused) {
    // A side of 20000 pixels: refused from the header as undecodable.
    cairo_surface_t *s = pg::new_surface(20000, 1);
    auto png = pg::encode_png(s);
    cairo_surface_destroy(s);
    toolkit().decode_image(3, 12, std::make_shared<const std::vector<std::uint8_t>>(*png));
    auto e = take<Event::ImageDecoded>();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->result, std::unexpected(ImageError::Undecodable));
    EXPECT_FALSE(toolkit().image_info(12));
}

TEST_F(ImagesTest, EncodeWritesEveryListedFormatAndReportsItsFailures) {
    using F = zox_spec::ImageFormat;
    for (zox_spec::Cap cap :
         {zox_spec::Cap::ImageDecode, zox_spec::Cap::ImageEncode, zox_spec::Cap::ImageProperties,
          zox_spec::Cap::CanvasBitmap, zox_spec::Cap::CanvasPdf, zox_spec::Cap::Snapshot})
        EXPECT_EQ(toolkit().capability(cap), zox_spec::Support::Native);
    // The order of the list is compared too, not just its contents.
    EXPECT_EQ(toolkit().encode_formats(), (std::vector<F>{F::Png, F::Jpeg, F::Tiff, F::Bmp, F::Gif}));
    toolkit().decode_image(1, 20, png_of(C{1, 0, 0, 1}, 8, 6));
    take<Event::ImageDecoded>();
    for (F f : toolkit().encode_formats()) {
        toolkit().encode_image(5, 20, {f, 0.9, std::nullopt});
        auto e = take<Event::ImageEncoded>();
        ASSERT_TRUE(e && e->result) << int(f);
        EXPECT_EQ(zox_spec::sniff_image_format(*e->result), f);
        auto back = pg::decode(*e->result);
        ASSERT_TRUE(back);
        // JPEG is lossy and may be off by a few steps. The other formats must give back pure red
        // exactly.
        EXPECT_TRUE(near((*back)->pixel(4, 3), pg::testing::kRed, f == F::Jpeg ? 8 : 0)) << int(f);
    }
    // Both formats can be decoded, as the loader test shows, but not written. The request is
    // answered with an error instead of being dropped.
    for (F f : {F::Webp, F::Heif}) {
        toolkit().encode_image(6, 20, {f, std::nullopt, std::nullopt});
        EXPECT_EQ(take<Event::ImageEncoded>()->result, std::unexpected(ImageError::UnsupportedFormat));
    }
    // A larger maximum keeps the bitmap's own size; a smaller one scales it down.
    toolkit().encode_image(7, 20, {F::Png, std::nullopt, zox_geometry::Size{100, 100}});
    auto same = pg::decode(*take<Event::ImageEncoded>()->result);
    EXPECT_EQ((*same)->width(), 8);
    // The tighter side decides and the proportions stay: 4 / 8 = 0.5 against 100 / 6, so 8 x 6
    // becomes 4 x 3.
    toolkit().encode_image(8, 20, {F::Png, std::nullopt, zox_geometry::Size{4, 100}});
    auto half = pg::decode(*take<Event::ImageEncoded>()->result);
    EXPECT_EQ((*half)->width(), 4);
    EXPECT_EQ((*half)->height(), 3);
    toolkit().release_image(20);
    // Encoding an id that is gone reports Released, which a caller can tell apart from a format
    // that cannot be written.
    toolkit().encode_image(9, 20, {F::Png, std::nullopt, std::nullopt});
    auto released = take<Event::ImageEncoded>();
    EXPECT_EQ(released->result, std::unexpected(ImageError::Released));
    EXPECT_EQ(std::string(zox_spec::message(released->result.error())), "the image was released");
    EXPECT_FALSE(toolkit().image_info(20));
    EXPECT_FALSE(toolkit().image_properties(20));
}

TEST_F(ImagesTest, PropertiesReadResolutionAndExif) {
    // A leading plus is accepted. 65536 is one past the largest 16-bit value and must be refused,
    // not wrapped to 0. Words and empty text give no value either, so an orientation written as
    // text is left out.
    EXPECT_EQ(images::parse_u16("6"), 6);
    EXPECT_EQ(images::parse_u16("+8"), 8);
    EXPECT_EQ(images::parse_u16("65536"), std::nullopt);
    EXPECT_EQ(images::parse_u16("Top-left"), std::nullopt);
    EXPECT_EQ(images::parse_u16(""), std::nullopt);
    pg::ImageMeta meta{72.2, {{"Orientation", "6"}, {"DateTimeOriginal", "2024:01:02 03:04:05"}}};
    zox_spec::ImageProperties p = images::properties_of(meta);
    EXPECT_EQ(p.dpi, std::nullopt); // within a half of 72
    EXPECT_EQ(p.orientation, 6);
    EXPECT_EQ(p.original_date, "2024:01:02 03:04:05");
    // The fields read out above are copies; the full list of tags is passed on unchanged.
    EXPECT_EQ(p.exif, meta.exif);
    EXPECT_EQ(images::properties_of({144.0, {}}).dpi, 144.0);
}

TEST_F(ImagesTest, RenderPaintsOffTheMainThreadAndLandsUnderTheId) {
    toolkit().decode_image(1, 30, png_of(C{0, 0, 1, 1}));
    take<Event::ImageDecoded>();
    DrawOp::Image im;
    im.bitmap = 30;
    im.dest = {10, 0, 10, 10};
    // The red rectangle covers the left half, x from 0 to 10, and the image the right half. It is
    // drawn twice, so the second use must find the bitmap as well.
    std::vector<DrawOp> ops = {DrawOp::fill(zox_spec::Shape::rect(0, 0, 10, 10), C{1, 0, 0, 1}), im, im};
    // 20 x 10 points at scale 2 make 40 x 20 pixels. Pixel (10, 10) is therefore point (5, 5) in
    // the red half, and pixel (30, 10) is point (15, 5) in the image.
    toolkit().render_bitmap(40, 31, ops, 20, 10, 2);
    EXPECT_FALSE(toolkit().image_info(31)); // not before the main loop turns
    auto e = wait_for<Event::BitmapRendered>();
    ASSERT_TRUE(e && e->result);
    EXPECT_EQ(e->request, 40u);
    EXPECT_EQ(e->result->pixels.width, 40u);
    EXPECT_EQ(e->result->pixels.height, 20u);
    EXPECT_EQ(e->result->scale, 2.0);
    EXPECT_EQ(e->result->format, std::nullopt);
    EXPECT_TRUE(e->result->has_alpha);
    EXPECT_TRUE(near(pixel_of(31, 10, 10), pg::testing::kRed));
    EXPECT_TRUE(near(pixel_of(31, 30, 10), pg::testing::kBlue));
    // Rendering again under the id replaces the bitmap.
    toolkit().render_bitmap(41, 31, {DrawOp::fill(zox_spec::Shape::rect(0, 0, 20, 10), C{0, 1, 0, 1})}, 20,
                            10, 1);
    ASSERT_TRUE(wait_for<Event::BitmapRendered>());
    EXPECT_EQ(toolkit().image_info(31)->pixels.width, 20u);
    // At scale 1 this is point (15, 5), which was blue in the first render, so green proves that
    // the old pixels are gone.
    EXPECT_TRUE(near(pixel_of(31, 15, 5), pg::testing::kGreen));
}

TEST_F(ImagesTest, PaintingLogsItsSizeAndTimeAtDebugAndUnknownFamiliesWarn) {
    // Has to exist before the render call, because the warning about the font is logged during
    // that call.
    zox_process::testing::LogCapture capture(zox_process::log::Level::Debug);
    DrawOp::Text t;
    t.text = "x";
    t.size = 12;
    t.font.family = "No Such Family";
    toolkit().render_bitmap(90, 91, {DrawOp::fill(zox_spec::Shape::rect(0, 0, 4, 4), C{1, 0, 0, 1}), t}, 10,
                            5, 2);
    // The family is checked on the main thread, when the job is collected.
    EXPECT_EQ(
        capture.count("unknown font family \"No Such Family\" — drawing canvas text in the system font"), 1u);
    ASSERT_TRUE(wait_for<Event::BitmapRendered>());
    // The time between the two parts differs from run to run, so only the ends of the message are
    // compared. 10 x 5 points at scale 2 give the 20x10, and the rectangle and the text are the 2
    // ops.
    bool logged = false;
    for (const auto &r : capture.records())
        if (r.message.starts_with("bitmap 20x10 painted in ") && r.message.ends_with(" ms (2 ops)")) {
            logged = true;
            EXPECT_EQ(r.level, zox_process::log::Level::Debug);
            EXPECT_EQ(r.target, "zox_toolkit_appkit");
        }
    EXPECT_TRUE(logged);
}

TEST_F(ImagesTest, InksResolveUnderTheMainThreadsPalette) {
    // Painting threads have no palette of their own: in dark mode an adaptive ink
    // must still paint its dark colour.
    zox_spec::Palette before = zox_spec::Palette::current();
    zox_spec::Palette::set_current(zox_spec::Palette::dark_palette());
    toolkit().render_bitmap(95, 96,
                            {DrawOp::fill(zox_spec::Shape::rect(0, 0, 4, 4),
                                          zox_spec::Ink::adaptive(C{1, 0, 0, 1}, C{0, 0, 1, 1}))},
                            4, 4, 1);
    // Put back before the result is awaited, so the job must carry what it took from the palette
    // at the call. Restoring it ahead of the assertion also keeps a failure from leaving later
    // tests in dark mode.
    zox_spec::Palette::set_current(before);
    ASSERT_TRUE(wait_for<Event::BitmapRendered>());
    EXPECT_TRUE(near(pixel_of(96, 2, 2), pg::testing::kBlue));
}

TEST_F(ImagesTest, CollectTakesEachBitmapAndFontOnce) {
    toolkit().decode_image(1, 50, png_of(C{0, 0, 1, 1}));
    take<Event::ImageDecoded>();
    DrawOp::Image a, missing;
    a.bitmap = 50;
    a.dest = {0, 0, 1, 1};
    missing.bitmap = 51;
    DrawOp::Text t;
    t.text = "x";
    t.size = 12;
    DrawOp::Text bigger = t;
    bigger.size = 13;
    // Bitmap 50 is used twice but taken once, and 51 does not exist and is left out. The two equal
    // texts share a font, while size 13 needs one of its own, which makes two.
    std::vector<DrawOp> ops = {a, a, missing, t, t, bigger};
    images::PaintJob job = images::collect(ops, 10, 10, 1);
    EXPECT_EQ(job.bitmaps.size(), 1u);
    EXPECT_EQ(job.fonts.size(), 2u);
    // The op with the missing bitmap stays in the list; only the lookup tables are reduced.
    EXPECT_EQ(job.ops, ops);
}

TEST_F(ImagesTest, AResultForAnIdReleasedMeanwhileDoesNotComeBack) {
    toolkit().render_bitmap(60, 61, {DrawOp::fill(zox_spec::Shape::rect(0, 0, 4, 4), C{1, 0, 0, 1})}, 4, 4,
                            1);
    toolkit().release_image(61); // before the result can land
    auto e = wait_for<Event::BitmapRendered>();
    ASSERT_TRUE(e);
    // The request is still answered, with an error, so that a caller waiting for it is not left
    // hanging.
    EXPECT_FALSE(e->result);
    EXPECT_EQ(e->result.error().message(), "rendering failed: the image was released");
    EXPECT_FALSE(toolkit().image_info(61));
    // Dropping the result must also settle its entry in the book, or the pending renders would
    // pile up.
    EXPECT_EQ(images::render_book().pending(), 0u);
}

TEST_F(ImagesTest, ALateResultNeverCoversANewerBitmap) {
    // A render, then a decode under the same id before the render lands: the decode stays.
    toolkit().render_bitmap(70, 71, {DrawOp::fill(zox_spec::Shape::rect(0, 0, 4, 4), C{1, 0, 0, 1})}, 4, 4,
                            1);
    // The render cannot land before the main loop turns, so this decode is the newer owner of id
    // 71 even though its request came second.
    toolkit().decode_image(72, 71, png_of(C{0, 0, 1, 1}));
    auto rendered = wait_for<Event::BitmapRendered>();
    ASSERT_TRUE(rendered);
    EXPECT_FALSE(rendered->result);
    EXPECT_TRUE(near(pixel_of(71, 1, 1), pg::testing::kBlue));
    // Two renders landing out of order: the newer one stays.
    images::RenderBook book;
    // Each render gets its own number, and only the latest one for an id may land as Fresh. The
    // late one is told Replaced, yet it still counts as finished, which brings pending() back to
    // 0.
    std::uint64_t older = book.begin_render(5), newer = book.begin_render(5);
    EXPECT_EQ(book.land(5, newer), images::RenderBook::Landing::Fresh);
    EXPECT_EQ(book.land(5, older), images::RenderBook::Landing::Replaced);
    EXPECT_EQ(book.pending(), 0u);
}

TEST_F(ImagesTest, APanickingJobLeavesThePaintingThreadsTablesEmpty) {
    toolkit().decode_image(1, 80, png_of(C{0, 0, 1, 1}));
    take<Event::ImageDecoded>();
    DrawOp::Image im;
    im.bitmap = 80;
    im.dest = {0, 0, 4, 4};
    DrawOp::Text t;
    t.text = "x";
    t.size = 12;
    // Collected here because the bitmap is looked up on the main thread. The job carries it over
    // to the painter.
    images::PaintJob job = images::collect(std::vector<DrawOp>{im, t}, 4, 4, 1);
    // The start values are wrong on purpose: a painter that never reaches its checks fails the
    // expectations below.
    std::size_t during = 0, after = 99;
    bool fonts_after = true, threw = false;
    std::thread painter([&] {
        try {
            // The callback takes the place of the real painting. It runs while the job's bitmaps
            // are installed for the thread, so it counts the one image before it panics.
            images::paint_job(job, [&](cairo_t *, auto, double, double) {
                during = images::bitmap_count();
                zox_process::panic("painting failed");
            });
        } catch (...) {
            // The panic unwinds as an exception. It has to be caught on this thread, because one
            // that leaves a thread's function ends the whole program.
            threw = true;
        }
        after = images::bitmap_count();
        fonts_after = draw::fonts_installed();
        // A later job on the thread finds no stale bitmap.
        images::PaintJob plain = images::collect(std::vector<DrawOp>{}, 4, 4, 1);
        // Adds to the earlier count, so the 0 expected below holds only if the table was empty
        // after the panic and again during this job.
        images::paint_job(plain, [&](cairo_t *, auto, double, double) { after += images::bitmap_count(); });
    });
    // The painter writes to locals of this test, so they may be read only after the join.
    painter.join();
    EXPECT_TRUE(threw);
    EXPECT_EQ(during, 1u);
    EXPECT_EQ(after, 0u);
    EXPECT_FALSE(fonts_after);
}

TEST_F(ImagesTest, ARefusedSurfaceReportsItsSize) {
    // Cairo image surfaces allow at most 32767 pixels on a side. The job has no ops, so the error
    // can come only from creating the surface.
    images::PaintJob job = images::collect(std::vector<DrawOp>{}, 40000, 40000, 1);
    auto r = images::paint_job(job);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "CGBitmapContextCreate refused 40000x40000");
}

} // namespace
} // namespace zox_toolkit_appkit::testing
