/*
 * Tests the data side and the target side of drag and drop. Offers are encoded to a byte payload
 * and decoded again, with hand-built payloads to fix the layout and to show what is refused; type
 * names and URI lists get tables of accepted and rejected input. The target tests follow one hover
 * through its steps: a proposal decides on an operation and may enter, and leaving or delivering
 * ends it. Targets carry their entered state from call to call, so the order of calls within a
 * test matters.
 */
#include "zox_spec/transfer/drop.h"
#include "zox_spec/transfer/mime.h"
#include "zox_spec/transfer/offer.h"
#include "zox_spec/transfer/representation.h"
#include "zox_spec/transfer/target.h"
#include "zox_spec/transfer/uri_list.h"

#include "zox_process/core/panic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zox_spec::transfer {
namespace {

// Copies as many bytes as the view spans. A plain literal converts to a view that ends at its
// first NUL, so data with a NUL inside must come as a string built with an explicit length.
Bytes bytes_of(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// Keeps the order and any repeated type, which lets tests build items that `encode` has to refuse.
Item item_of(std::vector<std::pair<std::string, std::string>> reps) {
    Item item;
    for (auto &[mime, data] : reps)
        item.representations.emplace_back(mime, bytes_of(data));
    return item;
}

// Writes the lowest byte first: 1 becomes 01 00 00 00, and 256 becomes 00 01 00 00.
void put_u32(Bytes &out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A payload written by hand: the header with `items` as the item count.
Bytes header(std::uint32_t items) {
    // The length is needed because of the NUL inside: without it the view would end after the six
    // letters, not after all 8 bytes. With the count the header is 12 bytes long.
    Bytes out = bytes_of(std::string_view("ZOXDND\0\1", 8));
    put_u32(out, items);
    return out;
}

// Both lengths come first, then the type and the data with no terminator or padding. "text/plain"
// with "abc" takes 4 + 4 + 10 + 3 = 21 bytes.
void add_rep(Bytes &out, std::string_view mime, std::string_view data) {
    put_u32(out, static_cast<std::uint32_t>(mime.size()));
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), mime.begin(), mime.end());
    out.insert(out.end(), data.begin(), data.end());
}

TEST(TransferPayload, WorkedBytes) {
    Offer offer{{item_of({{"text/plain", "abc"}})}};
    auto encoded = offer.encode();
    ASSERT_TRUE(encoded);
    Bytes expected = header(1);
    // The number of representations in the item, written once per item before the first of them.
    // The total is 12 for the header, 4 for this count and 21 for the representation: 37.
    put_u32(expected, 1);
    add_rep(expected, "text/plain", "abc");
    EXPECT_EQ(expected.size(), 37u);
    EXPECT_EQ(*encoded, expected);
}

TEST(Representation, TakesATextsBytesAndSharesThemWithCopies) {
    // Seven bytes: three letters, two for the accented one, the NUL and the exclamation mark. The
    // explicit length carries the text past the NUL.
    const std::string text("caf\xc3\xa9\0!", 7);
    const Representation owned("text/plain", text);
    EXPECT_EQ(owned.mime, "text/plain");
    EXPECT_EQ(*owned.data, bytes_of(text)); // every byte, the NUL included
    EXPECT_EQ(*Representation("text/plain", std::string_view("ab")).data, bytes_of("ab"));
    EXPECT_EQ(*Representation("text/plain", "lit").data, bytes_of("lit"));
    EXPECT_EQ(*Representation("text/plain", std::string()).data, Bytes{});
    const Representation copy = owned;
    // Compares addresses, not contents: copying a representation must not duplicate its bytes.
    EXPECT_EQ(copy.data.get(), owned.data.get());
    // A null shared buffer still reads as no bytes.
    EXPECT_EQ(*Representation("text/plain", nullptr).data, Bytes{});
}

TEST(TransferPayload, RoundTripKeepsEveryRepresentation) {
    std::string binary("\0\xff\x01", 3);
    Offer offer{{item_of({{"text/plain", "hello"}, {"image/png", binary}}), item_of({{"text/plain", ""}})}};
    auto encoded = offer.encode();
    ASSERT_TRUE(encoded);
    auto decoded = Offer::decode(*encoded);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->items.size(), 2u);
    EXPECT_EQ(*decoded->items[0].get("image/png").value(), bytes_of(binary));
    // Empty data is still a representation, so `get` returns a value with no bytes; the type
    // missing on the next line returns no value at all.
    EXPECT_EQ(*decoded->items[1].get("text/plain").value(), Bytes{});
    EXPECT_FALSE(decoded->items[1].get("image/png"));
    // Each type is listed once, in the order first met, although "text/plain" occurs in both
    // items.
    EXPECT_EQ(decoded->types(), (std::vector<std::string>{"text/plain", "image/png"}));
    // Encoding the decoded offer gives the same bytes, so neither order nor empty data is lost on
    // the way.
    EXPECT_EQ(decoded->encode(), encoded);
}

