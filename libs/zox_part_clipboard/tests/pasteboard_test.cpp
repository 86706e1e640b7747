/*
 * Tests reads and writes through the general pasteboard, first with an in-memory board that
 * answers at once, then with one whose data arrives later. The fixture installs a new
 * MemoryPasteboard for each of its tests, and read_now() and write_now() drive the futures to
 * their end. The general pasteboard is shared by the whole process, so the fixture puts null back
 * in TearDown and the remote test does so in its last line. Many checks look straight at the
 * board's items and call count to see what really reached it.
 */
#include "memory_pasteboard.h"

#include "zox_async/future/block_on.h"
#include "zox_async/oneshot/oneshot.h"
#include "zox_part_clipboard/clipboard/text.h"
#include "zox_part_clipboard/clipboard/transfer.h"
#include "zox_part_clipboard/content/limits.h"
#include "zox_part_clipboard/pasteboard/general_pasteboard.h"
#include "zox_process/core/panic.h"

#include <gtest/gtest.h>

#include <thread>

using namespace zox_part_clipboard;
using clipboard_testing::bytes;
using clipboard_testing::MemoryPasteboard;
using clipboard_testing::text_of;

namespace {

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        board = std::make_shared<MemoryPasteboard>();
        install_pasteboard(board);
    }
    void TearDown() override { install_pasteboard(nullptr); }

    // The future is kept in a local because block_on works on a reference to it and must finish
    // before it is destroyed.
    static ReadResult read_now(const std::vector<std::string> &types) {
        auto future = read(types);
        return zox_async::block_on(*future);
    }
    static WriteResult write_now(Content content) {
        auto future = write(std::move(content));
        return zox_async::block_on(*future);
    }

    // The same object that is installed, so tests can prepare its content and see what the
    // clipboard stored.
    std::shared_ptr<MemoryPasteboard> board;
};

} // namespace

TEST_F(Clipboard, OperationsAreReadyAtTheFirstPoll) {
    auto future = read({"text/plain"});
    zox_async::Waker waker;
    zox_async::Context cx(waker);
    // The board answers at once, so one poll is enough. That poll takes the result away, and
    // polling again must panic rather than return an empty one.
    EXPECT_TRUE(future->poll(cx).is_ready());
    EXPECT_THROW(future->poll(cx), zox_process::Panic);
}

TEST_F(Clipboard, TextRoundTripsThroughThePlainTextType) {
    EXPECT_FALSE(has_text());
    EXPECT_EQ(get_text(), std::nullopt);
    ASSERT_TRUE(set_text("h\xc3\xa9llo"));
    EXPECT_TRUE(has_text());
    EXPECT_EQ(get_text(), "h\xc3\xa9llo");
    // Looks at the raw item as well, since set_text() and get_text() could otherwise agree with
    // each other on a wrong type.
    EXPECT_EQ(text_of(board->items.at("public.utf8-plain-text")), "h\xc3\xa9llo");

    auto read = read_now({"text/plain"});
    // A read has two layers: the outer result is false on an error, the inner optional is empty
    // when no requested type is present.
    ASSERT_TRUE(read && *read);
    EXPECT_EQ((*read)->mime, "text/plain");
    EXPECT_EQ(text_of((*read)->data), "h\xc3\xa9llo");

    // Setting text replaces everything else the pasteboard held.
    board->items["public.png"] = bytes("png");
    // Empty text is still text: one item remains, and get_text() gives an empty string instead of
    // nothing.
    ASSERT_TRUE(set_text(""));
    EXPECT_EQ(board->items.size(), 1u);
    EXPECT_EQ(get_text(), "");
}

TEST_F(Clipboard, ReadReturnsTheFirstPreferredTypePresent) {
    board->items["public.utf8-plain-text"] = bytes("text");
    board->items["text/html"] = bytes("<b>html</b>");
    struct Case {
        std::vector<std::string> types;
        std::optional<std::string> mime;
    };
    // Both text and HTML are on the board, so the caller's order decides: asking for HTML first
    // yields HTML. The last row is a well-formed MIME type, with a slash where the pasteboard type
    // has a dot, and so matches nothing.
    const Case cases[] = {
        {{"image/png", "text/plain"}, "text/plain"},
        {{"text/html", "text/plain"}, "text/html"},
        {{"image/png", "image/gif"}, std::nullopt},
        {{"public/utf8-plain-text"}, std::nullopt},
    };
    for (const auto &c : cases) {
        auto result = read_now(c.types);
        // Finding none of the types is a successful read with nothing in it, not an error.
        ASSERT_TRUE(result);
        ASSERT_EQ(result->has_value(), c.mime.has_value()) << c.types.front();
        if (c.mime) {
            EXPECT_EQ((*result)->mime, *c.mime);
        }
    }
}

