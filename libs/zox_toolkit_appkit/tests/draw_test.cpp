// The painter on Cairo image surfaces: small lists, pixels sampled at chosen points.
#include "zox_toolkit_appkit/draw/fonts.h"
#include "zox_toolkit_appkit/draw/paint.h"
#include "zox_toolkit_appkit/images/bitmaps.h"

#include "platform/graphics/tests/pixels.h"

#include <cairo.h>

#include <cmath>

namespace zox_toolkit_appkit::draw {
namespace {

namespace pg = platform::graphics;
using pg::Rgba8;
using pg::testing::near;
using zox_spec::DrawOp;
using zox_spec::Shape;
using C = zox_geometry::Color;

constexpr C kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1};

void paint_list(cairo_t *cr, const std::vector<DrawOp> &ops, double height, double scale) {
    paint_flipped(cr, ops, height, scale);
}

struct Painted : pg::testing::Canvas {
    Painted(int w, int h, const std::vector<DrawOp> &ops, double scale = 1) : Canvas(w, h) {
        paint_flipped(cr, ops, h, scale);
    }
};

DrawOp fill(double x, double y, double w, double h, zox_spec::Paint paint) {
    return DrawOp::fill(Shape::rect(x, y, w, h), std::move(paint));
}

DrawOp text_op(std::string s, double x, double y, zox_spec::TextAnchor anchor, double size = 30) {
    DrawOp::Text t;
    t.text = std::move(s);
    t.font.family = "DejaVu Sans";
    t.font.weight = zox_spec::FontWeight::Bold;
    t.position = {x, y};
    t.size = size;
    t.color = kBlack;
    t.anchor = anchor;
    return t;
}

TEST(Paint, BlendModesFollowTheTable) {
    EXPECT_EQ(blend_mode(0), pg::BlendMode::Normal);
    EXPECT_EQ(blend_mode(1), pg::BlendMode::Multiply);
    EXPECT_EQ(blend_mode(2), pg::BlendMode::Screen);
    EXPECT_EQ(blend_mode(3), pg::BlendMode::Overlay);
    EXPECT_EQ(blend_mode(4), pg::BlendMode::Darken);
    EXPECT_EQ(blend_mode(5), pg::BlendMode::Lighten);
    EXPECT_EQ(blend_mode(6), pg::BlendMode::PlusLighter);
    EXPECT_EQ(blend_mode(7), pg::BlendMode::DestinationOut);
    EXPECT_EQ(blend_mode(8), pg::BlendMode::Normal);
    EXPECT_EQ(corner_mask(0b0101), 0b1001);
    EXPECT_EQ(corner_mask(0b1010), 0b0110);
    EXPECT_EQ(corner_mask(0b1111), 0b1111);
}

TEST(Paint, ANonNormalBlendWrapsTheWholeListInOneLayer) {
    // What lay on the surface before the list is never erased by it: the list
    // is composited as one layer.
    pg::testing::Canvas cv(20, 10);
    cairo_set_source_rgb(cv.cr, 0, 1, 0);
    cairo_paint(cv.cr);
    paint_list(cv.cr, {fill(0, 0, 10, 10, kRed), DrawOp(DrawOp::Blend{7}), fill(0, 0, 20, 10, kBlack)}, 10,
               1);
    EXPECT_TRUE(near(cv.at(5, 5), pg::testing::kGreen));  // the list's red erased within the layer
    EXPECT_TRUE(near(cv.at(15, 5), pg::testing::kGreen)); // the green below kept
    // Multiply inside the list multiplies the list's own drawing.
    Painted m(
        10, 10,
        {fill(0, 0, 10, 10, C{1, 0.5, 1, 1}), DrawOp(DrawOp::Blend{1}), fill(0, 0, 10, 10, C{0.5, 1, 0, 1})});
    EXPECT_TRUE(near(m.at(5, 5), {128, 128, 0, 255}));
}

TEST(Paint, SavesAndRestoresStayWithinTheList) {
    // A Restore before any Save does nothing; open saves are closed at the end.
    pg::testing::Canvas cv(40, 20);
    paint_list(cv.cr,
               {DrawOp::restore(), DrawOp::save(), DrawOp::save(), DrawOp::save(),
                DrawOp::transform({1, 0, 0, 1, 20, 0}), DrawOp::clip(Shape::rect(0, 0, 5, 5)),
                DrawOp(DrawOp::Blend{2})},
               20, 1);
    cairo_matrix_t m;
    cairo_get_matrix(cv.cr, &m);
    EXPECT_EQ(m.x0, 0);
    EXPECT_EQ(cairo_get_operator(cv.cr), CAIRO_OPERATOR_OVER);
    paint_list(cv.cr, {fill(0, 0, 10, 10, kRed)}, 20, 1);
    EXPECT_TRUE(near(cv.at(8, 8), pg::testing::kRed)); // neither moved nor clipped
    EXPECT_TRUE(near(cv.at(28, 8), pg::testing::kClear));
}

TEST(Paint, EmptyShapesDrawNothingAndLeaveTheClip) {
    Shape one_point = Shape::Polygon{{{5, 5}}};
    Shape no_segments = zox_spec::Path{};
    for (const Shape &s : {one_point, no_segments}) {
        Painted p(20, 20, {DrawOp::fill(s, kRed), DrawOp::clip(s), fill(0, 0, 20, 20, kBlue)});
        EXPECT_TRUE(near(p.at(10, 10), pg::testing::kBlue));
        EXPECT_TRUE(near(p.at(1, 1), pg::testing::kBlue));
    }
}

TEST(Paint, ShapesDrawWhereTheyAre) {
    zox_spec::Path tri;
    tri.segments = {zox_spec::PathSeg::move_to(0, 0), zox_spec::PathSeg::line_to(20, 0),
                    zox_spec::PathSeg::quad_to(20, 20, 0, 20), zox_spec::PathSeg::close()};
    Painted p(60, 60,
              {DrawOp::fill(Shape::RoundedRect{10, {0, 30, 30, 30}}, kRed), DrawOp::fill(tri, kBlue),
               DrawOp::fill(Shape::Ellipse{{30, 0, 30, 30}}, kGreen)});
    EXPECT_TRUE(near(p.at(15, 45), pg::testing::kRed));
    EXPECT_TRUE(near(p.at(1, 31), pg::testing::kClear)); // the rounded corner
    EXPECT_TRUE(near(p.at(5, 5), pg::testing::kBlue));
    EXPECT_TRUE(near(p.at(45, 15), pg::testing::kGreen));
    EXPECT_TRUE(near(p.at(31, 1), pg::testing::kClear));
}

TEST(Paint, AnArcOfPlusNinetyFromZeroEndsBelowTheCentre) {
    Painted p(40, 40,
              {DrawOp::stroke(Shape::Arc{0, 90, {5, 5, 30, 30}}, zox_spec::StrokeStyle::plain(4), kRed)});
    EXPECT_TRUE(near(p.at(20, 35), pg::testing::kRed));  // the end, below the centre
    EXPECT_TRUE(near(p.at(35, 20), pg::testing::kRed));  // the start, right of it
    EXPECT_TRUE(near(p.at(20, 5), pg::testing::kClear)); // never above
    EXPECT_TRUE(near(p.at(5, 20), pg::testing::kClear));
}

TEST(Paint, ShadowsFallDownAndRightScaledByTheShadowScale) {
    std::vector<DrawOp> ops = {DrawOp::shadow(zox_spec::Ink(kBlue), 0, 5, 5), fill(5, 5, 10, 10, kRed)};
    Painted p(40, 40, ops);
    EXPECT_TRUE(near(p.at(10, 10), pg::testing::kRed));
    EXPECT_TRUE(near(p.at(17, 17), pg::testing::kBlue));
    EXPECT_TRUE(near(p.at(3, 3), pg::testing::kClear));
    Painted twice(80, 80, ops, 2); // offsets in device pixels: 10
    EXPECT_TRUE(near(twice.at(35, 35), pg::testing::kBlue));
    EXPECT_TRUE(near(twice.at(41, 41), pg::testing::kClear));
    // A fully transparent ink clears the shadow, as an absent one does.
    Painted cleared(40, 40,
                    {DrawOp::shadow(zox_spec::Ink(kBlue), 0, 5, 5),
                     DrawOp::shadow(zox_spec::Ink(C{0, 0, 0, 0}), 0, 5, 5), fill(5, 5, 10, 10, kRed)});
    EXPECT_TRUE(near(cleared.at(17, 17), pg::testing::kClear));
    Painted gone(
        40, 40,
        {DrawOp::shadow(zox_spec::Ink(kBlue), 0, 5, 5), DrawOp::clear_shadow(), fill(5, 5, 10, 10, kRed)});
    EXPECT_TRUE(near(gone.at(17, 17), pg::testing::kClear));
    // A Restore brings back the shadow of its Save.
    Painted restored(40, 40,
                     {DrawOp::save(), DrawOp::shadow(zox_spec::Ink(kBlue), 0, 5, 5), DrawOp::restore(),
                      fill(5, 5, 10, 10, kRed)});
    EXPECT_TRUE(near(restored.at(17, 17), pg::testing::kClear));
}

TEST(Paint, GradientsCoverTheShapeBounds) {
    zox_spec::Paint horizontal = zox_spec::LinearGradient::horizontal(kRed, kBlue);
    Painted p(100, 20, {fill(0, 0, 100, 20, horizontal)});
    EXPECT_TRUE(near(p.at(0, 10), {254, 0, 1, 255}, 4));
    EXPECT_TRUE(near(p.at(99, 10), {1, 0, 254, 255}, 4));
    EXPECT_TRUE(near(p.at(50, 10), {126, 0, 129, 255}, 4));

    zox_spec::RadialGradient radial{zox_spec::ink_stops({{0, kRed}, {1, kBlue}}), {0.5, 0.5}, 0.5};
    Painted r(40, 40, {DrawOp::fill(Shape::Ellipse{{0, 0, 40, 40}}, radial)});
    EXPECT_TRUE(near(r.at(20, 20), pg::testing::kRed, 12));
    EXPECT_TRUE(near(r.at(20, 1), {12, 0, 243, 255}, 14));
    EXPECT_TRUE(near(r.at(1, 1), pg::testing::kClear)); // outside the ellipse

    // A gradient stroke paints only under the stroke (its coverage masks the gradient).
    Painted s(100, 40,
              {DrawOp::stroke(Shape::Line{{0, 20}, {100, 20}}, zox_spec::StrokeStyle::plain(6), horizontal)});
    EXPECT_TRUE(near(s.at(2, 20), {250, 0, 5, 255}, 5));
    EXPECT_TRUE(near(s.at(97, 20), {5, 0, 250, 255}, 5));
    EXPECT_TRUE(near(s.at(50, 10), pg::testing::kClear));
}

TEST(Paint, ConicGradientsAreRasterisedWithinTheClip) {
    zox_spec::ConicGradient conic{zox_spec::ink_stops({{0, kRed}, {0.5, kBlue}, {1, kRed}}), {0.5, 0.5}, 0};
    Painted p(40, 40, {DrawOp::fill(Shape::Ellipse{{0, 0, 40, 40}}, conic)});
    EXPECT_TRUE(near(p.at(36, 20), pg::testing::kRed, 8));   // angle 0
    EXPECT_TRUE(near(p.at(4, 20), pg::testing::kBlue, 8));   // angle 180
    EXPECT_TRUE(near(p.at(20, 36), {128, 0, 128, 255}, 10)); // angle +90: below
    EXPECT_TRUE(near(p.at(1, 1), pg::testing::kClear));      // outside the clip
    Painted none(10, 10, {fill(0, 0, 10, 10, zox_spec::ConicGradient{})});
    EXPECT_TRUE(near(none.at(5, 5), pg::testing::kClear));
}

TEST(Paint, ConicRasterStaysWithinItsBound) {
    struct Case {
        pg::Rect box;
        double device;
        double resolution;
    } cases[] = {
        {{0, 0, 10, 10}, 1, 2},                                   // at least 2 a point
        {{0, 0, 10, 10}, 100, 16},                                // at most 16
        {{0, 0, 10, 10}, 3, 3},     {{0, 0, 4000, 4000}, 1, 0.5}, // at most about four million pixels
        {{0, 0, 1000, 1000}, 8, 2},
    };
    for (const Case &c : cases) {
        auto r = conic_raster_size(c.box, c.device);
        ASSERT_TRUE(r);
        EXPECT_DOUBLE_EQ(r->resolution, c.resolution);
        EXPECT_LE(double(r->width) * r->height, 4'000'000.0 + r->width + r->height + 1);
    }
    EXPECT_FALSE(conic_raster_size({0, 0, 0, 10}, 1));
    EXPECT_FALSE(conic_raster_size({0, 0, NAN, 10}, 1));
    EXPECT_EQ(conic_pixel({1, 0.5, 0, 0.5}), 0x80804000u); // premultiplied, halves rounded away from zero
    EXPECT_EQ(conic_pixel({2, -1, 0.5, 1}), 0xFFFF0080u);  // clamped
}

TEST(Paint, NonFiniteOpsAndSingularTransformsCostOnlyThemselves) {
    // Cairo's error state is sticky: one bad transform would stop all later drawing.
    Painted singular(30, 10,
                     {DrawOp::save(), DrawOp::transform({0, 0, 0, 0, 0, 0}), fill(0, 0, 10, 10, kRed),
                      DrawOp::restore(), fill(10, 0, 10, 10, kGreen)});
    EXPECT_TRUE(near(singular.at(5, 5), pg::testing::kClear));
    EXPECT_TRUE(near(singular.at(15, 5), pg::testing::kGreen));
    Painted nan(30, 10, {DrawOp::transform({NAN, 0, 0, 1, 0, 0}), fill(0, 0, 10, 10, kRed)});
    EXPECT_TRUE(near(nan.at(5, 5), pg::testing::kClear)); // nothing until its Restore, which never comes
    Painted coords(30, 10,
                   {fill(NAN, 0, 10, 10, kRed),
                    DrawOp::fill(Shape::Polygon{{{0, 0}, {INFINITY, 5}, {0, 10}}}, kRed),
                    DrawOp::stroke(Shape::rect(0, 0, 10, 10), zox_spec::StrokeStyle::plain(NAN), kRed),
                    text_op("x", NAN, 0, {}), fill(20, 0, 10, 10, kGreen)});
    EXPECT_TRUE(near(coords.at(5, 5), pg::testing::kClear));
    EXPECT_TRUE(near(coords.at(25, 5), pg::testing::kGreen));
}

TEST(Paint, InstancesStampOnePath) {
    Painted p(60, 20,
              {DrawOp::instances(Shape::rect(0, 0, 10, 10), {{0, 0}, {20, 5}, {NAN, 0}, {40, 10}},
                                 std::nullopt, kRed)});
    EXPECT_TRUE(near(p.at(5, 5), pg::testing::kRed));
    EXPECT_TRUE(near(p.at(25, 10), pg::testing::kRed));
    EXPECT_TRUE(near(p.at(45, 15), pg::testing::kRed));
    EXPECT_TRUE(near(p.at(15, 5), pg::testing::kClear));
    // A gradient spans the shape grown by the offsets' spread.
    Painted g(60, 10,
              {DrawOp::instances(Shape::rect(0, 0, 10, 10), {{0, 0}, {50, 0}}, std::nullopt,
                                 zox_spec::LinearGradient::horizontal(kRed, kBlue))});
    EXPECT_TRUE(near(g.at(1, 5), {250, 0, 5, 255}, 6));
    EXPECT_TRUE(near(g.at(58, 5), {5, 0, 250, 255}, 6));
}

TEST(Paint, TextAnchorsPlaceTheLineBox) {
    // Vertical 2 puts the baseline on y: an "H" stands on it.
    auto ink_in_row = [](const pg::testing::Canvas &c, int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            if (c.at(x, y).a > 128)
                return true;
        return false;
    };
    Painted base(120, 60, {text_op("H", 10, 40, {0, 2})});
    EXPECT_TRUE(ink_in_row(base, 38, 10, 40));
    EXPECT_FALSE(ink_in_row(base, 42, 0, 120));
    // Horizontal 2 ends the text at x; vertical 0 hangs it from y.
    Painted right(120, 60, {text_op("H", 100, 5, {2, 0})});
    EXPECT_TRUE(ink_in_row(right, 25, 80, 100));
    EXPECT_FALSE(ink_in_row(right, 25, 100, 120));
    EXPECT_FALSE(ink_in_row(right, 3, 0, 120));
    // Horizontal 1 centres it on x; vertical 3 stands the line box's bottom on y.
    Painted centred(120, 60, {text_op("HHH", 60, 55, {1, 3})});
    int left = 120, right_edge = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if (centred.at(x, y).a > 128) {
                left = std::min(left, x);
                right_edge = std::max(right_edge, x);
            }
    ASSERT_GE(right_edge, 0);
    EXPECT_NEAR((left + right_edge) / 2.0, 60, 3);
    EXPECT_FALSE(ink_in_row(centred, 56, 0, 120));
}

TEST(Paint, ImagesClampTheirSourceToTheBitmap) {
    cairo_surface_t *s = pg::new_surface(2, 1);
    cairo_t *cr = cairo_create(s);
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_fill(cr);
    cairo_rectangle(cr, 1, 0, 1, 1);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    images::insert_bitmap(77, pg::Bitmap::adopt(s, 1, false));
    auto image = [](std::optional<zox_geometry::Rect> src, zox_geometry::Rect dest, double opacity = 1) {
        DrawOp::Image im;
        im.bitmap = 77;
        im.source = src;
        im.dest = dest;
        im.opacity = opacity;
        return DrawOp(im);
    };
    Painted whole(40, 20, {image(std::nullopt, {0, 0, 40, 20})});
    EXPECT_TRUE(near(whole.at(5, 10), pg::testing::kRed));
    EXPECT_TRUE(near(whole.at(35, 10), pg::testing::kBlue));
    Painted outside(40, 20, {image(zox_geometry::Rect{5, 0, 2, 1}, {0, 0, 40, 20})});
    EXPECT_TRUE(near(outside.at(20, 10), pg::testing::kClear));
    // Half outside: the blue pixel drawn into the left half of the destination.
    Painted half(40, 20, {image(zox_geometry::Rect{1, 0, 2, 1}, {0, 0, 40, 20})});
    EXPECT_TRUE(near(half.at(10, 10), pg::testing::kBlue));
    EXPECT_TRUE(near(half.at(30, 10), pg::testing::kClear));
    Painted faint(40, 20, {image(std::nullopt, {0, 0, 40, 20}, 0.5)});
    EXPECT_TRUE(near(faint.at(5, 10), {255, 0, 0, 128}));
    Painted missing(40, 20, {DrawOp([] {
                        DrawOp::Image im;
                        im.bitmap = 78;
                        im.dest = {0, 0, 40, 20};
                        return im;
                    }())});
    EXPECT_TRUE(near(missing.at(5, 10), pg::testing::kClear));
    images::remove_bitmap(77);
}

TEST(Fonts, InstalledFontsWinAndOthersFallBackToTheSystemFont) {
    zox_spec::CanvasFont mono;
    mono.family = "DejaVu Sans Mono";
    zox_spec::CanvasFont unknown;
    unknown.family = "No Such Family";
    EXPECT_EQ(resolve_font(mono, 12).family, std::optional<std::string>("DejaVu Sans Mono"));
    EXPECT_EQ(resolve_font(unknown, 12).family, std::nullopt);
    zox_spec::CanvasFont bold;
    bold.weight = zox_spec::FontWeight::Bold;
    EXPECT_EQ(resolve_font(bold, 12).weight, 700);

    pg::FontRequest installed{std::string("Installed"), false, 400, 12};
    install_fonts({{size_bits(12), mono, installed}});
    EXPECT_EQ(canvas_font(mono, 12), installed);
    // Not collected: the system font of the weight, family and italic ignored.
    zox_spec::CanvasFont other = mono;
    other.italic = true;
    other.weight = zox_spec::FontWeight::Bold;
    pg::FontRequest fallback = canvas_font(other, 12);
    EXPECT_EQ(fallback.family, std::nullopt);
    EXPECT_FALSE(fallback.italic);
    EXPECT_EQ(fallback.weight, 700);
    EXPECT_EQ(canvas_font(mono, 13).family, std::nullopt); // another size is another font
    remove_fonts();
    EXPECT_FALSE(fonts_installed());
    EXPECT_EQ(canvas_font(mono, 12).family, std::optional<std::string>("DejaVu Sans Mono"));
}

} // namespace
} // namespace zox_toolkit_appkit::draw
