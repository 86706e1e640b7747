/*
 * Pins the flat form that lists of draw ops are encoded into: rows of nine doubles, plus side
 * lists of texts and, on request, geometry numbers. A row starts with an op code; for a shape,
 * slot 7 holds the line width and slot 8 the ARGB colour. One op may give several rows, with style
 * rows ahead of the shape they apply to. The tests compare encoded rows with literal values, under
 * a fixed palette because system inks become colours during encoding. The last tests cover reading
 * op codes back from doubles and the equality of ops.
 */
#include "zox_spec/draw/draw_op.h"
#include "zox_spec/services/draw/draw_encoding.h"
#include "zox_spec/services/draw/op_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace zox_spec {
namespace {

using zox_geometry::Color;
using zox_geometry::Point;
using zox_geometry::Rect;
using Record = std::vector<double>;

// Encodes with alpha in the top byte as 0xFFFF0000, that is 255 * 2^24 + 255 * 2^16 = 4294901760,
// the value expected in slot 8 wherever this colour is drawn solid.
constexpr Color kRed{1, 0, 0, 1};

// Copies row i out of the flat list; for i = 1 these are the doubles at 9 to 17. The range is not
// checked, so i must be below record_count.
Record record(const std::vector<double> &records, std::size_t i) {
    return Record(records.begin() + static_cast<std::ptrdiff_t>(i * kRecordSize),
                  records.begin() + static_cast<std::ptrdiff_t>((i + 1) * kRecordSize));
}

// The division drops an incomplete last row, so the count alone does not show that the list ends
// on a row boundary.
std::size_t record_count(const EncodedOps &e) {
    return e.records.size() / kRecordSize;
}

// Runs the encoder on a thread with the built-in light palette installed, so the
// results do not depend on ZOX_THEME.
template <class F> void with_light_palette(F f) {
    // The palette is set on the new thread before f runs, since encoding looks system colours up
    // at that moment. Joining before the return keeps the captured reference to f valid while the
    // thread uses it. An ASSERT inside f returns from f only, which still ends the test because
    // nothing follows this call in the tests.
    std::thread([&] {
        Palette::set_current(Palette::light());
        f();
    }).join();
}

TEST(DrawEncoding, WorkedRecords) {
    with_light_palette([] {
        // An empty op list gives an empty result, without a header row or placeholder text.
        EXPECT_EQ(encode_ops({}), EncodedOps{});

        // A plain fill needs one row: code 0, then x, y, width and height. The width in slot 7
        // stays 0 because nothing is stroked.
        const DrawOp fill = DrawOp::fill(Shape::rect(10, 20, 30, 40), kRed);
        auto e = encode_ops(std::span(&fill, 1));
        EXPECT_EQ(e.records, (Record{0, 10, 20, 30, 40, 0, 0, 0, 4294901760.0}));
        EXPECT_TRUE(e.texts.empty());

        // A line keeps its two end points in slots 1 to 4, not a position and size.
        const Shape line(Shape::Line{{1, 2}, {3, 4}});
        const DrawOp plain = DrawOp::stroke(line, StrokeStyle::plain(2), kRed);
        e = encode_ops(std::span(&plain, 1));
        EXPECT_EQ(e.records, (Record{6, 1, 2, 3, 4, 0, 0, 2, 4294901760.0}));

        // Dashes do not fit into the shape's row, so a style row with code 18 goes first. Its slot
        // 5 holds the number of dash lengths, here 2, and the lengths themselves travel as the
        // text "4 2".
        const DrawOp dashed = DrawOp::stroke(line, StrokeStyle::dashed(2, {4, 2}), kRed);
        e = encode_ops(std::span(&dashed, 1));
        ASSERT_EQ(record_count(e), 2u);
        EXPECT_EQ(record(e.records, 0), (Record{18, 0, 0, 10, 0, 2, 0, 0, 0}));
        EXPECT_EQ(record(e.records, 1)[0], 6);
        EXPECT_EQ(e.texts, (std::vector<std::string>{"4 2"}));

        // A round cap is not plain even without dashes: the record has an empty text.
        StrokeStyle round = StrokeStyle::plain(1.5);
        // The cap lands in slot 1 of the style row and the phase in slot 4. The line width does
        // not move there: it stays in slot 7 of the shape's row, as the last check shows with 1.5.
        round.cap = LineCap::Round;
        round.dash_phase = 0.5;
        const DrawOp rounded = DrawOp::stroke(line, round, kRed);
        e = encode_ops(std::span(&rounded, 1));
        EXPECT_EQ(record(e.records, 0), (Record{18, 1, 0, 10, 0.5, 0, 0, 0, 0}));
        EXPECT_EQ(e.texts, (std::vector<std::string>{""}));
        EXPECT_EQ(record(e.records, 1)[7], 1.5);
    });
}

// Checks the fill and stroke code of each listed shape. Arc and Line use one code for both, 5 and
// 6, so for them only the line width in slot 7 tells a stroke from a fill: 0 when filled, 3 when
// stroked here.
TEST(DrawEncoding, ShapeCodes) {
    with_light_palette([] {
        struct Case {
            Shape shape;
            double fill, stroke;
        };
        const Rect r{1, 2, 3, 4};
        const Case cases[] = {
            {Shape::Rect{r}, 0, 1},
            {Shape::RoundedRect{5, r}, 2, 13},
            {Shape::Ellipse{r}, 3, 4},
            {Shape::Arc{10, 90, r}, 5, 5},
            {Shape::Line{{0, 0}, {1, 1}}, 6, 6},
            {Shape::Polygon{{{0, 0}, {1, 0}, {0, 1}}}, 11, 12},
            {Path{{PathSeg::move_to(0, 0), PathSeg::close()}, true}, 15, 16},
        };
        for (const auto &c : cases) {
            const std::vector<DrawOp> ops{DrawOp::fill(c.shape, kRed),
                                          DrawOp::stroke(c.shape, StrokeStyle::plain(3), kRed)};
            // Both ops are encoded in one call, so row 0 must be the fill and row 1 the stroke. A
            // plain stroke adds no style row, which is why two ops give exactly two rows.
            auto e = encode_ops(ops);
            ASSERT_EQ(record_count(e), 2u);
            EXPECT_EQ(record(e.records, 0)[0], c.fill) << c.shape.tag();
            EXPECT_EQ(record(e.records, 0)[7], 0) << "a fill has no line width";
            EXPECT_EQ(record(e.records, 1)[0], c.stroke) << c.shape.tag();
            EXPECT_EQ(record(e.records, 1)[7], 3);
        }
        // Parameters beyond the bounding rectangle start in slot 5: the corner radius of a rounded
        // rectangle, or the two angles of an arc in slots 5 and 6.
        const DrawOp rr = DrawOp::fill(Shape::RoundedRect{5, r}, kRed);
        EXPECT_EQ(encode_ops(std::span(&rr, 1)).records[5], 5);
        const DrawOp arc = DrawOp::fill(Shape::Arc{10, 90, r}, kRed);
        EXPECT_EQ(encode_ops(std::span(&arc, 1)).records, (Record{5, 1, 2, 3, 4, 10, 90, 0, 4294901760.0}));
    });
}

// Polygons and paths have no fixed length, so their points cannot sit in a row. The same two ops
// are encoded in both available ways: as readable texts, and as one shared list of numbers that
// the rows point into.
TEST(DrawEncoding, GeometryTextsAndNumbers) {
    with_light_palette([] {
        const Shape poly(Shape::Polygon{{{0, 0}, {10, 0}, {5, 8}}});
        const Shape path(Path{{PathSeg::move_to(0, 0), PathSeg::line_to(10, 0),
                               PathSeg::quad_to(10, 10, 0, 10), PathSeg::close()},
                              false});
        const std::vector<DrawOp> ops{DrawOp::fill(poly, kRed), DrawOp::fill(path, kRed)};
        // In the text form slot 1 carries the geometry key, while slots 2 and 3 stay 0 because
        // there is no number range to point at.
        auto texts = encode_ops(ops);
        EXPECT_EQ(texts.texts, (std::vector<std::string>{"0,0 10,0 5,8", "M 0 0 L 10 0 Q 10 10 0 10 Z"}));
        EXPECT_EQ(record(texts.records, 0)[1], geometry_key(poly));
        EXPECT_EQ(record(texts.records, 0)[2], 0);
        EXPECT_EQ(record(texts.records, 0)[3], 0);

        // In the number form each geometry still leaves an empty text behind. The number of texts
        // therefore stays the same in both forms, and a reader that takes texts row by row keeps
        // its place.
        auto nums = encode_ops_with_geometry(ops);
        EXPECT_EQ(nums.texts, (std::vector<std::string>{"", ""}));
        // The polygon gives its 6 coordinates without tags. In the path a tag precedes the
        // coordinates of each segment: 0 x y for the move, 1 x y for the line, 2 and four values
        // for the curve, and a bare 4 for the close. That makes 3 + 3 + 5 + 1 = 12 numbers.
        EXPECT_EQ(nums.numbers,
                  (std::vector<double>{0, 0, 10, 0, 5, 8, 0, 0, 0, 1, 10, 0, 2, 10, 10, 0, 10, 4}));
        // Slot 2 is the start of the geometry in the number list and slot 3 its length, counted in
        // doubles and not in points.
        const Record first(nums.records.begin(), nums.records.begin() + 9);
        const Record second(nums.records.begin() + 9, nums.records.end());
        EXPECT_EQ(first[2], 0);
        EXPECT_EQ(first[3], 6);
        EXPECT_EQ(second[2], 6); // the second geometry starts where the first ended
        EXPECT_EQ(second[3], 12);
        EXPECT_EQ(second[6], 0); // non-zero winding

        // A segment without coordinates must still leave a trace in both forms: the letter Z as
        // text, the single tag 4 as number.
        const Shape close_only(Path{{PathSeg::close()}, false});
        const DrawOp z = DrawOp::fill(close_only, kRed);
        EXPECT_EQ(encode_ops(std::span(&z, 1)).texts, (std::vector<std::string>{"Z"}));
        EXPECT_EQ(encode_ops_with_geometry(std::span(&z, 1)).numbers, (std::vector<double>{4}));
    });
}

// The expected keys are literals, so any change to the hash, to the order in which it reads values
// or to its cut to 53 bits fails here. A rectangle has key 0 because its geometry is already in
// the row, whereas an empty polygon still hashes to a non-zero key.
TEST(DrawEncoding, GeometryKey) {
    EXPECT_EQ(geometry_key(Shape::Polygon{}), 5678093460545939.0);
    EXPECT_EQ(geometry_key(Shape::rect(0, 0, 1, 1)), 0);
    const Shape a(Path{{PathSeg::move_to(0, 0), PathSeg::line_to(1, 1)}, false});
    const Shape b(Path{{PathSeg::move_to(0, 0), PathSeg::line_to(1, 1)}, true});
    EXPECT_NE(geometry_key(a), geometry_key(b)); // the fill rule is part of the key
    // FNV-1a over 15, the fill rule, then tag and coordinates per segment (or 11
    // and the points), computed independently.
    EXPECT_EQ(geometry_key(a), 3254901584363026.0);
    EXPECT_EQ(geometry_key(b), 1463402224629259.0);
    EXPECT_EQ(geometry_key(Shape::Polygon{{{0, 0}, {10, 0}, {5, 8}}}), 8882062623088579.0);
    // The key depends on content and not on the object: a copy moved by nothing keeps it, and a
    // copy moved by 1 gets another.
    EXPECT_EQ(geometry_key(a), geometry_key(a.translated(0, 0)));
    EXPECT_NE(geometry_key(a), geometry_key(a.translated(1, 0)));
    // The key travels in a row slot as a double, which holds whole numbers exactly only up to 2^53
    // = 9007199254740992. A larger hash could be rounded, and two different keys could then become
    // one.
    const double key = geometry_key(a);
    EXPECT_LT(key, 9007199254740992.0); // 53 bits
    EXPECT_EQ(key, std::floor(key));
}

// Covers two number formats. wire_number keeps at most six decimals, while plain_number keeps the
// digits needed to tell the value apart from its neighbours.
TEST(DrawEncoding, Numbers) {
    struct Case {
        double value;
        std::string_view wire;
    };
    // Rounding is to six decimals with trailing zeros cut: 1/3 becomes 0.333333 and 2.0000005 goes
    // up to 2.000001. A negative value that rounds to zero loses its sign, so -0.0000004 gives "0"
    // and not "-0". Non-finite values have fixed spellings.
    const Case cases[] = {
        {1.5, "1.5"},
        {2, "2"},
        {1.0 / 3, "0.333333"},
        {0.05, "0.05"},
        {-0.0000004, "0"},
        {2.0000005, "2.000001"},
        {-12.25, "-12.25"},
        {-0.5, "-0.5"},
        {1e10, "10000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {1e16, "1e16"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wire_number(c.value), c.wire) << c.value;
    EXPECT_EQ(plain_number(2.0), "2");
    EXPECT_EQ(plain_number(0.25), "0.25");
    EXPECT_EQ(plain_number(0.1), "0.1");
    struct Plain {
        double value;
        std::string_view text;
    };
    // Pins where the notation changes: 1e15 is written out and 1e16 takes an exponent, 0.00001 is
    // written out and 1.5e-7 is not. The exponent has no plus sign or padding, unlike printf
    // output. The extremes 5e-324 and 1.7976931348623157e308 check that no digits are lost.
    const Plain plain[] = {{100000, "100000"},
                           {1e15, "1000000000000000"},
                           {1e16, "1e16"},
                           {1.5e-7, "1.5e-7"},
                           {0.00001, "0.00001"},
                           {-2.5, "-2.5"},
                           {123.456, "123.456"},
                           {1e300, "1e300"},
                           {0, "0"},
                           {5e-324, "5e-324"},
                           {1.7976931348623157e308, "1.7976931348623157e308"}};
    for (const auto &c : plain)
        EXPECT_EQ(plain_number(c.value), c.text) << c.value;
}

TEST(DrawEncoding, Gradients) {
    with_light_palette([] {
        // A gradient puts a row with code 14 before the shape. For the linear kind, slots 1 to 4
        // hold the start and end points, slot 5 the number of stops and slot 6 the kind, 0. The
        // stops go into one text as offset and ARGB hex, with system inks already resolved. The
        // shape's own colour slot then holds 0xFFFFFFFF.
        const LinearGradient lin{
            {{0, Ink::system(SystemColor::Accent)}, {1, Ink::system(SystemColor::Green)}},
            {0, 0.5},
            {1, 0.5}};
        const DrawOp op = DrawOp::fill(Shape::rect(0, 0, 10, 10), lin);
        auto e = encode_ops(std::span(&op, 1));
        ASSERT_EQ(record_count(e), 2u);
        EXPECT_EQ(record(e.records, 0), (Record{14, 0, 0.5, 1, 0.5, 2, 0, 0, 0}));
        EXPECT_EQ(record(e.records, 1), (Record{0, 0, 0, 10, 10, 0, 0, 0, 4294967295.0}));
        EXPECT_EQ(e.texts, (std::vector<std::string>{"0,ff0a66ff 1,ff34c759"}));

        // The radial kind is 1 and uses slots 1 to 3 for centre and radius. An alpha of 0.5 gives
        // 0.5 * 255 = 127.5, cut to 127, hence the leading 7f in the stop text.
        const RadialGradient rad{{{0.25, Ink::fixed({1, 1, 1, 0.5})}}, {0.5, 0.5}, 0.75};
        const DrawOp r = DrawOp::fill(Shape::Ellipse{{0, 0, 4, 4}}, rad);
        e = encode_ops(std::span(&r, 1));
        EXPECT_EQ(record(e.records, 0), (Record{14, 0.5, 0.5, 0.75, 0, 1, 1, 0, 0}));
        EXPECT_EQ(e.texts, (std::vector<std::string>{"0.25,7fffffff"}));

        // The conic kind is 2, with its angle in slot 3. Even without stops it writes an empty
        // text, since a reader expects one text for this row.
        const ConicGradient con{{}, {0.5, 0.25}, 45};
        const DrawOp c = DrawOp::fill(Shape::rect(0, 0, 1, 1), con);
        e = encode_ops(std::span(&c, 1));
        EXPECT_EQ(record(e.records, 0), (Record{14, 0.5, 0.25, 45, 0, 0, 2, 0, 0}));
        EXPECT_EQ(e.texts, (std::vector<std::string>{""}));
    });
}

TEST(DrawEncoding, ColoursAreTruncatedAndResolvedNow) {
    with_light_palette([] {
        // 0.999 * 255 = 254.745 is cut to 254, so the red byte is FE. Rounding to the nearest
        // value would give FF.
        const DrawOp op = DrawOp::fill(Shape::rect(0, 0, 1, 1), Color{0.999, 0, 0, 1});
        EXPECT_EQ(encode_ops(std::span(&op, 1)).records[8], static_cast<double>(0xFFFE0000u));
        // The op stores the ink and not a colour. Encoding the same op again after the palette
        // switch must therefore give the dark value, without rebuilding the op.
        const DrawOp sys = DrawOp::fill(Shape::rect(0, 0, 1, 1), Ink::system(SystemColor::Background));
        EXPECT_EQ(encode_ops(std::span(&sys, 1)).records[8], 4294967295.0);
        Palette::set_current(Palette::dark_palette());
        // 30, 30, 32 opaque.
        EXPECT_EQ(encode_ops(std::span(&sys, 1)).records[8], static_cast<double>(0xFF1E1E20u));
    });
}

TEST(DrawEncoding, Instances) {
    with_light_palette([] {
        // A row with code 21 has room for four offsets, so five need two rows and the second is
        // filled up with zeros. Those zeros look like real offsets at the origin; only the count
        // of 5 in the leading row with code 20 tells a reader where to stop.
        const std::vector<Point> five{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};
        const DrawOp filled = DrawOp::instances(Shape::rect(0, 0, 2, 2), five, std::nullopt, kRed);
        auto e = encode_ops(std::span(&filled, 1));
        ASSERT_EQ(record_count(e), 4u);
        EXPECT_EQ(record(e.records, 0), (Record{20, 5, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(record(e.records, 1), (Record{21, 1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(record(e.records, 2), (Record{21, 9, 10, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(record(e.records, 3), (Record{0, 0, 0, 2, 2, 0, 0, 0, 4294901760.0}));

        const DrawOp stroked =
            DrawOp::instances(Shape::rect(0, 0, 2, 2), {{1, 1}}, StrokeStyle::dashed(3, {1}), kRed);
        e = encode_ops(std::span(&stroked, 1));
        ASSERT_EQ(record_count(e), 4u);
        EXPECT_EQ(record(e.records, 2)[0], 18); // the style follows the offsets
        EXPECT_EQ(record(e.records, 3)[0], 1);
        EXPECT_EQ(record(e.records, 3)[7], 3);
        EXPECT_EQ(e.texts, (std::vector<std::string>{"1"}));

        // With no offsets there is nothing to draw, so the op is dropped as a whole. A gradient
        // row left behind would otherwise apply to whichever shape comes next.
        const DrawOp none = DrawOp::instances(Shape::rect(0, 0, 2, 2), {}, std::nullopt,
                                              LinearGradient::horizontal(kRed, kRed));
        e = encode_ops(std::span(&none, 1));
        EXPECT_TRUE(e.records.empty()); // not even the gradient
        EXPECT_TRUE(e.texts.empty());
    });
}

TEST(DrawEncoding, TextFontImageClipShadowAndState) {
    with_light_palette([] {
        // The last pair is the text anchor, packed into slot 6 as 1 * 4 + 2 = 6. With a default
        // font no font row is written.
        DrawOp::Text plain_text{"Hi", {}, {5, 6}, 12, kRed, {1, 2}};
        DrawOp::Text styled = plain_text;
        // The family name contains two control characters, which the encoder replaces with spaces,
        // so the expected text is "Odd Name " with a space at the end.
        styled.font = CanvasFont{std::string("Odd\x1e"
                                             "Name\x1f"),
                                 true, FontWeight::Bold};
        DrawOp::Text weight_only = plain_text;
        weight_only.font.weight = FontWeight::Light;
        // These 17 ops give 20 rows: the two texts with a font and the image with a source
        // rectangle each need one extra row in front.
        const std::vector<DrawOp> ops{
            plain_text,
            styled,
            weight_only,
            DrawOp::Image{Rect{1, 2, 3, 4}, 42, Rect{5, 6, 7, 8}, 0.5},
            DrawOp::Image{std::nullopt, 7, Rect{0, 0, 1, 1}, 1},
            DrawOp::clip(Shape::rect(1, 2, 3, 4)),
            DrawOp::clip(Shape::RoundedRect{2, {1, 2, 3, 4}}),
            DrawOp::clip(Shape::Ellipse{{1, 2, 3, 4}}),
            DrawOp::clip(Shape::Line{{4, 2}, {1, 6}}),
            DrawOp::clip(Shape::Polygon{{{0, 0}, {1, 1}}}),
            DrawOp::clip(Path{{PathSeg::move_to(1, 2)}, true}),
            DrawOp::shadow(Ink::fixed(kRed), -3, 1, 2),
            DrawOp::clear_shadow(),
            DrawOp::Blend{12},
            DrawOp::save(),
            DrawOp::restore(),
            DrawOp::transform({1, 2, 3, 4, 5, 6}),
        };
        auto e = encode_ops(ops);
        // Clip rows carry the clip kind in slot 6. The line from (4, 2) to (1, 6) has no area to
        // clip by and falls back to its bounds, x 1, y 2, width 3, height 4, with the kind of a
        // rectangle. The negative shadow blur of -3 is raised to 0 in slot 3, and clearing the
        // shadow is the same code with zeros throughout.
        const std::vector<Record> want{
            {7, 5, 6, 0, 0, 12, 6, 0, 4294901760.0},
            {19, 700, 1, 0, 0, 0, 0, 0, 0},
            {7, 5, 6, 0, 0, 12, 6, 0, 4294901760.0},
            {19, 300, 0, 0, 0, 0, 0, 0, 0},
            {7, 5, 6, 0, 0, 12, 6, 0, 4294901760.0},
            {23, 1, 2, 3, 4, 0, 0, 0, 0},
            {22, 5, 6, 7, 8, 42, 0.5, 0, 0},
            {22, 0, 0, 1, 1, 7, 1, 0, 0},
            {17, 1, 2, 3, 4, 0, 0, 0, 0},
            {17, 1, 2, 3, 4, 2, 1, 0, 0},
            {17, 1, 2, 3, 4, 0, 2, 0, 0},
            {17, 1, 2, 3, 4, 0, 0, 0, 0},
            {17, geometry_key(Shape::Polygon{{{0, 0}, {1, 1}}}), 0, 0, 0, 0, 4, 0, 0},
            {17, geometry_key(Path{{PathSeg::move_to(1, 2)}, true}), 0, 0, 0, 1, 3, 0, 0},
            {24, 1, 2, 0, 0, 0, 0, 0, 4294901760.0},
            {24, 0, 0, 0, 0, 0, 0, 0, 0},
            {25, 12, 0, 0, 0, 0, 0, 0, 0},
            {8, 0, 0, 0, 0, 0, 0, 0, 0},
            {9, 0, 0, 0, 0, 0, 0, 0, 0},
            {10, 1, 2, 3, 4, 5, 6, 0, 0},
        };
        // This has to be an ASSERT: with a row missing, the loop below would read past the end of
        // the list.
        ASSERT_EQ(record_count(e), want.size());
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(record(e.records, i), want[i]) << "record " << i;
        // Texts follow row order, so a font's family comes before the string it styles. The op
        // that sets only a weight still writes an empty family name.
        EXPECT_EQ(e.texts, (std::vector<std::string>{"Hi", "Odd Name ", "Hi", "", "Hi", "0,0 1,1", "M 1 2"}));
    });
}

// A reader that takes texts by record code consumes exactly the texts written.
TEST(DrawEncoding, ReaderTextAccountingMatches) {
    with_light_palette([] {
        const std::vector<DrawOp> ops{
            DrawOp::stroke(Shape::Polygon{{{0, 0}}}, StrokeStyle::dashed(1, {2}),
                           LinearGradient::vertical(kRed, kRed)),
            DrawOp::clip(Path{{PathSeg::close()}, false}),
            DrawOp::clip(Shape::rect(0, 0, 1, 1)),
            DrawOp::Text{"x", CanvasFont{std::nullopt, true, std::nullopt}, {}, 10, kRed, {}},
        };
        // The pointer is null in the first round and set in the second, so the accounting is
        // checked with and without a number list.
        for (bool with_numbers : {false, true}) {
            std::vector<double> numbers;
            auto e = encode_ops_into(ops, with_numbers ? &numbers : nullptr);
            std::size_t taken = 0;
            for (std::size_t i = 0; i < record_count(e); ++i) {
                const Record r = record(e.records, i);
                auto code = op_code_from_wire(r[0]);
                ASSERT_TRUE(code.has_value());
                // The code alone does not decide this. A clip row takes a text for a path but none
                // for a rectangle, so the clip kind in slot 6 is passed along as well.
                if (op_code_takes_text(*code, r[6]))
                    ++taken;
            }
            EXPECT_EQ(taken, e.texts.size());
        }
    });
}

// Codes arrive as doubles, so the conversion has to refuse whatever is not a whole number from 0
// to 25: 26 is just past the last code, 2.5 has a fraction, and NaN fails every ordered
// comparison. Negative zero equals zero and is accepted.
TEST(OpCode, FromWire) {
    EXPECT_EQ(op_code_from_wire(25), OpCode::Blend);
    EXPECT_EQ(op_code_from_wire(0), OpCode::FillRect);
    EXPECT_EQ(op_code_from_wire(-0.0), OpCode::FillRect);
    for (double bad : {26.0, 2.5, -1.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(op_code_from_wire(bad).has_value()) << bad;
}

TEST(DrawOp, CopiesShareInstancesAndCompareByValue) {
    const DrawOp a = DrawOp::instances(Shape::rect(0, 0, 1, 1), {{1, 1}}, std::nullopt, kRed);
    const DrawOp b = a;
    EXPECT_EQ(a.as<DrawOp::Path>()->instances, b.as<DrawOp::Path>()->instances);
    // Ops built separately do not share a list, so this equality must come from comparing the
    // offsets themselves.
    EXPECT_EQ(a, DrawOp::instances(Shape::rect(0, 0, 1, 1), {{1, 1}}, std::nullopt, kRed));
    EXPECT_NE(a, DrawOp::instances(Shape::rect(0, 0, 1, 1), {{1, 2}}, std::nullopt, kRed));
    EXPECT_NE(DrawOp::save(), DrawOp::restore());
}

// A change check compares the last ops with the new ones: a NaN anywhere must
// count as a change, also when the copy shares its instance list.
TEST(DrawOp, ANaNInAnyVariantIsUnequalToItsCopy) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Shape unit = Shape::rect(0, 0, 1, 1);
    DrawOp::Text text{"a", {}, {0, 0}, 12, kRed, {}};
    DrawOp::Text text_nan_size = text;
    text_nan_size.size = nan;
    DrawOp::Text text_nan_at = text;
    text_nan_at.position = {nan, 0};
    // Each entry puts a single NaN into a different field, so a field left out of the comparison
    // shows up under its name. The path offset case hides it in the second point, behind one that
    // compares equal.
    const struct Case {
        const char *name;
        DrawOp op;
    } cases[] = {
        {"fill shape", DrawOp::fill(Shape::rect(nan, 0, 1, 1), kRed)},
        {"fill paint", DrawOp::fill(unit, Color{1, nan, 0, 1})},
        {"stroke width", DrawOp::stroke(unit, StrokeStyle::plain(nan), kRed)},
        {"stroke dash", DrawOp::stroke(unit, StrokeStyle::dashed(1, {2, nan}), kRed)},
        {"text size", text_nan_size},
        {"text position", text_nan_at},
        {"path shape", DrawOp::instances(Shape::rect(0, nan, 1, 1), {{1, 1}}, std::nullopt, kRed)},
        {"path offset", DrawOp::instances(unit, {{1, 1}, {nan, 2}}, std::nullopt, kRed)},
        {"path stroke", DrawOp::instances(unit, {{1, 1}}, StrokeStyle::plain(nan), kRed)},
        {"path paint", DrawOp::instances(unit, {{1, 1}}, std::nullopt, Color{nan, 0, 0, 1})},
        {"image opacity", DrawOp::Image{std::nullopt, 1, {0, 0, 1, 1}, nan}},
        {"image source", DrawOp::Image{Rect{nan, 0, 1, 1}, 1, {0, 0, 1, 1}, 1}},
        {"clip", DrawOp::clip(Shape::rect(0, 0, nan, 1))},
        {"shadow blur", DrawOp::shadow(Ink::fixed(kRed), nan, 0, 0)},
        {"shadow colour", DrawOp::shadow(Ink::fixed({0, 0, 0, nan}), 1, 0, 0)},
        {"transform", DrawOp::transform({1, 0, 0, 1, nan, 0})},
    };
    for (const Case &c : cases) {
        // The copy catches a shortcut that treats a shared instance list as equal without looking
        // inside. Comparing the op with itself below catches the same shortcut on the object's
        // address.
        const DrawOp copy = c.op;
        EXPECT_NE(c.op, copy) << c.name;
        EXPECT_FALSE(c.op == c.op) << c.name;
    }
    // Without the NaN the same shared copy is equal.
    const DrawOp path = DrawOp::instances(unit, {{1, 1}}, std::nullopt, kRed);
    const DrawOp path_copy = path;
    EXPECT_EQ(path, path_copy);
    // A default Path op has to be comparable too: it differs from a filled one and equals another
    // default.
    EXPECT_NE(path, DrawOp(DrawOp::Path{}));
    EXPECT_EQ(DrawOp(DrawOp::Path{}), DrawOp(DrawOp::Path{}));
}

} // namespace
} // namespace zox_spec