TEST_F(Clipboard, ReadRejectsBadTypesBeforeTouchingThePasteboard) {
    // No types at all, a bad type after a good one, and a type with a parameter. The second case
    // shows that the whole list is checked before any lookup, as the good type alone would have
    // led to the board.
    const std::vector<std::string> cases[] = {{}, {"text/plain", "bad"}, {"text/plain;charset=utf-8"}};
    for (const auto &types : cases) {
        auto result = read_now(types);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), Error::InvalidData);
    }
    EXPECT_EQ(board->calls, 0);
}

TEST_F(Clipboard, ReadRefusesOversizedData) {
    // One buffer is a single byte over the read limit, the other exactly at it.
    board->items["public.png"] = std::make_shared<const std::vector<std::uint8_t>>(kMaxDataBytes + 1);
    board->items["public.tiff"] = std::make_shared<const std::vector<std::uint8_t>>(kMaxDataBytes);
    auto result = read_now({"image/png", "text/plain"});
    ASSERT_FALSE(result);
    // Oversized data is reported as an error, not passed off as a missing type.
    EXPECT_EQ(result.error(), Error::TooLarge);
    auto exact = read_now({"image/tiff"});
    ASSERT_TRUE(exact && *exact);
    EXPECT_EQ((*exact)->size(), kMaxDataBytes);
}

TEST_F(Clipboard, WriteStoresEachRepresentationUnderItsPasteboardType) {
    auto result = write_now(Content{
        {{"text/plain", bytes("hi")}, {"image/png", bytes("png")}, {"application/x-zox", bytes("own")}}});
    ASSERT_TRUE(result);
    // The result lists MIME types in the order they were offered, not the pasteboard types they
    // were stored under.
    EXPECT_EQ(*result, (std::vector<std::string>{"text/plain", "image/png", "application/x-zox"}));
    EXPECT_EQ(text_of(board->items.at("public.utf8-plain-text")), "hi");
    EXPECT_EQ(text_of(board->items.at("public.png")), "png");
    EXPECT_EQ(text_of(board->items.at("application/x-zox")), "own");
    EXPECT_EQ(get_text(), "hi");
}

TEST_F(Clipboard, WriteReportsOnlyWhatThePasteboardAccepted) {
    board->refused = {"public.png"};
    auto result = write_now(Content{{{"image/png", bytes("png")}, {"text/plain", bytes("hi")}}});
    ASSERT_TRUE(result);
    // Partial acceptance counts as success, so callers must look at the returned list to learn
    // what was dropped.
    EXPECT_EQ(*result, std::vector<std::string>{"text/plain"});
    EXPECT_FALSE(board->items.contains("public.png"));
}

TEST_F(Clipboard, InvalidContentLeavesThePasteboardUntouched) {
    board->items["public.utf8-plain-text"] = bytes("kept");
    auto result = write_now(Content{{{"text/plain", bytes("a")}, {"text/plain", bytes("b")}}});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), Error::InvalidData);
    // Checked before get_text(), which would itself add to the count.
    EXPECT_EQ(board->calls, 0);
    EXPECT_EQ(get_text(), "kept");
}

// A copy that the pasteboard refuses entirely must not first wipe what the user had.
TEST_F(Clipboard, RefusedWriteKeepsThePreviousContent) {
    ASSERT_TRUE(set_text("precious"));
    // Set only now, so that the first copy above still gets through.
    board->refused = {"public.png", "public.utf8-plain-text"};

    auto result = write_now(Content{{{"image/png", bytes("png")}, {"text/plain", bytes("new")}}});
    ASSERT_FALSE(result);
    // With every item refused the write is an error, unlike the partial case, which succeeds with
    // a shorter list.
    EXPECT_EQ(result.error(), Error::Unavailable);
    EXPECT_EQ(get_text(), "precious");

    EXPECT_FALSE(set_text("new"));
    EXPECT_EQ(get_text(), "precious");
}

TEST_F(Clipboard, WithoutAPasteboardNothingIsAvailable) {
    // Takes out the board that SetUp installed, leaving the general pasteboard null.
    install_pasteboard(nullptr);
    EXPECT_EQ(get_text(), std::nullopt);
    EXPECT_FALSE(has_text());
    EXPECT_FALSE(set_text("x"));
    auto read = read_now({"text/plain"});
    ASSERT_FALSE(read);
    // A missing pasteboard is an error for read() and write(), while the text helpers above report
    // it as no text or false.
    EXPECT_EQ(read.error(), Error::Unavailable);
    auto written = write_now(Content{{{"text/plain", bytes("x")}}});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), Error::Unavailable);
}

