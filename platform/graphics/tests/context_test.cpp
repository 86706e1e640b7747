/*
 * Draws through Context onto small canvases and samples a few pixels whose values can be worked
 * out by hand. The cases cover blending, transforms, arcs, strokes, shadows, images and layers.
 * Several also check that refused input leaves the context usable, which matters because a cairo
 * context that enters an error state stays in it and ignores later drawing. Sample points are
 * mostly kept away from edges, where antialiasing would blur the expected value.
 */
#include "platform/graphics/context.h"
#include "platform/graphics/tests/pixels.h"

#include <cairo.h>

#include <cmath>

namespace platform::graphics {
namespace {
using testing::Canvas;
using testing::near;

StrokeParams width(double w) {
    StrokeParams s;
    s.width = w;
    return s;
}

// Starts a new path first, so nothing left from an earlier call is filled along with the
// rectangle.
void fill_rect(Context &c, Rect r, Color color) {
    c.begin_path();
    c.add_rect(r);
    c.set_color(color);
    c.fill(false);
}

TEST(ContextBlend, EachModeCompositesAsItsCairoOperator) {
    // Base: opaque (0.4, 0.6, 0.8); source: opaque (0.8, 0.4, 0.2), then sampled.
    struct Case {
        BlendMode mode;
        Rgba8 want;
    } cases[] = {
        {BlendMode::Normal, {204, 102, 51, 255}},   {BlendMode::Multiply, {82, 61, 41, 255}},
        {BlendMode::Screen, {224, 194, 214, 255}},  {BlendMode::Darken, {102, 102, 51, 255}},
        {BlendMode::Lighten, {204, 153, 204, 255}}, {BlendMode::PlusLighter, {255, 255, 255, 255}},
        {BlendMode::DestinationOut, {0, 0, 0, 0}},
    };
    for (const Case &k : cases) {
        // Each mode gets a fresh canvas, and the base is filled before set_blend so that it is
        // laid down in the default mode.
        Canvas cv(4, 4);
        Context c(cv.cr);
        fill_rect(c, {0, 0, 4, 4}, {0.4, 0.6, 0.8, 1});
        c.set_blend(k.mode);
        EXPECT_EQ(c.blend(), k.mode);
        fill_rect(c, {0, 0, 4, 4}, {0.8, 0.4, 0.2, 1});
        EXPECT_TRUE(near(cv.at(1, 1), k.want)) << int(k.mode);
    }
    // Overlay: base below one half multiplies, above screens.
    Canvas cv(4, 4);
    Context c(cv.cr);
    fill_rect(c, {0, 0, 4, 4}, {0.25, 0.75, 0.5, 1});
    c.set_blend(BlendMode::Overlay);
    fill_rect(c, {0, 0, 4, 4}, {0.5, 0.5, 0.5, 1});
    // With a half-grey source, 0.25 becomes 2 × 0.25 × 0.5 = 0.25 and 0.75 becomes 1 − 2 × 0.25 ×
    // 0.5 = 0.75, so the base comes out unchanged.
    EXPECT_TRUE(near(cv.at(1, 1), {64, 191, 128, 255}));
}

TEST(ContextTransform, SingularOrNonFiniteTransformsAreRefusedAndTheContextDrawsOn) {
    Canvas cv(10, 10);
    Context c(cv.cr);
    EXPECT_FALSE(c.concat({0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(c.concat({1, 0, 0, NAN, 0, 0}));
    EXPECT_FALSE(c.concat({1, 0, 0, 1, INFINITY, 0}));
    // A product that underflows to singular is refused too.
    c.save();
    // The determinant here is about 1e-320, tiny but still not zero in a double. Applying the same
    // scale again gives a determinant near 1e-640, which rounds to zero, so only the second call
    // is refused.
    EXPECT_TRUE(c.concat({1e-160, 0, 0, 1e-160, 0, 0}));
    EXPECT_FALSE(c.concat({1e-160, 0, 0, 1e-160, 0, 0}));
    // Drops the tiny scale that was accepted, without which the fill below would cover nothing
    // visible.
    c.restore();
    EXPECT_TRUE(c.ok());
    fill_rect(c, {0, 0, 10, 10}, {0, 1, 0, 1});
    EXPECT_TRUE(near(cv.at(5, 5), testing::kGreen));
}

TEST(ContextArc, PositiveSweepTurnsTowardsPositiveY) {
    // A quarter arc from 0 to 90 degrees, stroked thick: it passes below the centre.
    Canvas cv(40, 40);
    Context c(cv.cr);
    c.begin_path();
    c.add_arc(20, 20, 15, 0, M_PI / 2, false);
    c.set_color({1, 0, 0, 1});
    c.stroke(width(4));
    // At 90 degrees the arc is at (20, 20 + 15). Turning the other way would take it through (20,
    // 5) instead.
    EXPECT_TRUE(near(cv.at(20, 35), testing::kRed));
    EXPECT_TRUE(near(cv.at(20, 5), testing::kClear));
}

TEST(ContextStroke, InvalidDashesDrawSolidWithoutStoppingTheContext) {
    // cairo rejects a negative dash length and a pattern of zeros alike, and either would put the
    // context in an error state if passed on.
    for (std::vector<double> dash : {std::vector<double>{-1, 2}, std::vector<double>{0, 0}}) {
        Canvas cv(20, 20);
        Context c(cv.cr);
        c.begin_path();
        c.move_to(0, 10);
        c.line_to(20, 10);
        c.set_color({0, 0, 1, 1});
        StrokeParams s = width(4);
        s.dash = dash;
        c.stroke(s);
        EXPECT_TRUE(c.ok());
        EXPECT_TRUE(near(cv.at(10, 10), testing::kBlue));
    }
}

TEST(ContextStroke, StrokeWithPaintsOnlyUnderTheStroke) {
    Canvas cv(40, 40);
    Context c(cv.cr);
    c.begin_path();
    c.move_to(0, 20);
    c.line_to(40, 20);
    c.stroke_with(width(6), [](Context &g) {
        g.paint_linear({{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}}, 0, 0, 40, 0);
    });
    // The centre of pixel 1 is 1.5 of 40 along the gradient, so red is about 255 × 0.9625 = 245,
    // within the 8 allowed around 249. The stroke covers y 17 to 23, which leaves rows 10 and 30
    // empty.
    EXPECT_TRUE(near(cv.at(1, 20), {249, 0, 6, 255}, 8));
    EXPECT_TRUE(near(cv.at(38, 20), {6, 0, 249, 255}, 8));
    EXPECT_TRUE(near(cv.at(20, 10), testing::kClear));
    EXPECT_TRUE(near(cv.at(20, 30), testing::kClear));
}

TEST(ContextShadow, ShadowFallsAtTheOffsetBelowAndRightAndIsBlurred) {
    Canvas cv(60, 60);
    Context c(cv.cr);
    c.with_shadow({{0, 0, 0, 1}, 0, 10, 10}, [](Context &g) {
        fill_rect(g, {10, 10, 20, 20}, {1, 0, 0, 1});
    });
    // The square covers 10 to 30 and its shadow 20 to 40 on both axes. (20, 20) lies in both and
    // must show red, so the shadow is beneath.
    EXPECT_TRUE(near(cv.at(20, 20), testing::kRed));
    EXPECT_TRUE(near(cv.at(35, 35), testing::kBlack)); // the shadow, unblurred
    EXPECT_TRUE(near(cv.at(5, 5), testing::kClear));   // never up and left
    EXPECT_TRUE(near(cv.at(45, 45), testing::kClear));

    Canvas blurred(60, 60);
    Context b(blurred.cr);
    b.with_shadow({{0, 0, 0, 1}, 8, 10, 10}, [](Context &g) {
        fill_rect(g, {10, 10, 20, 20}, {1, 0, 0, 1});
    });
    // At the shadow's edge the coverage is about half.
    Rgba8 edge = blurred.at(40, 30);
    EXPECT_GT(edge.a, 90);
    EXPECT_LT(edge.a, 170);
    EXPECT_GT(blurred.at(34, 34).a, 190);
    EXPECT_LT(blurred.at(34, 34).a, 250);
}

TEST(ContextShadow, ShadowUnderAScaleUsesDeviceOffsets) {
    // The caller scales the offset; a scaled context must not scale it again.
    Canvas cv(60, 60);
    Context c(cv.cr);
    c.scale(2, 2);
    c.with_shadow({{0, 0, 1, 1}, 0, 4, 0}, [](Context &g) { fill_rect(g, {5, 5, 10, 10}, {1, 0, 0, 1}); });
    // In device pixels the square covers 10 to 30 and the shadow 14 to 34. Were the offset scaled
    // too, the shadow would reach 38 and x = 36 would be blue.
    EXPECT_TRUE(near(cv.at(32, 20), testing::kBlue));
    EXPECT_TRUE(near(cv.at(36, 20), testing::kClear));
}

TEST(ContextShadow, AHugeClipStillShadowsASmallOp) {
    // The coverage follows the op's own bounds, not the 20000-pixel clip.
    cairo_rectangle_t extents{0, 0, 20000, 20000};
    cairo_surface_t *big = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t *cr = cairo_create(big);
    Context c(cr);
    c.with_shadow({{0, 0, 1, 1}, 4, 10, 10}, [](Context &g) {
        fill_rect(g, {10, 10, 20, 20}, {1, 0, 0, 1});
    });
    cairo_destroy(cr);
    testing::Canvas cv(60, 60);
    // Replays the recording onto a small canvas, since a recording surface has no pixels to
    // sample.
    cairo_set_source_surface(cv.cr, big, 0, 0);
    cairo_paint(cv.cr);
    cairo_surface_destroy(big);
    EXPECT_TRUE(near(cv.at(20, 20), testing::kRed));
    EXPECT_GT(cv.at(36, 36).a, 150);
    EXPECT_GT(cv.at(36, 36).b, 200);
}

TEST(ContextImage, SourceRectangleSamplesThatPartOfTheBitmap) {
    cairo_surface_t *s = new_surface(2, 1);
    cairo_t *cr = cairo_create(s);
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_fill(cr);
    cairo_rectangle(cr, 1, 0, 1, 1);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    BitmapRef bmp = Bitmap::adopt(s, 1, false);
    Canvas cv(20, 20);
    Context c(cv.cr);
    // Only the blue right pixel is the source, stretched over the whole canvas; no red from its
    // neighbour may bleed in.
    c.draw_image(*bmp, {1, 0, 1, 1}, {0, 0, 20, 20}, 1);
    EXPECT_TRUE(near(cv.at(10, 10), testing::kBlue));
    c.draw_image(*bmp, {0, 0, 2, 1}, {0, 0, 20, 10}, 0.5);
    // Half-opaque red over the blue from the first draw: 0.5 × 255 gives 128 in each of the two
    // channels.
    EXPECT_TRUE(near(cv.at(1, 5), {128, 0, 128, 255}, 3));
}

TEST(ContextLayer, LayerCompositesAsOne) {
    Canvas cv(10, 10);
    Context c(cv.cr);
    c.begin_layer();
    fill_rect(c, {0, 0, 10, 10}, {1, 0, 0, 1});
    c.set_blend(BlendMode::DestinationOut);
    fill_rect(c, {0, 0, 5, 10}, {0, 0, 0, 1});
    c.end_layer();
    EXPECT_TRUE(near(cv.at(2, 5), testing::kClear));
    EXPECT_TRUE(near(cv.at(7, 5), testing::kRed));
    // The mode set inside the layer must end with it. If DestinationOut also applied when the
    // layer is composited, the red half would never reach the canvas.
    EXPECT_EQ(c.blend(), BlendMode::Normal);
}

} // namespace
} // namespace platform::graphics
