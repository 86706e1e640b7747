/*
 * Covers how shapes turn into draw operations, into geometry within given bounds and into hit
 * areas. The recording tests run a piece's record without a node tree and inspect the list of
 * operations, and the geometry test asks a ShapeKind directly. The ShapeTaps tests build pieces
 * into the tree, send gesture events to the shape's node and look at which callables ran or which
 * gestures were enabled.
 */
#include "support.h"

#include "zox_pieces/shapes/shape_piece.h"

#include "zox_core/layout/pass_through.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using zox_geometry::Point;
using zox_geometry::Rect;
using zox_spec::DrawOp;
using zox_spec::Shape;

// Records into a fresh Draw on each call, so the operation counts checked below belong to this one
// piece.
std::vector<DrawOp> recorded(const ShapePiece &piece, Rect bounds) {
    Draw d;
    piece.record(d, bounds);
    return std::move(d).take();
}

// The points are fractions of the bounds: {1, 0} becomes (100, 0) in a box of 100 by 100, and a
// point is inside where its two fractions add up to less than 1.
ShapeKind triangle() {
    return {ShapeKind::Polygon{
        std::make_shared<const std::vector<UnitPoint>>(std::vector<UnitPoint>{{0, 0}, {1, 0}, {0, 1}})}};
}

TEST(ShapeRecording, StrokesInsetHalfTheirWidthExceptLinesAndPolygons) {
    zox_spec::Ink black = zox_spec::Ink::fixed({0, 0, 0, 1});
    std::vector<DrawOp> rect =
        recorded(shape(ShapeKind{ShapeKind::Rect{}}).stroke(black, 4.0), {0, 0, 100, 100});
    ASSERT_EQ(rect.size(), 1u);
    // A stroke lies half on each side of its path. Moving the path in by 4 / 2 = 2 on every side
    // leaves a rectangle of 96 by 96 and keeps the stroke within the bounds.
    EXPECT_EQ(rect[0].as<DrawOp::Stroke>()->shape, Shape(Shape::Rect{{2, 2, 96, 96}}));

    std::vector<DrawOp> poly = recorded(shape(triangle()).stroke(black, 4.0), {0, 0, 100, 100});
    EXPECT_EQ(poly[0].as<DrawOp::Stroke>()->shape, Shape(Shape::Polygon{{{0, 0}, {100, 0}, {0, 100}}}));

    ShapeKind line{ShapeKind::Line{{0, 0}, {1, 1}}};
    std::vector<DrawOp> filled_line =
        recorded(shape(line).fill(zox_geometry::Color{1, 0, 0, 1}).stroke(black, 2.0), {0, 0, 10, 10});
    // A line has no area to fill, so the fill is dropped and the stroke is the single operation
    // left.
    ASSERT_EQ(filled_line.size(), 1u);
    EXPECT_TRUE(filled_line[0].as<DrawOp::Stroke>());
    // Empty bounds do not silence a line's stroke, whereas a filled rectangle of no size records
    // nothing.
    EXPECT_EQ(recorded(shape(line).stroke(black, 2.0), {0, 0, 0, 0}).size(), 1u);
    EXPECT_TRUE(
        recorded(shape(ShapeKind{ShapeKind::Rect{}}).fill(zox_geometry::Color{}), {0, 0, 0, 0}).empty());
}

TEST(ShapeRecording, TheIdentityTransformRecordsNoSaveAndATurnDoes) {
    std::vector<DrawOp> plain =
        recorded(shape(ShapeKind{ShapeKind::Ellipse{}}).fill(zox_geometry::Color{}).rotation(0.0).scale(1.0),
                 {0, 0, 10, 10});
    EXPECT_EQ(plain.size(), 1u);
    std::vector<DrawOp> turned = recorded(
        shape(ShapeKind{ShapeKind::Ellipse{}}).fill(zox_geometry::Color{}).rotation(90.0), {0, 0, 10, 10});
    // The turn is wrapped between a save and a restore, so it does not leak into whatever is drawn
    // afterwards.
    ASSERT_EQ(turned.size(), 4u);
    EXPECT_TRUE(turned[0].as<DrawOp::Save>());
    const zox_geometry::Transform &t = turned[1].as<DrawOp::Transform>()->transform;
    EXPECT_NEAR(t.m12, 1.0, 1e-12);
    // A quarter turn about (5, 5) sends (x, y) to (10 - y, x), which gives a tx of 10 and a ty of
    // 0.
    EXPECT_NEAR(t.tx, 10.0, 1e-12); // the centre (5, 5) stays put
    EXPECT_NEAR(t.ty, 0.0, 1e-12);
    EXPECT_TRUE(turned[3].as<DrawOp::Restore>());
}