TEST_F(Clipboard, AccessFromManyThreadsIsSerialised) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 300; ++i) {
                // Adding t shifts each thread by one step, so at i = 0 the four threads take cases
                // 0, 1, 2 and 3. Over 300 rounds every thread runs each case 75 times.
                switch ((t + i) % 4) {
                case 0:
                    set_text("text " + std::to_string(i));
                    break;
                case 1:
                    (void)get_text();
                    break;
                case 2:
                    (void)has_text();
                    break;
                default:
                    (void)write_now(Content{{{"text/plain", bytes("w")}, {"image/png", bytes("p")}}});
                    (void)read_now({"image/png", "text/plain"});
                }
            }
        });
    }
    // All threads must be done before the board is inspected, since the checks below take no
    // pasteboard lock for the flag.
    for (auto &thread : threads)
        thread.join();
    EXPECT_FALSE(board->overlapped);
    // Both kinds of write include plain text, so it is present whichever one came last.
    EXPECT_TRUE(has_text());
}

namespace {

// Data another program holds: announced at once, arriving when the test sends it.
class RemotePasteboard final : public Pasteboard {
public:
    // A key announces that type. Its sender stays empty until fetch() fills it, after which the
    // test can send data or drop the sender.
    std::map<std::string, std::optional<zox_async::Deliver<std::optional<Data>>>, std::less<>> senders;

    bool has(std::string_view type) override { return senders.find(type) != senders.end(); }
    // Saying yes in has() but giving nothing here is what sends a read on to fetch().
    std::optional<Data> data(std::string_view) override { return std::nullopt; }
    std::vector<bool> replace(std::span<const PasteboardItem> items) override {
        return std::vector<bool>(items.size(), false);
    }
    std::optional<Fetch> fetch(std::string_view type) override {
        auto [deliver, receive] = zox_async::oneshot<std::optional<Data>>();
        // The type must already be a key in senders. The sending half is kept there for the test,
        // while the receiving half goes into the returned future.
        senders.find(type)->second.emplace(std::move(deliver));
        // A dropped sender counts as data that never came.
        struct Mapped final : zox_async::Future<std::optional<Data>> {
            zox_async::Oneshot<std::optional<Data>> inner;
            explicit Mapped(zox_async::Oneshot<std::optional<Data>> i) : inner(std::move(i)) {}
            zox_async::Poll<std::optional<Data>> poll(zox_async::Context &cx) override {
                auto p = inner.poll(cx);
                if (p.is_pending())
                    return zox_async::Poll<std::optional<Data>>::pending();
                auto r = p.take();
                // A sender that was dropped and one that sent an empty value both end as no data.
                return zox_async::Poll<std::optional<Data>>::ready(r ? *r : std::nullopt);
            }
        };
        return Fetch(std::make_unique<Mapped>(std::move(receive)));
    }
};

TEST(RemoteClipboard, AReadOfDataHeldElsewhereCompletesWhenItArrives) {
    auto board = std::make_shared<RemotePasteboard>();
    board->senders["public.png"];
    // Unknown types keep their MIME name as the pasteboard type.
    board->senders["com.example/big"];
    // Naming a key creates it with an empty sender, which is enough for has() to announce the
    // type.
    board->senders["com.example/gone"];
    install_pasteboard(board);

    auto png = read({"image/png"});
    zox_async::Waker waker = zox_async::Waker::noop(); // the context keeps a reference
    zox_async::Context cx(waker);
    // Nothing has been sent yet, so the read must wait instead of reporting the type as absent.
    EXPECT_TRUE(png->poll(cx).is_pending());
    board->senders["public.png"]->send(bytes("PNG!"));
    auto done = png->poll(cx);
    ASSERT_TRUE(done.is_ready());
    ReadResult r = done.take();
    ASSERT_TRUE(r && *r);
    // The result carries the MIME type that was asked for, not the pasteboard type it was fetched
    // under.
    EXPECT_EQ((*r)->mime, "image/png");
    EXPECT_EQ(text_of((*r)->data), "PNG!");

    auto big = read({"com.example/big"});
    // The future has not been polled yet, so a sender exists here only because read() itself
    // starts the fetch.
    board->senders["com.example/big"]->send(
        std::make_shared<const std::vector<std::uint8_t>>(kMaxDataBytes + 1));
    ReadResult too_large = zox_async::block_on(*big);
    ASSERT_FALSE(too_large);
    // Data that arrives late is held to the same size limit as data given at once.
    EXPECT_EQ(too_large.error(), Error::TooLarge);

    auto gone = read({"com.example/gone"});
    board->senders["com.example/gone"].reset(); // the owner went away
    ReadResult nothing = zox_async::block_on(*gone);
    // An owner that goes away gives a successful read with nothing in it, just like an absent
    // type.
    ASSERT_TRUE(nothing);
    EXPECT_FALSE(*nothing);
    install_pasteboard(nullptr);
}

} // namespace