TEST(TransferPayload, OffersThatDoNotEncode) {
    Item one = item_of({{"text/plain", "x"}});
    Item many;
    // The types are numbered to differ, so that the count of 33 is the reason for the refusal and
    // not a repeated type.
    for (int i = 0; i < 33; ++i)
        many.representations.emplace_back("text/x" + std::to_string(i), Bytes{});
    Item thirty_two = many;
    thirty_two.representations.pop_back();
    struct Case {
        const char *name;
        Offer offer;
        bool encodes;
    };
    // The limits are inclusive: 256 items and 32 representations encode, one more does not. A type
    // must be unique within its item but may return in another one.
    std::vector<Case> cases = {
        {"no items", Offer{}, false},
        {"256 items", Offer{std::vector<Item>(256, one)}, true},
        {"257 items", Offer{std::vector<Item>(257, one)}, false},
        {"empty item", Offer{{Item{}}}, false},
        {"32 representations", Offer{{thirty_two}}, true},
        {"33 representations", Offer{{many}}, false},
        {"nested payload", Offer{{item_of({{std::string(kTransferMime), "x"}})}}, false},
        {"same type twice", Offer{{item_of({{"text/plain", "a"}, {"text/plain", "b"}})}}, false},
        {"same type in two items", Offer{{one, one}}, true},
        {"invalid type", Offer{{item_of({{"text/plain; charset=utf-8", "a"}})}}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.offer.encode().has_value(), c.encodes) << c.name;

    // The data alone fills the limit exactly, so the header, lengths and type push the payload
    // over it.
    Offer huge{{Item{{Representation("application/octet-stream", Bytes(kMaxPayloadBytes))}}}};
    EXPECT_FALSE(huge.encode());
}

TEST(TransferPayload, MalformedPayloadsDoNotDecode) {
    Bytes good = header(1);
    put_u32(good, 1);
    add_rep(good, "text/plain", "abc");
    // Shows that the unchanged payload decodes; otherwise the altered copies below could fail for
    // a reason they all share.
    ASSERT_TRUE(Offer::decode(good));

    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    // Writes the bytes directly, because `encode` would refuse these types before a payload
    // existed.
    auto one_rep = [](std::string_view mime, std::string_view data) {
        Bytes b = header(1);
        put_u32(b, 1);
        add_rep(b, mime, data);
        return b;
    };
    Bytes two_same = header(1);
    put_u32(two_same, 2);
    add_rep(two_same, "text/plain", "a");
    add_rep(two_same, "text/plain", "b");
    Bytes long_type = header(1);
    put_u32(long_type, 1);
    put_u32(long_type, 256);
    put_u32(long_type, 0);
    long_type.insert(long_type.end(), 256, 'a');
    // Counts far beyond what the bytes could hold are refused before any
    // room is made for them.
    Bytes huge_reps = header(1);
    put_u32(huge_reps, 0xFFFFFFFF);
    Bytes huge_length = header(1);
    put_u32(huge_length, 1);
    put_u32(huge_length, 10);
    put_u32(huge_length, 0xFFFFFFFF);
    // The last 13 bytes of `good` are the 10 of "text/plain" and the 3 of "abc", so this range
    // copies the type alone. No data follows the huge length.
    huge_length.insert(huge_length.end(), good.end() - 13, good.end() - 3);

    struct Case {
        const char *name;
        Bytes bytes;
    };
    // In `good`, byte 7 is the last one of the fixed prefix, and byte 12, right after the header,
    // is the low byte of the representation count. Removing the last byte leaves 2 bytes where the
    // data length says 3.
    std::vector<Case> cases = {
        {"trailing byte", with([](Bytes &b) { b.push_back(0); })},
        {"cut inside data", with([](Bytes &b) { b.pop_back(); })},
        {"11 bytes", Bytes(good.begin(), good.begin() + 11)},
        {"header only", header(1)},
        {"bad magic", with([](Bytes &b) { b[7] = 2; })},
        {"no items", header(0)},
        {"257 items", header(257)},
        {"zero representations", with([](Bytes &b) { b[12] = 0; })},
        {"33 representations", with([](Bytes &b) { b[12] = 33; })},
        {"huge representation count", huge_reps},
        {"MIME length 256", long_type},
        {"huge data length", huge_length},
        {"nested payload", one_rep(kTransferMime, "x")},
        {"type without slash", one_rep("textplain", "x")},
        {"non-ASCII type", one_rep("text/pl\xc3\xa4in", "x")},
        {"same type twice", two_same},
        {"larger than 64 MiB", with([](Bytes &b) { b.resize(kMaxPayloadBytes + 1); })},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(Offer::decode(c.bytes)) << c.name;
}

TEST(TransferMime, Validity) {
    struct Case {
        std::string mime;
        bool valid;
    };
    // Parameters, spaces and wildcards are refused, while capitals pass. The length limit is 255
    // for the whole name: "a/" with 253 letters just fits, with 254 it does not.
    std::vector<Case> cases = {
        {"text/plain", true},
        {"application/vnd.a+json", true},
        {"x/!#$&^_-.", true},
        {"Text/Plain", true},
        {"text/plain;charset=utf-8", false},
        {"text/plain charset", false},
        {"text", false},
        {"text/plain/x", false},
        {"/plain", false},
        {"text/", false},
        {"text/*", false},
        {"text/pl\xc3\xa4in", false},
        {"a/" + std::string(253, 'b'), true},
        {"a/" + std::string(254, 'b'), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(valid_mime(c.mime), c.valid) << c.mime;
}

TEST(TransferUriList, FilePaths) {
    auto paths = [](std::string_view list) { return file_paths(bytes_of(list)); };
    using Paths = std::vector<std::string>;
    // Lines may end in CRLF, "localhost" counts as no host, and %20 is decoded to a space.
    EXPECT_EQ(paths("file:///tmp/a%20b\r\nfile://localhost/tmp/c"), (Paths{"/tmp/a b", "/tmp/c"}));
    // Comments and blank lines are skipped and spaces around a line are trimmed. An escaped slash
    // becomes a real separator in the path, and lowercase hex digits work.
    EXPECT_EQ(paths("# comment\n\n  file:///tmp/a%2Fb%e2%82%ac  \n"), (Paths{"/tmp/a/b\xe2\x82\xac"}));
    // An escaped byte need not form valid UTF-8, whereas the same byte written raw is refused in
    // the list below.
    EXPECT_EQ(paths("file:///%ff"), (Paths{"/\xff"}));
    // One bad line refuses the whole list, even after a good path, and so does a list that yields
    // no path at all.
    for (std::string_view bad :
         {"file:///tmp/a\nhttps://example.com/", "file:///tmp/a?x=1", "file:///tmp/a#top", "file:///tmp/a%2",
          "file:///tmp/%00", "file://", "file://host/tmp/a", "file:tmp", "", "# only a comment\n",
          "file:///a\xff"}) {
        EXPECT_FALSE(paths(bad)) << bad;
    }
    std::string many;
    for (int i = 0; i < 256; ++i)
        many += "file:///f" + std::to_string(i) + "\n";
    EXPECT_EQ(paths(many)->size(), 256u);
    // The 257th path makes the call fail; the list is not cut to the first 256.
    EXPECT_FALSE(paths(many + "file:///one-more\n"));
}

TEST(TransferDrop, FilePathsOfEveryItem) {
    Drop drop;
    drop.items = {item_of({{"text/uri-list", "file:///a"}}), item_of({{"text/plain", "x"}}),
                  item_of({{"text/uri-list", "https://x.org/"}}),
                  item_of({{"text/uri-list", "file:///b\nfile:///c"}})};
    // Items with no URI list or with a refused one are passed over without spoiling the rest,
    // unlike a bad line inside one list. The paths keep the order of the items.
    EXPECT_EQ(drop.file_paths(), (std::vector<std::string>{"/a", "/b", "/c"}));
}

struct Counts {
    int enter = 0;
    int leave = 0;
    int drops = 0;
};

// The callbacks hold a reference to `counts`, so it must outlive the target and any copy of it.
Target counting_target(Counts &counts) {
    Target target({"text/plain", "image/png"});
    target.on_enter = [&counts](const Location &) { ++counts.enter; };
    target.on_leave = [&counts] { ++counts.leave; };
    target.on_drop = [&counts](Drop drop) {
        ++counts.drops;
        return !drop.items.empty();
    };
    return target;
}

Location over(std::vector<std::string> types, std::vector<Operation> ops = {Operation::Copy}) {
    return Location{std::move(types), std::move(ops), {3, 4}, true};
}

TEST(TransferTarget, EnterAndLeaveRunOncePerChange) {
    Counts counts;
    Target target = counting_target(counts);
    EXPECT_EQ(target.proposal(over({"image/png"})), Operation::Copy);
    // Still inside, so a second accepted proposal does not count as another enter, even though the
    // type has changed.
    EXPECT_EQ(target.proposal(over({"text/plain"})), Operation::Copy);
    EXPECT_EQ(counts.enter, 1);
    EXPECT_TRUE(*target.entered);
    // A refused proposal ends the hover by itself, so the explicit `leave` that follows finds
    // nothing to end and the count stays 1.
    EXPECT_EQ(target.proposal(over({"text/html"})), Operation::None);
    EXPECT_EQ(counts.leave, 1);
    target.leave();
    EXPECT_EQ(counts.leave, 1);
    EXPECT_FALSE(*target.entered);
    // An accepted type with an operation the source does not allow.
    EXPECT_EQ(target.proposal(over({"text/plain"}, {Operation::Move})), Operation::None);
    EXPECT_EQ(counts.enter, 1);
}

TEST(TransferTarget, Deliver) {
    Counts counts;
    Target target = counting_target(counts);
    // Enters the target first; the single leave expected after delivery depends on it.
    target.proposal(over({"text/plain"}));
    Location seen;
    target.on_drop = [&](Drop drop) {
        seen.point = drop.point;
        seen.from_app = drop.from_app;
        EXPECT_EQ(drop.operation, Operation::Copy);
        return true;
    };
    EXPECT_TRUE(target.deliver(over({"text/plain"}), {item_of({{"text/plain", "x"}})}));
    EXPECT_EQ(seen.point, (zox_geometry::Point{3, 4}));
    EXPECT_TRUE(seen.from_app);
    // Delivery ends the hover itself, so the caller does not have to send a separate leave.
    EXPECT_EQ(counts.leave, 1);
    EXPECT_FALSE(*target.entered);

    bool called = false;
    target.on_drop = [&](Drop) { return called = true; };
    // The decision is made again at delivery. The source allows just a move, the default answer
    // for this target is a copy, and so the drop is refused before the callback runs.
    EXPECT_FALSE(target.deliver(over({"text/plain"}, {Operation::Move}), {}));
    EXPECT_FALSE(called);

    // With no drop callback a delivery is refused, even though the type is accepted.
    Target fresh({"text/plain"});
    EXPECT_FALSE(fresh.deliver(over({"text/plain"}), {item_of({{"text/plain", "x"}})}));
    EXPECT_EQ(Target::files().accepts, (std::vector<std::string>{"text/uri-list"}));
    Target from_range(std::vector<std::string_view>{"a/b", "c/d"});
    EXPECT_EQ(from_range.accepts, (std::vector<std::string>{"a/b", "c/d"}));
}

TEST(TransferTarget, DeciderAndPanics) {
    Target target({"text/plain"});
    // A decider takes the place of the accepted types: "x/move" is not among them and still gives
    // a move, while the listed "text/plain" is turned down.
    target.decider = [](const Location &l) { return l.has("x/move") ? Operation::Move : Operation::None; };
    EXPECT_EQ(target.proposal(over({"x/move"}, {Operation::Copy, Operation::Move})), Operation::Move);
    EXPECT_EQ(target.proposal(over({"text/plain"})), Operation::None);

    // A panic in a callback does not reach the caller: in the decider it reads as no operation,
    // and in the drop callback as a refused drop.
    target.decider = [](const Location &) -> Operation { throw zox_process::Panic("decider"); };
    EXPECT_EQ(target.proposal(over({"text/plain"})), Operation::None);
    // Clearing the decider brings back the decision by accepted types, which the deliveries below
    // need in order to reach `on_drop`.
    target.decider = nullptr;
    target.on_drop = [](Drop) -> bool { throw zox_process::Panic("drop"); };
    EXPECT_FALSE(target.deliver(over({"text/plain"}), {}));
    // Still usable afterwards.
    target.on_drop = [](Drop) { return true; };
    EXPECT_TRUE(target.deliver(over({"text/plain"}), {}));
}

TEST(TransferTarget, Guarded) {
    Counts counts;
    Target inner = counting_target(counts);
    inner.decider = [](const Location &) { return Operation::Copy; };
    int wrapped = 0;
    // This wrapper runs each callback at once and counts it, so the results come back as if the
    // target were called directly.
    Target guarded = Target::guarded(inner, [&](std::function<void()> run) {
        ++wrapped;
        run();
    });
    EXPECT_EQ(guarded.proposal(over({"text/plain"})), Operation::Copy);
    EXPECT_TRUE(guarded.deliver(over({"text/plain"}), {item_of({{"text/plain", "x"}})}));
    EXPECT_EQ(counts.enter, 1);
    EXPECT_EQ(counts.drops, 1);
    EXPECT_EQ(counts.leave, 1);
    EXPECT_EQ(wrapped, 5); // decide twice, enter, drop, leave
    // Both share one entered flag, so a hover begun through one is seen by the other. The
    // comparison is of the pointers, not of the values.
    EXPECT_EQ(guarded.entered, inner.entered);

    Item tracked = item_of({{"text/plain", "x"}});
    // Watches the bytes without keeping them alive. The item is moved into the delivery below, as
    // `tracked` would otherwise still own them and the check for release would fail.
    std::weak_ptr<const Bytes> data = tracked.representations[0].data;
    // A wrapper that never runs what it is given: the decider yields no answer, and that counts as
    // a refusal.
    Target dead = Target::guarded(inner, [](std::function<void()>) {});
    EXPECT_EQ(dead.proposal(over({"text/plain"})), Operation::None);
    EXPECT_FALSE(dead.deliver(over({"text/plain"}), {std::move(tracked)}));
    EXPECT_TRUE(data.expired());
    EXPECT_EQ(counts.drops, 1);

    // Without a decider the default decision accepts, but a drop the wrapper
    // never hands over is refused and released.
    inner.decider = nullptr;
    Item parked = item_of({{"text/plain", "x"}});
    data = parked.representations[0].data;
    Target dead_drop = Target::guarded(inner, [](std::function<void()>) {});
    EXPECT_EQ(dead_drop.proposal(over({"text/plain"})), Operation::Copy);
    EXPECT_FALSE(dead_drop.deliver(over({"text/plain"}), {std::move(parked)}));
    EXPECT_TRUE(data.expired());
    EXPECT_EQ(counts.drops, 1);
}

} // namespace
} // namespace zox_spec::transfer
