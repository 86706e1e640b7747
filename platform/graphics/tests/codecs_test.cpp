/*
 * Feeds small cairo surfaces through the encoders, decodes the bytes again and compares pixels and
 * image info with what was drawn. Lossless formats must match exactly, while JPEG, the
 * many-coloured GIF and scaling get a tolerance. Other cases build input by hand, such as a
 * truncated PNG, an oversized PNG, an SVG and a JPEG with a spliced Exif segment, to pin down what
 * decode refuses and what it reports. The surfaces are raw cairo references, so a test that keeps
 * one destroys it itself.
 */
#include "platform/graphics/codecs.h"
#include "platform/graphics/tests/pixels.h"

#include <cairo.h>
#include <png.h>

#include <cmath>
#include <cstring>

namespace platform::graphics {
namespace {
using testing::near;

// 8 × 4: a red, green, blue and white column pair; the bottom row half transparent when asked.
cairo_surface_t *sample(bool alpha) {
    // The caller owns the returned surface. Column i covers x = 2i and 2i + 1, so x = 0 is red and
    // x = 7 is white.
    cairo_surface_t *s = new_surface(8, 4);
    cairo_t *cr = cairo_create(s);
    const double colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, i * 2, 0, 2, 4);
        cairo_set_source_rgb(cr, colours[i][0], colours[i][1], colours[i][2]);
        cairo_fill(cr);
    }
    if (alpha) {
        // SOURCE replaces what is there. Under the default OVER operator a source with zero alpha
        // would leave the row as it was.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cr, 0, 3, 8, 1);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return s;
}

void expect_same_pixels(cairo_surface_t *want, const Bitmap &got, int tolerance) {
    // The sizes are asserted first so that a mismatch ends the helper before the loop samples a
    // point outside the wanted surface. An ASSERT returns from this helper only, not from the
    // calling test.
    ASSERT_EQ(got.width(), cairo_image_surface_get_width(want));
    ASSERT_EQ(got.height(), cairo_image_surface_get_height(want));
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            EXPECT_TRUE(near(got.pixel(x, y), surface_pixel(want, x, y), tolerance)) << x << "," << y;
}

TEST(Codecs, RoundTripsKeepThePixels) {
    struct Case {
        const char *name;
        // The cases share this signature, which leaves out encode_jpeg because it also takes a
        // quality.
        std::optional<std::vector<std::uint8_t>> (*encode)(cairo_surface_t *);
        bool alpha;
        zox_spec::ImageFormat format;
        int tolerance;
    } cases[] = {
        {"png", encode_png, true, zox_spec::ImageFormat::Png, 0},
        {"tiff", encode_tiff, true, zox_spec::ImageFormat::Tiff, 0},
        {"bmp", encode_bmp, false, zox_spec::ImageFormat::Bmp, 0},
        {"gif", encode_gif, true, zox_spec::ImageFormat::Gif, 0}, // few colours: an exact palette
    };
    for (const Case &c : cases) {
        cairo_surface_t *s = sample(c.alpha);
        auto bytes = c.encode(s);
        ASSERT_TRUE(bytes) << c.name;
        auto back = decode(*bytes);
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ((*back)->info().format, c.format) << c.name;
        EXPECT_EQ((*back)->info().scale, 1.0);
        // The helper's messages carry only coordinates, so the trace adds which codec failed.
        SCOPED_TRACE(c.name);
        expect_same_pixels(s, **back, c.tolerance);
        cairo_surface_destroy(s);
    }
}

// Checks three regions after palette reduction: the flat green band in rows 0 to 7, the gradient
// lower down, and the cleared rows 60 to 63.
TEST(Codecs, GifQuantisesManyColoursAndKeepsTransparency) {
    cairo_surface_t *s = new_surface(64, 64);
    cairo_t *cr = cairo_create(s);
    cairo_pattern_t *p = cairo_pattern_create_linear(0, 0, 64, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0, 0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0, 0, 1);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_rectangle(cr, 0, 0, 64, 8);
    cairo_fill(cr);
    // The 64 values of i and 8 values of j give 512 distinct colours in rows 8 to 15, twice what
    // one GIF palette can hold, so the encoder has to approximate.
    for (int i = 0; i < 64; ++i) { // more than 256 colours
        cairo_set_source_rgb(cr, i / 63.0, 1 - i / 63.0, 0.5);
        for (int j = 0; j < 8; ++j) {
            cairo_rectangle(cr, i, 8 + j, 1, 1);
            cairo_set_source_rgb(cr, i / 63.0, j / 7.0, 0.5);
            cairo_fill(cr);
        }
    }
    // CLEAR ignores the source and leaves zero alpha. The last check wants exactly 0 there,
    // because GIF transparency is on or off.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 0, 60, 64, 4);
    cairo_fill(cr);
    cairo_destroy(cr);
    auto gif = encode_gif(s);
    ASSERT_TRUE(gif);
    EXPECT_EQ(std::string(gif->begin(), gif->begin() + 6), "GIF89a");
    auto back = decode(*gif);
    ASSERT_TRUE(back);
    EXPECT_TRUE(near((*back)->pixel(32, 4), testing::kGreen, 8));
    EXPECT_TRUE(near((*back)->pixel(32, 40), surface_pixel(s, 32, 40), 12));
    EXPECT_EQ((*back)->pixel(10, 62).a, 0);
    cairo_surface_destroy(s);
}

TEST(Codecs, JpegKeepsColoursWithinToleranceAndQualityChangesSize) {
    cairo_surface_t *s = new_surface(64, 64);
    cairo_t *cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto high = encode_jpeg(s, 0.95);
    auto low = encode_jpeg(s, 0.05);
    auto plain = encode_jpeg(s, std::nullopt);
    // Both an absent quality and NaN must still produce an image.
    auto odd = encode_jpeg(s, NAN);
    ASSERT_TRUE(high && low && plain && odd);
    EXPECT_LT(low->size(), high->size());
    auto back = decode(*high);
    ASSERT_TRUE(back);
    EXPECT_FALSE((*back)->info().has_alpha);
    // The painted colour times 255: 0.2 gives 51, 0.4 gives 102 and 0.8 gives 204. JPEG is lossy,
    // so each channel may be off by 6.
    EXPECT_TRUE(near((*back)->pixel(32, 32), {51, 102, 204, 255}, 6));
    EXPECT_EQ((*back)->info().format, zox_spec::ImageFormat::Jpeg);
    cairo_surface_destroy(s);
}

TEST(Codecs, BytesNoLoaderTakesAreNotDecoded) {
    std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(decode(junk));
    EXPECT_FALSE(decode({}));
    // A PNG cut after its header.
    cairo_surface_t *s = sample(false);
    auto png = encode_png(s);
    cairo_surface_destroy(s);
    // The PNG signature (8 bytes) and the IHDR chunk (25) end at byte 33, so 40 bytes keep a valid
    // header with no complete chunk after it. Recognising the format must not be enough.
    png->resize(40);
    EXPECT_FALSE(decode(*png));
}

// A real one-bit grey PNG of that size: cheap to write, large once decoded.
std::vector<std::uint8_t> blank_png(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands its output over in pieces; the vector's address travels as the io pointer and
    // each piece is appended.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, png_size_t n) {
            auto *o = static_cast<std::vector<std::uint8_t> *>(png_get_io_ptr(p));
            o->insert(o->end(), d, d + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One bit a pixel, rounded up to whole bytes: a width of 8193 needs 8200 / 8 = 1025 bytes.
    // Without interlacing a single pass is enough, so the same zero row serves for each line.
    std::vector<png_byte> row((w + 7) / 8, 0);
    for (std::uint32_t y = 0; y < h; ++y)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(Codecs, ImagesBeyondTheLimitsAreRefusedFromTheirHeader) {
    // 16384 × 4096 is 67,108,864 pixels and passes, so 8193 × 8193 is refused for its area
    // although both sides are well under 16384. 16385 × 1 is refused for its side alone.
    EXPECT_TRUE(size_allowed(16384, 4096));
    EXPECT_FALSE(size_allowed(16385, 1));
    EXPECT_FALSE(size_allowed(8193, 8193));
    EXPECT_TRUE(decode(blank_png(16384, 1)));
    EXPECT_FALSE(decode(blank_png(20000, 1)));   // a side too long
    EXPECT_FALSE(decode(blank_png(8193, 8193))); // too many pixels (67,125,249)
}

TEST(Codecs, VectorImagesRenderAtTheAskedSize) {
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
                      "<rect x='0' y='0' width='12' height='24' fill='#ff0000'/></svg>";
    std::vector<std::uint8_t> bytes(svg.begin(), svg.end());
    // Doubling the 24-unit view box puts the red half at x 0 to 24. The samples at y = 40 lie
    // beyond the native height, so an image drawn unscaled in the corner would fail.
    auto b = decode(bytes, std::pair{48, 48});
    ASSERT_TRUE(b);
    EXPECT_EQ((*b)->width(), 48);
    EXPECT_TRUE(near((*b)->pixel(10, 40), testing::kRed));
    EXPECT_TRUE(near((*b)->pixel(40, 40), testing::kClear));
    EXPECT_FALSE(decode(bytes, std::pair{20000, 20000}));
}

TEST(Codecs, ExifNumbersReadAsDecimalText) {
    cairo_surface_t *s = new_surface(8, 8);
    auto jpeg = encode_jpeg(s, 0.9);
    cairo_surface_destroy(s);
    ASSERT_TRUE(jpeg);
    // APP1 "Exif": a big-endian TIFF header and one IFD holding Orientation = 6.
    const std::uint8_t tiff[] = {'M', 'M', 0, 0x2a, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3,
                                 0,   0,   0, 1,    0, 6, 0, 0, 0, 0, 0,    0,    0, 0};
    std::vector<std::uint8_t> app1 = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), std::begin(tiff), std::end(tiff));
    // A JPEG segment length counts its own two bytes but not the marker: 38 bytes in all give 36,
    // stored high byte first.
    std::size_t len = app1.size() - 2;
    app1[2] = std::uint8_t(len >> 8);
    app1[3] = std::uint8_t(len);
    // The segment goes directly after the two-byte start-of-image marker, ahead of the segments
    // the encoder wrote.
    jpeg->insert(jpeg->begin() + 2, app1.begin(), app1.end());
    auto entries = read_exif(*jpeg);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"Orientation", "6"}));
    auto b = decode(*jpeg);
    ASSERT_TRUE(b);
    // Decoding must report the same entries as reading the Exif data directly.
    EXPECT_EQ((*b)->meta().exif, entries);
}

TEST(Codecs, ScaledRedrawsAtTheNewSize) {
    cairo_surface_t *s = sample(false);
    BitmapRef b = Bitmap::adopt(s, 1, false);
    // Halving turns each two-pixel column into one pixel, so x = 0 stays red and x = 3 stays
    // white.
    auto half = scaled(*b, 4, 2);
    ASSERT_TRUE(half);
    EXPECT_EQ((*half)->width(), 4);
    EXPECT_EQ((*half)->height(), 2);
    EXPECT_TRUE(near((*half)->pixel(0, 0), testing::kRed, 3));
    EXPECT_TRUE(near((*half)->pixel(3, 1), testing::kWhite, 3));
    // A zero size is raised to one pixel instead of failing.
    auto tiny = scaled(*b, 0, 0);
    ASSERT_TRUE(tiny);
    EXPECT_EQ((*tiny)->width(), 1);
}

} // namespace
} // namespace platform::graphics
