/*
 * Follows images through asynchronous decoding, encoding and rendering against the recording
 * toolkit. The first poll of a future sends the request, the answer arrives within that call or
 * later as an event, and the future then yields a Bitmap handle. Dropping the last handle releases
 * the native image, or queues the release while the tree is in use. The tests read request and
 * bitmap ids from the recorded calls, answer by hand and compare the releases.
 */
#include "task_support.h"
#include "tree_support.h"

#include "zox_core/image/image.h"
#include "zox_core/image/render.h"

#include "zox_async/coro/async.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace zox_core {
namespace {

using image::Bitmap;
using zox_spec::BitmapInfo;
using zox_spec::Event;
using zox_spec::ExportError;
using zox_spec::ImageError;

// A few bytes are enough, because the answer comes from the test and not from reading them.
zox_spec::SharedBytes png_bytes() {
    return std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'});
}
BitmapInfo info(std::uint32_t w, std::uint32_t h) {
    BitmapInfo i;
    i.pixels = {w, h};
    return i;
}
std::string text(const ExportError &e) {
    std::ostringstream out;
    out << e;
    return out.str();
}

using DecodeResult = std::expected<Bitmap, ImageError>;

// The bytes are taken by value so that they live in the coroutine frame. The target must outlive
// the task; it stays empty until the decode ends, which tells a waiting decode from a failed one.
zox_async::Async<void> decode_into(zox_spec::SharedBytes bytes, std::optional<DecodeResult> *out) {
    *out = co_await image::decode(std::move(bytes));
}

class Images : public testing::TreeTest {
protected:
    // Runs jobs left over from the base set-up, so that they do not mix with those of the test.
    void SetUp() override {
        testing::TreeTest::SetUp();
        testing::test_platform().run_due();
    }
    // Tasks end while the tree still stands, and are then allowed again for the next test. The
    // clock jumps far ahead so that no delayed job outlives its test.
    void TearDown() override {
        present::shutdown_tasks();
        present::resume_tasks_after_remount();
        testing::test_platform().advance(1'000'000);
        testing::TreeTest::TearDown();
    }
    // The request and bitmap ids of the last decode_image call.
    std::pair<std::uint64_t, std::uint64_t> last_decode() {
        // The detail text starts with the request id, followed by the bitmap id. At least one
        // decode must have been recorded, as back() needs an entry.
        auto calls = toolkit().calls("decode_image");
        std::istringstream in(calls.back().detail);
        std::uint64_t r = 0, b = 0;
        in >> r >> b;
        return {r, b};
    }
    // Ids as text, in the order in which they were released.
    std::vector<std::string> released() {
        std::vector<std::string> out;
        for (const auto &c : toolkit().calls("release_image"))
            out.push_back(c.detail);
        return out;
    }
    // Answers are addressed to the application, not to a view, and are matched by the request id
    // alone.
    void answer_decode(std::uint64_t request, std::expected<BitmapInfo, ImageError> result) {
        toolkit().send(zox_spec::NodeId::application(), Event::ImageDecoded{request, std::move(result)});
    }
};

TEST_F(Images, ADecodeAnsweredInsideTheCallCompletesInTheFirstPoll) {
    // Set before the task starts, so the toolkit replies while decode_image is still running and
    // the future must cope with an answer before it first waits.
    toolkit().answers().decode = info(4, 2);
    std::optional<DecodeResult> out;
    auto h = present::task(decode_into(png_bytes(), &out));
    EXPECT_TRUE(h.is_finished());
    // Checks both layers, that the task wrote a result and that the result is a bitmap, since the
    // lines below dereference twice.
    ASSERT_TRUE(out && *out);
    EXPECT_EQ((**out).info().pixels.width, 4u);
    auto [request, id] = last_decode();
    EXPECT_EQ((**out).id(), id);
    std::ostringstream debug;
    debug << **out;
    // rfind with position 0 matches at the very start or not at all, so this is a test for a
    // prefix.
    EXPECT_EQ(debug.str().rfind("Bitmap { id: " + std::to_string(id) + ", info: BitmapInfo {", 0), 0u);
    out.reset(); // the last handle goes: released at once, the tree being free
    EXPECT_EQ(released(), (std::vector<std::string>{std::to_string(id)}));
}

TEST_F(Images, AnAbandonedDecodeReleasesItsBitmap) {
    // Dropped before the answer: released when it arrives.
    {
        // Starting the task polls the future at once, which sends the request. The abort has to
        // come before f.reset(), as the closure reads f by reference.
        auto f = std::make_unique<image::DecodeFuture>(image::decode(png_bytes()));
        present::task(std::make_unique<test::Scripted>(
                          std::make_shared<test::Script>(),
                          [&](zox_async::Context &cx, int) { return f->poll(cx).is_ready(); }))
            .abort();
        f.reset();
    }
    auto [request, id] = last_decode();
    EXPECT_TRUE(released().empty());
    answer_decode(request, info(1, 1));
    EXPECT_EQ(released(), (std::vector<std::string>{std::to_string(id)}));
    // Dropped after the answer arrived, before it was polled: released by the drop.
    std::optional<DecodeResult> out;
    // Polled by hand with a waker that does nothing, so the answer can arrive without anyone
    // collecting it.
    auto f = std::make_unique<image::DecodeFuture>(image::decode(png_bytes()));
    auto noop = zox_async::Waker::noop();
    zox_async::Context cx(noop);
    EXPECT_TRUE(f->poll(cx).is_pending());
    auto [request2, id2] = last_decode();
    answer_decode(request2, info(1, 1));
    // The bitmap now sits in the future, unclaimed. Without a release on drop the native image
    // would stay alive with no owner.
    f.reset();
    EXPECT_EQ(released().back(), std::to_string(id2));
}

TEST_F(Images, ABitmapDroppedInsideATreeAccessIsReleasedAtTheNextPumpRound) {
    // Wraps an id without a decode, so dropping this handle is the one thing that can cause the
    // release.
    std::optional<Bitmap> bitmap = image::bitmap_from(41, info(1, 1));
    // The tree is held for the length of this call, so the release has to wait. It goes out in the
    // pump at the end of the access, before with_tree returns, which is why no job is run in
    // between.
    with_tree([&](TreeOps &) {
        bitmap.reset();
        EXPECT_EQ(image::deferred_release_count(), 1u);
        EXPECT_TRUE(released().empty());
    });
    EXPECT_EQ(released(), (std::vector<std::string>{"41"}));
    // Still busy when flushed: it stays queued.
    bitmap = image::bitmap_from(42, info(1, 1));
    with_tree([&](TreeOps &) {
        bitmap.reset();
        // An explicit flush must not reach the toolkit either while the tree is held, nor may it
        // lose the entry.
        image::flush_deferred_releases();
        EXPECT_EQ(image::deferred_release_count(), 1u);
    });
    EXPECT_EQ(image::deferred_release_count(), 0u);
}

TEST_F(Images, AnUninstallFailsWaitingRequestsAndReleasesWhatWasQueued) {
    std::optional<DecodeResult> decoded;
    present::task(decode_into(png_bytes(), &decoded));
    auto [request, id] = last_decode();
    std::optional<std::expected<image::Bytes, ImageError>> encoded;
    // Kept alive to the end of the test, which is why 77 is missing from the releases expected
    // below.
    auto held = image::bitmap_from(77, info(1, 1));
    auto encode = std::make_shared<image::EncodeFuture>(held.encode({}));
    // The task keeps its own share of the future and stores the result in the round that finds it
    // ready.
    present::task(std::make_unique<test::Scripted>(std::make_shared<test::Script>(),
                                                   [&, encode](zox_async::Context &cx, int) {
                                                       auto p = encode->poll(cx);
                                                       if (p.is_ready())
                                                           encoded = p.take();
                                                       return p.is_ready();
                                                   }));
    // A release queued while the tree was busy, still waiting at the uninstall.
    std::optional<Bitmap> late = image::bitmap_from(88, info(1, 1));
    with_tree([&](TreeOps &) {
        late.reset();
        // With the flag left set, the end of this access would pump and release 88 before the
        // uninstall is reached.
        tls().tree.pump_pending = false; // as when the pump never came round
    });
    image::reset(); // what uninstalling the tree does first
    EXPECT_EQ(released(), (std::vector<std::string>{"88"}));
    // The reset fails the requests and wakes the tasks, but they see the error when their posted
    // jobs run.
    testing::test_platform().run_due();
    ASSERT_TRUE(decoded && encoded);
    EXPECT_EQ(decoded->error(), ImageError::Unavailable);
    EXPECT_EQ(zox_spec::message(encoded->error()), "image support is unavailable on this backend");
    // The toolkit lives on: a late result of the failed decode releases its bitmap.
    answer_decode(request, info(2, 2));
    EXPECT_EQ(released().back(), std::to_string(id));
}

TEST_F(Images, WithoutDecodeSupportNoRequestIsMade) {
    toolkit().answers().capabilities[zox_spec::Cap::ImageDecode] = zox_spec::Support::Unsupported;
    EXPECT_EQ(image::image_decode_support(), zox_spec::Support::Unsupported);
    std::optional<DecodeResult> out;
    present::task(decode_into(png_bytes(), &out));
    // The task finishes without an answer from the toolkit, so a caller is not left waiting on a
    // backend that cannot decode.
    ASSERT_TRUE(out);
    EXPECT_EQ(out->error(), ImageError::Unavailable);
    EXPECT_EQ(toolkit().count("decode_image"), 0u);
}

TEST_F(Images, BitmapAdmission) {
    struct Case {
        double w, h, scale;
        std::optional<std::string> refusal;
    };
    double nan = std::numeric_limits<double>::quiet_NaN();
    double inf = std::numeric_limits<double>::infinity();
    std::string empty = "the drawing has no size or the PDF has no pages";
    // Limits apply to pixels after scaling: 8192.5 at scale 2 is 16385. A bitmap of 8192 × 8192 is
    // still admitted, and one more row is not. Sizes must be finite and above zero, though the
    // smallest positive double will do.
    std::vector<Case> cases{
        {100, 100, 2.0, std::nullopt},
        {8192.5, 1, 2.0, "a 16385 × 2 pixel bitmap is too large to render"},
        {8192, 8192, 1.0, std::nullopt},
        {8192, 8193, 1.0, "a 8192 × 8193 pixel bitmap is too large to render"},
        {0, 10, 1.0, empty},
        {10, -1, 1.0, empty},
        {10, 10, nan, empty},
        {nan, 10, 1.0, empty},
        {inf, 10, 1.0, empty},
        {std::numeric_limits<double>::denorm_min(), 1, 1.0, std::nullopt},
    };
    for (const Case &c : cases) {
        auto admitted = image::admit_bitmap(c.w, c.h, c.scale);
        if (c.refusal) {
            ASSERT_FALSE(admitted) << c.w << "x" << c.h;
            EXPECT_EQ(text(admitted.error()), *c.refusal);
        } else {
            // The message is evaluated when the check fails and not otherwise, so error() is not
            // read from an admitted bitmap.
            EXPECT_TRUE(admitted) << c.w << "x" << c.h << " " << text(admitted.error());
        }
    }
    EXPECT_EQ(text(image::admit_pdf({}).error()), empty);
    // A first page without width is refused with the same error as a document without pages.
    EXPECT_EQ(text(image::admit_pdf({zox_spec::PdfPage{{}, 0, 100}}).error()), empty);
    EXPECT_TRUE(image::admit_pdf({zox_spec::PdfPage{{}, 10, 100}}));
}

TEST_F(Images, ARenderingAtScaleTwoAndItsAbandonedResult) {
    auto noop = zox_async::Waker::noop();
    zox_async::Context cx(noop);
    // 100 × 100 at scale 2 makes the 200 × 200 pixels that the answer reports.
    auto f = std::make_unique<image::RenderBitmap>(image::render_bitmap({}, 100, 100, 2.0));
    EXPECT_TRUE(f->poll(cx).is_pending());
    auto call = toolkit().calls("render_bitmap").back();
    std::istringstream in(call.detail);
    std::uint64_t request = 0, id = 0;
    in >> request >> id;
    // The request cannot be recalled, so the bitmap is released when its result arrives, as with a
    // decode.
    f.reset(); // dropped before the result
    toolkit().send(zox_spec::NodeId::application(), Event::BitmapRendered{request, info(200, 200)});
    EXPECT_EQ(released().back(), std::to_string(id));
}

TEST_F(Images, CanvasExportsFollowTheToolkitAndAreNotCachedWhileBusy) {
    toolkit().answers().capabilities[zox_spec::Cap::CanvasBitmap] = zox_spec::Support::Unsupported;
    image::reset(); // forgets the cache made at install
    image::CanvasExports busy;
    // The toolkit cannot be asked during a tree access, and the default value is returned. Caching
    // it would make the next call, outside the access, wrong for good.
    with_tree([&](TreeOps &) { busy = image::canvas_exports(); });
    EXPECT_EQ(busy, image::CanvasExports{});
    EXPECT_EQ(image::canvas_exports(), (image::CanvasExports{false, true, false}));
    auto noop = zox_async::Waker::noop();
    zox_async::Context cx(noop);
    auto r = image::render_bitmap({}, 10, 10, 1.0);
    auto p = r.poll(cx);
    ASSERT_TRUE(p.is_ready());
    EXPECT_EQ(text(p.take().error()), "this export is unavailable on this backend");
    EXPECT_EQ(toolkit().count("render_bitmap"), 0u);
}

// The ids must not restart after a reset. A late answer to an old request could otherwise be taken
// for the answer to a new one.
TEST_F(Images, RequestAndBitmapIdsKeepCountingAcrossARemount) {
    toolkit().answers().decode = info(1, 1);
    std::optional<DecodeResult> out;
    present::task(decode_into(png_bytes(), &out));
    auto [r1, b1] = last_decode();
    // Drops the first bitmap before the reset, leaving the target empty for the second decode.
    out.reset();
    image::reset();
    present::task(decode_into(png_bytes(), &out));
    auto [r2, b2] = last_decode();
    EXPECT_GT(r2, r1);
    EXPECT_GT(b2, b1);
}

} // namespace
} // namespace zox_core
