/*
 * Checks bitmaps and the blur by drawing small surfaces with Cairo and reading pixels back. The
 * bitmap tests cover size, scale, format, shared pixels and refused sizes; the blur test compares
 * box widths and total coverage with what a Gaussian should give.
 */
#include "platform/graphics/bitmap.h"
#include "platform/graphics/blur.h"
#include "platform/graphics/tests/pixels.h"

#include <cairo.h>

namespace platform::graphics {
namespace {

TEST(Bitmap, InfoAndUnpremultipliedPixels) {
    cairo_surface_t *s = new_surface(3, 2);
    cairo_t *cr = cairo_create(s);
    cairo_set_source_rgba(cr, 1, 0.5, 0, 0.5);
    cairo_paint(cr);
    cairo_destroy(cr);
    BitmapRef b = Bitmap::adopt(s, 2.0, true, zox_spec::ImageFormat::Png);
    EXPECT_EQ(b->info().pixels.width, 3u);
    EXPECT_EQ(b->info().pixels.height, 2u);
    EXPECT_EQ(b->info().scale, 2.0);
    EXPECT_EQ(b->info().format, zox_spec::ImageFormat::Png);
    // Cairo stores this colour premultiplied, about (128, 64, 0, 128); pixel() divides the alpha
    // out again. The next two reads lie just outside the bitmap and give clear.
    EXPECT_TRUE(testing::near(b->pixel(2, 1), {255, 128, 0, 128}));
    EXPECT_EQ(b->pixel(3, 0), testing::kClear);
    EXPECT_EQ(b->pixel(-1, 0), testing::kClear);
}

TEST(Bitmap, ASharedBitmapIsAnotherSurfaceOverTheSamePixels) {
    cairo_surface_t *s = new_surface(2, 2);
    cairo_t *cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    BitmapRef original = Bitmap::adopt(s, 2.0, false);
    BitmapRef shared = Bitmap::share(original);
    cairo_surface_t *first = original->surface();
    original.reset(); // the pixels stay while the share lives
    EXPECT_NE(shared->surface(), first);
    EXPECT_EQ(shared->info().scale, 2.0);
    EXPECT_TRUE(testing::near(shared->pixel(1, 1), testing::kBlue));
}

TEST(Bitmap, RefusedSizesGiveNoSurface) {
    EXPECT_EQ(new_surface(0, 10), nullptr);
    EXPECT_EQ(new_surface(40000, 40000), nullptr);
}

TEST(Blur, BoxSizesMatchTheGaussianVarianceAndBlurKeepsTheMass) {
    for (double sigma : {1.0, 3.0, 7.5}) {
        int sizes[3];
        box_sizes(sigma, sizes);
        double variance = 0;
        for (int w : sizes) {
            EXPECT_EQ(w % 2, 1);
            // A box of odd width w has variance (w * w - 1) / 12, and successive blurs add theirs.
            // For sigma 3, widths 5, 5 and 7 would give 2 + 2 + 4 = 8, within the 2.75 allowed
            // around 9.
            variance += (double(w) * w - 1) / 12;
        }
        EXPECT_NEAR(variance, sigma * sigma, sigma * sigma * 0.25 + 0.5) << sigma;
    }
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_A8, 41, 41);
    cairo_t *cr = cairo_create(s);
    // The square leaves 15 empty pixels on every side, room for the blur to spread without losing
    // coverage at the edges.
    cairo_rectangle(cr, 15, 15, 11, 11);
    cairo_fill(cr);
    cairo_destroy(cr);
    blur_a8(s, 3);
    cairo_surface_flush(s);
    const unsigned char *d = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    long mass = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            mass += d[y * stride + x];
    // 121 full pixels before the blur; 3 percent is left for rounding.
    EXPECT_NEAR(double(mass), 121.0 * 255, 121.0 * 255 * 0.03);
    EXPECT_LT(d[20 * stride + 20], 255);
    // Column 12 is three pixels left of the square, so only the blur can have put coverage there.
    EXPECT_GT(d[20 * stride + 12], 0);
    cairo_surface_destroy(s);
}

} // namespace
} // namespace platform::graphics
