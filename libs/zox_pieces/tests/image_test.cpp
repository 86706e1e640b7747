/*
 * Checks how images are drawn, named and decoded. The drawing test calls AsyncImage::draw directly
 * and inspects the list of operations; the others build pieces and look at props, patches or
 * replayed drawing. Decoding is a round trip: a piece with bytes sends a numbered decode_image
 * request, and the test plays the toolkit by sending ImageDecoded with that number. Posted work
 * runs only when the test platform is advanced, so the fixture drains it before and after a test.
 */
#include "support.h"

#include "zox_pieces/async_image/async_image.h"
#include "zox_pieces/image/image_pieces.h"

#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zox_pieces::test {
namespace {

using zox_geometry::Rect;
using zox_reactive::Signal;
using zox_spec::DrawOp;
using zox_spec::ImagePatch;
using zox_spec::ImageSource;
using zox_spec::Shape;

// The handle 77 comes back in the recorded image operation, which shows that this bitmap was the
// one drawn.
zox_core::image::Bitmap bitmap_of(std::uint32_t w, std::uint32_t h) {
    zox_spec::BitmapInfo info;
    info.pixels = {w, h};
    return zox_core::image::bitmap_from(77, info);
}

// Runs the drawing into a bare Draw, without a tree or toolkit, and returns the recorded
// operations in order.
std::vector<DrawOp> drawn(AsyncImage::Clip clip, AsyncImage::Mode mode, Rect bounds,
                          std::optional<zox_core::image::Bitmap> bitmap) {
    Draw d;
    AsyncImage::draw(d, bounds, clip, zox_geometry::Color{0.5, 0.5, 0.5, 1}, mode, bitmap);
    return std::move(d).take();
}

class Images : public PiecesTest {
public:
    void SetUp() override {
        // Runs work left due on the shared test platform before this test has a tree it could
        // touch.
        zox_core::testing::test_platform().run_due();
        PiecesTest::SetUp();
    }
    void TearDown() override {
        PiecesTest::TearDown();
        // Tasks are stopped after the tree is gone and then allowed again, as the next test in the
        // process needs them. Advancing the clock afterwards runs out whatever timers are left.
        zox_core::present::shutdown_tasks();
        zox_core::present::resume_tasks_after_remount();
        zox_core::testing::test_platform().advance(1'000'000);
    }
    std::uint64_t last_decode_request() {
        // The request number is the first word of the latest call's detail, so at least one decode
        // must have been recorded.
        std::istringstream in(toolkit().calls("decode_image").back().detail);
        std::uint64_t request = 0;
        in >> request;
        return request;
    }
    void answer(std::uint64_t request, std::uint32_t w, std::uint32_t h) {
        zox_spec::BitmapInfo info;
        info.pixels = {w, h};
        // The answer goes to the application node and is matched by its request number alone.
        // advance(0) then runs the work posted for it, and flush() brings the result to the
        // canvas.
        toolkit().send(zox_spec::NodeId::application(), zox_spec::Event::ImageDecoded{request, info});
        zox_core::testing::test_platform().advance(0);
        flush();
    }
};

// A 200 by 100 bitmap in a 100 by 100 box: Fit scales by 0.5 to 100 by 50 and centres it at y =
// 25; Fill keeps 200 by 100 and starts at x = -50, leaving the clip to cut both sides; Stretch
// takes the box as it is.
TEST_F(Images, FittedAndFilledBitmapsAndTheClipShapes) {
    zox_core::image::Bitmap wide = bitmap_of(200, 100);
    struct Case {
        AsyncImage::Mode mode;
        Rect dest;
    };
    for (Case c :
         {Case{AsyncImage::Mode::Fit, {0, 25, 100, 50}}, Case{AsyncImage::Mode::Fill, {-50, 0, 200, 100}},
          Case{AsyncImage::Mode::Stretch, {0, 0, 100, 100}}}) {
        std::vector<DrawOp> ops = drawn({}, c.mode, {0, 0, 100, 100}, wide);
        ASSERT_EQ(ops.size(), 5u); // save, clip, placeholder, image, restore
        EXPECT_EQ(ops[3].as<DrawOp::Image>()->dest, c.dest) << int(c.mode);
        EXPECT_EQ(ops[3].as<DrawOp::Image>()->bitmap, 77u);
    }
    std::vector<DrawOp> circle =
        drawn({AsyncImage::Clip::Form::Circle, 0}, AsyncImage::Mode::Fit, {0, 0, 100, 60}, std::nullopt);
    ASSERT_EQ(circle.size(), 4u); // no bitmap: the placeholder only
    // The circle's diameter is the shorter side, 60, centred across the width: (100 - 60) / 2 =
    // 20.
    EXPECT_EQ(circle[1].as<DrawOp::Clip>()->shape, Shape(Shape::Ellipse{{20, 0, 60, 60}}));
    // A bitmap with a zero side has no ratio to scale by and is treated like no bitmap at all.
    EXPECT_EQ(drawn({}, AsyncImage::Mode::Fit, {0, 0, 10, 10}, bitmap_of(0, 5)).size(), 4u);
}

// A weight is appended to the resource name after two underscores, and Regular adds nothing. A
// change of the name signal keeps the weight, so "b" becomes "b__bold".
TEST_F(Images, VectorWeightsNameTheirResources) {
    EXPECT_EQ(weighted_name({"star"}, VectorWeight::Bold), "star__bold");
    EXPECT_EQ(weighted_name({"star"}, VectorWeight::Light), "star__light");
    EXPECT_EQ(weighted_name({"star"}, VectorWeight::Regular), "star");
    Signal<VectorName> name(VectorName{"a"});
    RNode node = build(Vector(name, VectorWeight::Bold));
    EXPECT_EQ(props<zox_spec::ImageProps>(node).source, ImageSource::named("a__bold"));
    name.set(VectorName{"b"});
    flush();
    EXPECT_EQ(last_patch<ImagePatch>(node), (ImagePatch{ImagePatch::Source{ImageSource::named("b__bold")}}));
}

// Sources are compared by buffer and not by content: equal bytes in a new buffer count as a change
// and cost a patch.
TEST_F(Images, ImageBytesPatchByBufferIdentity) {
    ImageSource first = ImageSource::from({1, 2, 3});
    Signal<ImageSource> source(first);
    RNode node = build(Image(source));
    source.set(first); // the same buffer
    flush();
    EXPECT_EQ(patches(node), 0u);
    source.set(ImageSource::from({1, 2, 3})); // equal bytes, another buffer
    flush();
    EXPECT_EQ(patches(node), 1u);
    RNode sized = build(Image(ImageName{"logo"}).resizable());
    // A resizable image takes the proposed 40 and has no height of its own when none is proposed.
    EXPECT_EQ(measure(sized, {40.0, std::nullopt}), (zox_geometry::Size{40, 0}));
}

TEST_F(Images, OnlyTheLastBytesAreDecodedAndShown) {
    using Bytes = AsyncImage::Bytes;
    Signal<Bytes> bytes(
        Bytes{std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1})});
    RNode outer = build(AsyncImage(bytes));
    RNode node = children(outer)[0];
    EXPECT_EQ(kind(node), "zox.canvas");
    ASSERT_EQ(toolkit().count("decode_image"), 1u);
    std::uint64_t first = last_decode_request();
    bytes.set(Bytes{std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{2})});
    flush();
    ASSERT_EQ(toolkit().count("decode_image"), 2u);
    std::uint64_t second = last_decode_request();
    // Answers are delivered oldest first, the order in which a late result could replace the newer
    // image.
    answer(first, 10, 10);                       // the aborted decode's answer writes nothing
    EXPECT_EQ(record(node).replayed.size(), 4u); // still the placeholder alone
    answer(second, 20, 10);
    ASSERT_EQ(record(node).replayed.size(), 5u);
    // The image comes fourth, after the save, the clip and the placeholder.
    EXPECT_TRUE(record(node).replayed[3].as<DrawOp::Image>());
}

TEST_F(Images, RemovingThePieceAbortsItsDecode) {
    using Bytes = AsyncImage::Bytes;
    Signal<Bytes> bytes(
        Bytes{std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1})});
    build(AsyncImage(bytes));
    std::uint64_t request = last_decode_request();
    // Disposing the scope is what aborts the decode; the request number was read before, so an
    // answer can still be sent for it.
    scope_.dispose();
    toolkit().clear_calls();
    zox_spec::BitmapInfo info;
    info.pixels = {10, 10};
    // Sent directly and not through answer(), which would also advance the platform and hide
    // whether the release needed a task.
    toolkit().send(zox_spec::NodeId::application(), zox_spec::Event::ImageDecoded{request, info});
    // Nobody waits for it: the bitmap made for the answer goes straight back,
    // before any task could run.
    EXPECT_EQ(toolkit().count("release_image"), 1u);
    bytes.set(std::nullopt);
    flush();
    EXPECT_EQ(toolkit().count("decode_image"), 0u);
}

} // namespace
} // namespace zox_pieces::test
