/*
 * Exercises the geometry value types: corner radii, shapes, the cubic curves built from them,
 * paths and stroke styles. Radii are first cleaned and fitted to a box, then the result decides
 * whether a rounded rectangle becomes a plain rectangle, a single-radius form or a general path.
 * Expected values are literals; exact equality is used where the arithmetic is simple, and a small
 * tolerance where curve handles or trigonometry are involved. The tests share only the two
 * constants below, so they can run in any order.
 */
#include "zox_spec/shape/corner_radii.h"
#include "zox_spec/shape/curves.h"
#include "zox_spec/shape/path.h"
#include "zox_spec/shape/shape.h"
#include "zox_spec/shape/stroke_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zox_spec {
namespace {

using zox_geometry::Point;
using zox_geometry::Rect;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(CornerRadii, Fitting) {
    // Two radii of 10 need 20 along a width of 15, so every corner is scaled by 15 / 20 = 0.75 to
    // 7.5. The height of 100 has room to spare and does not matter.
    EXPECT_EQ(CornerRadii::all(10).fitted(15, 100), CornerRadii::all(7.5));
    // Negative, NaN and infinite radii each count as 0. The extra parentheses are needed because
    // the preprocessor would otherwise split the macro arguments at the commas inside the braces.
    EXPECT_EQ((CornerRadii{-5, kNaN, kInf, 0}.fitted(100, 100)), CornerRadii{});
    EXPECT_TRUE((CornerRadii{-5, kNaN, kInf, 0}.fitted(100, 100).is_zero()));
    // Without fitting, the raw values are tested, and NaN is not zero.
    EXPECT_FALSE((CornerRadii{0, kNaN, 0, 0}.is_zero()));
    // The left edge limits: 60 + 40 against a height of 50.
    EXPECT_EQ((CornerRadii{60, 0, 0, 40}.fitted(200, 50)), (CornerRadii{30, 0, 0, 20}));
    // A box side that is not a number leaves no usable room, so the radii drop to zero.
    EXPECT_EQ(CornerRadii::all(5).fitted(kNaN, 100), CornerRadii{});
    EXPECT_EQ(CornerRadii::all(5).fitted(100, 100), CornerRadii::all(5)); // never grows
}

TEST(Shape, SimplestRoundedRect) {
    // Equal corners collapse to one radius, and it is the fitted 7.5 that is stored, not the
    // requested 10.
    EXPECT_EQ(Shape::rounded_rect({0, 0, 15, 100}, CornerRadii::all(10)),
              Shape(Shape::RoundedRect{7.5, {0, 0, 15, 100}}));
    EXPECT_EQ(Shape::rounded_rect({1, 2, 30, 40}, {-5, kNaN, kInf, 0}), Shape(Shape::Rect{{1, 2, 30, 40}}));
    // A box with no area keeps its numbers as given, including the negative height in the next
    // check; only the rounding is dropped.
    EXPECT_EQ(Shape::rounded_rect({0, 0, 0, 40}, CornerRadii::all(4)), Shape(Shape::Rect{{0, 0, 0, 40}}));
    EXPECT_EQ(Shape::rounded_rect({0, 0, 40, -1}, CornerRadii::all(4)), Shape(Shape::Rect{{0, 0, 40, -1}}));

    Shape mixed = Shape::rounded_rect({0, 0, 100, 100}, {20, 0, 20, 0});
    // The typed access gives null when the shape holds another alternative, so the assertion below
    // has to come before the pointer is used.
    const auto *path = mixed.as<Shape::Path>();
    ASSERT_NE(path, nullptr);
    EXPECT_FALSE(path->path.even_odd);
    std::vector<std::size_t> tags;
    for (const auto &s : path->path.segments)
        tags.push_back(s.tag());
    // Tags are positions in the segment variant: 0 moves, 1 draws a line, 3 a cubic, 4 closes. A
    // zero corner adds no cubic, so two round corners give 7 segments instead of the 9 for four.
    EXPECT_EQ(tags, (std::vector<std::size_t>{0, 3, 1, 1, 3, 1, 4}));
}

TEST(Curves, RoundedOutlineGeometry) {
    auto segs = rounded_rect_segs({10, 20, 100, 50}, CornerRadii::all(10));
    // One move, four cubics, three lines and a close; the left side has no line of its own because
    // closing draws it.
    ASSERT_EQ(segs.size(), 9u);
    const auto &start = std::get<PathSeg::MoveTo>(segs[0].seg).to;
    EXPECT_NEAR(start.x, 10, 1e-12);
    EXPECT_NEAR(start.y, 30, 1e-12);
    const auto &tl = std::get<PathSeg::CubicTo>(segs[1].seg);
    EXPECT_NEAR(tl.control1.x, 10, 1e-12);
    // The handle points straight up from the start at (10, 30) and is about 5.52 long, the factor
    // times the radius of 10.
    EXPECT_NEAR(tl.control1.y, 30 - 10 * 0.5522847498307935, 1e-12);
    EXPECT_NEAR(tl.to.x, 20, 1e-12);
    EXPECT_NEAR(tl.to.y, 20, 1e-12);
    const auto &tr_start = std::get<PathSeg::LineTo>(segs[2].seg).to;
    EXPECT_NEAR(tr_start.x, 100, 1e-12);
    EXPECT_NEAR(tr_start.y, 20, 1e-12);
    // The right edge is at 10 + 100 = 110 and the bottom at 20 + 50 = 70, so the bottom right
    // curve starts one radius higher, at 60.
    const auto &br_start = std::get<PathSeg::LineTo>(segs[4].seg).to;
    EXPECT_NEAR(br_start.x, 110, 1e-12);
    EXPECT_NEAR(br_start.y, 60, 1e-12);
    const auto &bl_end = std::get<PathSeg::CubicTo>(segs[7].seg).to;
    EXPECT_NEAR(bl_end.x, 10, 1e-12);
    EXPECT_NEAR(bl_end.y, 60, 1e-12);
    EXPECT_EQ(segs[8].tag(), 4u);
}

TEST(Curves, ArcSegmentCounts) {
    struct Case {
        double radius, sweep;
        std::size_t want;
    };
    // One cubic covers at most a quarter turn, so the count is |sweep| / 90 rounded up: 270 gives
    // 3, and 90.0001 already needs 2. A zero or non-finite sweep, or a radius that is not
    // positive, gives no segments.
    const Case cases[] = {{10, 90, 1},   {10, 90.0001, 2}, {10, -270, 3}, {10, 360, 4}, {10, 0, 0},
                          {10, kNaN, 0}, {0, 90, 0},       {-1, 90, 0},   {10, kInf, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(arc_cubics(0, 0, c.radius, 0, c.sweep).size(), c.want) << c.radius << " " << c.sweep;
}

TEST(Curves, ArcEndsOnTheCircle) {
    // Centre (5, 5), radius 10 and start angle 0 put the start at (15, 5); half a turn needs two
    // cubics.
    auto segs = arc_cubics(5, 5, 10, 0, -180);
    ASSERT_EQ(segs.size(), 2u);
    const auto &last = std::get<PathSeg::CubicTo>(segs[1].seg);
    EXPECT_NEAR(last.to.x, -5, 1e-12);
    EXPECT_NEAR(last.to.y, 5, 1e-12);
    const auto &first = std::get<PathSeg::CubicTo>(segs[0].seg);
    EXPECT_NEAR(first.to.x, 5, 1e-12);
    EXPECT_NEAR(first.to.y, -5, 1e-12); // negative sweep runs towards decreasing angles
    // The first handle leaves the start point tangentially, upwards for a negative sweep.
    EXPECT_NEAR(first.control1.x, 15, 1e-12);
    EXPECT_LT(first.control1.y, 5);
}

TEST(Curves, ArcOfManyTurnsStaysBounded) {
    // Up to the limit every turn is drawn.
    EXPECT_EQ(arc_cubics(0, 0, 10, 0, 720).size(), 8u);
    EXPECT_EQ(arc_cubics(0, 0, 10, 0, 360.0 * 1024).size(), 4096u);
    // Past the limit, surplus whole turns are dropped, leaving 4 to 8 cubics, which is enough to
    // cover the full circle.
    for (double sweep : {1e300, -1e12, 360e6 + 10}) {
        const auto segs = arc_cubics(0, 0, 10, 0, sweep);
        EXPECT_GE(segs.size(), 4u) << sweep;
        EXPECT_LE(segs.size(), 8u) << sweep;
    }
    // The arc still ends at start + sweep on the circle.
    const auto segs = arc_cubics(0, 0, 10, 0, 360e6 + 10);
    const auto &end = std::get<PathSeg::CubicTo>(segs.back().seg).to;
    // 360e6 is exactly a million turns, so the end must lie at 10 degrees, converted to radians
    // here.
    EXPECT_NEAR(end.x, 10 * std::cos(10 * 0.017453292519943295), 1e-6);
    EXPECT_NEAR(end.y, 10 * std::sin(10 * 0.017453292519943295), 1e-6);
}

TEST(Shape, Bounds) {
    // An arc reports the whole rectangle it was given, not just the quarter that the sweep covers.
    EXPECT_EQ((Shape(Shape::Arc{0, 90, {1, 2, 3, 4}}).bounds()), (Rect{1, 2, 3, 4}));
    EXPECT_EQ((Shape(Shape::Rect{{5, 5, -3, 2}}).bounds()), (Rect{5, 5, -3, 2})); // not normalised
    EXPECT_EQ((Shape(Shape::Line{{10, 2}, {4, 8}}).bounds()), (Rect{4, 2, 6, 6}));
    EXPECT_EQ(Shape(Shape::Polygon{}).bounds(), Rect{});
    EXPECT_EQ((Path{{PathSeg::close(), PathSeg::close()}, false}.bounds()), Rect{});
    Path quad{{PathSeg::move_to(0, 0), PathSeg::quad_to(50, 100, 100, 0)}, false};
    // Control points count towards the bounds: the curve itself only reaches y = 50, but the box
    // extends to the control point at 100.
    EXPECT_EQ(quad.bounds(), (Rect{0, 0, 100, 100}));
    // A NaN coordinate is ignored by the comparisons.
    EXPECT_EQ((Shape(Shape::Polygon{{{kNaN, 1}, {2, 3}, {4, kNaN}}}).bounds()), (Rect{2, 1, 2, 2}));
}

TEST(Shape, Translation) {
    Shape rr(Shape::RoundedRect{4, {0, 0, 10, 10}});
    EXPECT_EQ(rr.translated(2, 3), Shape(Shape::RoundedRect{4, {2, 3, 10, 10}}));
    // Control points must move along with end points, while the close segment and the fill flag
    // carry over unchanged.
    Shape path(Path{{PathSeg::move_to(0, 0), PathSeg::cubic_to(1, 1, 2, 2, 3, 3), PathSeg::close()}, true});
    EXPECT_EQ(
        path.translated(1, -1),
        Shape(Path{{PathSeg::move_to(1, -1), PathSeg::cubic_to(2, 0, 3, 1, 4, 2), PathSeg::close()}, true}));
    EXPECT_EQ((Shape(Shape::Line{{0, 0}, {1, 1}}).translated(1, 1)), (Shape(Shape::Line{{1, 1}, {2, 2}})));
    EXPECT_EQ((Shape(Shape::Arc{10, 20, {0, 0, 5, 5}}).translated(1, 1)),
              (Shape(Shape::Arc{10, 20, {1, 1, 5, 5}})));
}

TEST(Shape, EqualityComparesNumbers) {
    Shape a(Shape::Polygon{{{kNaN, 0}}});
    EXPECT_NE(a, a); // a NaN makes a value unequal to its own copy
    EXPECT_EQ((Shape(Shape::Rect{{0.0, 0, 1, 1}})), (Shape(Shape::Rect{{-0.0, 0, 1, 1}})));
    EXPECT_NE((Path{{}, true}), (Path{{}, false}));
}

TEST(StrokeStyle, PlainAndDashed) {
    EXPECT_TRUE(StrokeStyle::plain(2).is_plain());
    auto dashed = StrokeStyle::dashed(3, {4, 2});
    EXPECT_FALSE(dashed.is_plain());
    EXPECT_EQ(dashed.width, 3);
    EXPECT_EQ(dashed.miter_limit, 10);
    EXPECT_EQ(dashed.dash_phase, 0);
    auto limit = StrokeStyle::plain(1);
    limit.miter_limit = 4;
    // A miter limit other than the default is enough to make a style not plain, even without
    // dashes.
    EXPECT_FALSE(limit.is_plain());
    // These casts pin the numeric values, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(LineCap::Square), 2);
    EXPECT_EQ(static_cast<int>(LineJoin::Bevel), 2);
}

} // namespace
} // namespace zox_spec