TEST(ShapeGeometry, KindsWithinTheirBounds) {
    Rect b{0, 0, 100, 50};
    // The circle takes the shorter side, 50, as its diameter and is centred along the longer one:
    // (100 - 50) / 2 = 25.
    EXPECT_EQ(ShapeKind{ShapeKind::Circle{}}.geometry(b), Shape(Shape::Ellipse{{25, 0, 50, 50}}));
    EXPECT_EQ(ShapeKind{ShapeKind::Capsule{}}.geometry(b), Shape(Shape::RoundedRect{25, b}));
    // A radius of 40 is held to half the shorter side, 25. The fraction below is taken of that
    // same limit, so 0.5 gives 12.5 and not 25.
    EXPECT_EQ(ShapeKind{ShapeKind::RoundedRect{Corner::points_of(40)}}.geometry(b),
              Shape(Shape::RoundedRect{25, b}));
    EXPECT_EQ(ShapeKind{ShapeKind::RoundedRect{Corner::fraction_of(0.5)}}.geometry(b),
              Shape(Shape::RoundedRect{12.5, b}));
    struct Case {
        ShapeKind kind;
        Point p;
        bool inside;
    };
    // Edges count as inside, as (100, 50) shows for the rectangle. In the triangle (33, 16) is at
    // fractions 0.33 and 0.32, together below 1, while (90, 45) is at 0.9 and 0.9. The line
    // accepts (90, 5), which is far from its diagonal but within its bounds.
    std::vector<Case> cases{
        {{ShapeKind::Circle{}}, {5, 25}, false},
        {{ShapeKind::Circle{}}, {50, 25}, true},
        {{ShapeKind::Rect{}}, {100, 50}, true},
        {{ShapeKind::Rect{}}, {100.1, 50}, false},
        {triangle(), {33, 16}, true},
        {triangle(), {90, 45}, false},
        {{ShapeKind::Line{{0, 0}, {1, 1}}}, {90, 5}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.kind.contains(b, c.p), c.inside) << c.kind.kind.index() << " " << c.p.x << "," << c.p.y;
    // An ellipse without width contains nothing, not even its own centre at (0, 5).
    EXPECT_FALSE(ShapeKind{ShapeKind::Ellipse{}}.contains({0, 0, 0, 10}, {0, 5}));
}

class ShapeTaps : public PiecesTest {};

TEST_F(ShapeTaps, ATapRunsOnlyInsideTheShapeAsTransformed) {
    int taps = 0;
    RNode box = BuildCx(root()).layout_only(zox_core::layout::PassThrough::shared(), {}, false);
    RNode outer = build(shape(ShapeKind{ShapeKind::Circle{}})
                            .fill(zox_geometry::Color{1, 0, 0, 1})
                            .on_tap([&] { ++taps; })
                            .frame(100.0, 50.0),
                        box);
    // The frame is the outer node; the shape is its first child and the one that carries the
    // gesture and the drawing.
    RNode node = children(outer)[0];
    layout();
    flush();
    EXPECT_EQ(record(node).gestures, std::vector<zox_spec::GestureKind>{zox_spec::GestureKind::Tap});
    ASSERT_EQ(record(node).replayed.size(), 1u);
    EXPECT_EQ(record(node).replayed[0].as<DrawOp::Fill>()->shape, Shape(Shape::Ellipse{{25, 0, 50, 50}}));
    // This point is within the frame of 100 by 50 but left of the circle, which spans 25 to 75, so
    // the tap must not count.
    send(node, zox_spec::Event::TapAt{{5, 25}});
    EXPECT_EQ(taps, 0);
    send(node, zox_spec::Event::TapAt{{50, 25}});
    EXPECT_EQ(taps, 1);

    // Halved and moved to the right, the square no longer covers x = 10 but does cover x = 100.
    ShapePiece moved = shape(ShapeKind{ShapeKind::Rect{}}).offset(50.0, 0.0).scale(0.5);
    EXPECT_FALSE(moved.hit({100, 100}, {10, 50}));
    EXPECT_TRUE(moved.hit({100, 100}, {100, 50}));
    EXPECT_TRUE(shape(ShapeKind{ShapeKind::Rect{}}).scale(0.0).hit({10, 10}, {5, 5})); // singular: unchanged
}

TEST_F(ShapeTaps, ADragCallableEnablesTheDragGesture) {
    RNode node = build(shape(ShapeKind{ShapeKind::Rect{}}).on_drag([](const Drag &) {}));
    EXPECT_EQ(record(node).gestures, std::vector<zox_spec::GestureKind>{zox_spec::GestureKind::Drag});
    // The speed is the length of the third pair: 3 and 4 give 5.
    EXPECT_EQ((Drag{{}, {}, {3, 4}, {}}).speed(), 5.0);
}

} // namespace
} // namespace zox_pieces::test
