// The channel's packets, blocks, menu choices and evaluation texts.
#include "zox_piece_webview/channel/block_text.h"
#include "zox_piece_webview/channel/protocol.h"

#include "zox_process/encoding/base64.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

namespace ch = zox_piece_webview::channel;
using nlohmann::json;

// The expected kind is the index of the alternative the parsed variant holds, with -1 for no
// packet at all. Reordering the packet variant's alternatives would therefore fail this table even
// if parsing stayed the same.
TEST(ChannelPackets, ParseTable) {
    struct Case {
        std::string text;
        int kind; // -1 refused, 0 empty, 1 call, 2 reply, 3 cancel
    } cases[] = {
        {"{}", 0},
        {R"({"id":1,"kind":"call","method":"m","value":[1]})", 1},
        {R"({"id":1,"kind":"call","value":1})", -1},
        {R"({"id":1,"kind":"call","method":5})", -1},
        {R"({"id":2,"kind":"reply","value":3})", 2},
        {R"({"id":2,"kind":"reply","error":"boom"})", 2},
        {R"({"id":0,"kind":"cancel"})", 3},
        {R"({"id":-1,"kind":"cancel"})", -1},
        {R"({"id":1.5,"kind":"cancel"})", -1},
        {R"({"id":"1","kind":"cancel"})", -1},
        {R"({"kind":"cancel"})", -1},
        {R"({"id":1,"kind":7})", -1},
        {R"({"id":1,"kind":"push"})", -1},
        {R"({"id":1})", -1},
        {"[]", -1},
        {"null", -1},
        {"not json", -1},
        {"", -1},
        {R"({"id":1,"kind":"call","method":"m"} trailing)", -1},
    };
    // An index of 0 is the empty packet "{}", which parses successfully; it must stay distinct
    // from a refusal, since it is how a side says it has nothing to send.
    for (const auto &c : cases) {
        auto p = ch::parse_packet(c.text);
        EXPECT_EQ(p ? static_cast<int>(p->index()) : -1, c.kind) << c.text;
    }
    // A null error counts as no error, so the reply succeeds and its value is kept.
    auto reply = ch::parse_packet(R"({"id":2,"kind":"reply","error":null,"value":{"a":1}})");
    ASSERT_TRUE(reply);
    const auto &r = std::get<ch::ReplyPacket>(*reply);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.value, (json{{"a", 1}}));
    // A non-text error is no error text: the value (absent here) is the reply.
    auto odd = std::get<ch::ReplyPacket>(*ch::parse_packet(R"({"id":2,"kind":"reply","error":5})"));
    EXPECT_FALSE(odd.error);
    EXPECT_TRUE(odd.value.is_null());
}

// The fixed text takes 44 bytes before the value and 2 after it, so 65490 letters fill the packet
// to the limit of 65536.
TEST(ChannelPackets, SizeLimitAtTheBoundary) {
    // A call whose packet is exactly the limit is accepted; one byte more is refused.
    const std::string head = R"({"id":1,"kind":"call","method":"m","value":")";
    const std::string tail = "\"}";
    const std::string at_limit = head + std::string(ch::kPacketLimit - head.size() - tail.size(), 'x') + tail;
    // The literal number pins the limit itself: the lines around it are computed from kPacketLimit
    // and would follow a changed constant without failing.
    ASSERT_EQ(at_limit.size(), 65536u);
    EXPECT_TRUE(ch::parse_packet(at_limit));
    // One more letter makes 65537 bytes of well-formed JSON, so size is the sole reason to refuse
    // it.
    const std::string over = head + std::string(ch::kPacketLimit - head.size() - tail.size() + 1, 'x') + tail;
    EXPECT_FALSE(ch::parse_packet(over));
    // The head above has its keys in the writer's sorted order, so encoding the same call must
    // give the same bytes, and a call at the limit can be both written and read.
    EXPECT_EQ(ch::encode_call(1, "m", std::string(ch::kPacketLimit - head.size() - tail.size(), 'x')),
              at_limit);
}

// The exact texts matter because the size limit counts these bytes. Sorting reaches into the value
// too: b and a go in, a and b come out.
TEST(ChannelPackets, WrittenWithSortedKeys) {
    EXPECT_EQ(ch::encode_call(3, "open", json{{"b", 1}, {"a", 2}}),
              R"({"id":3,"kind":"call","method":"open","value":{"a":2,"b":1}})");
    EXPECT_EQ(ch::encode_reply(4, nullptr), R"({"id":4,"kind":"reply","value":null})");
    EXPECT_EQ(ch::encode_error_reply(4, "Unhandled"), R"({"error":"Unhandled","id":4,"kind":"reply"})");
    EXPECT_EQ(ch::encode_cancel(5), R"({"id":5,"kind":"cancel"})");
    // A value of 70000 letters cannot fit into 65536 bytes, so the reply turns into an error under
    // the same id. The caller still gets an answer to call 6 instead of waiting for one.
    EXPECT_EQ(ch::reply_text(6, std::nullopt, std::string(70000, 'y')),
              R"({"error":"TooLarge","id":6,"kind":"reply"})");
    // With an error given, the value is left out of the packet rather than written as null.
    EXPECT_EQ(ch::reply_text(6, std::string("Timeout"), nullptr),
              R"({"error":"Timeout","id":6,"kind":"reply"})");
}

TEST(ChannelBlocks, InvalidBlocks) {
    // The offset is a json value, not an integer, so that rows can pass a negative number as well
    // as one near the top of the unsigned range.
    auto block = [](std::string data, bool end, json offset = 0) {
        return json{{"method", "file"}, {"stream", 1}, {"offset", offset}, {"end", end}, {"data", data}};
    };
    // 24576 is 3 * 8192, so a full block encodes to 32768 characters without padding. One byte
    // more is over the block limit though far below the packet limit.
    const std::string full = zox_process::base64::encode(std::string(24576, 'a'));
    const std::string over = zox_process::base64::encode(std::string(24577, 'a'));
    // Data and the end mark exclude each other: a block that ends the stream carries no data, and
    // one that does not end it must carry some. The offset plus the data length must also fit in
    // 64 bits: with 3 bytes, max - 3 ends exactly at max and passes, while max - 1 would wrap.
    struct Case {
        json value;
        bool ok;
    } cases[] = {
        {block(full, false), true},
        {block(over, false), false},
        {block("", true), true},
        {block("", false), false},
        {block(zox_process::base64::encode("x"), true), false},
        {block("not base64!", false), false},
        {block("YQ", false), false}, // unpadded
        {block("Y Q==", false), false},
        {block(zox_process::base64::encode("abc"), false, std::numeric_limits<std::uint64_t>::max() - 1),
         false},
        {block(zox_process::base64::encode("abc"), false, std::numeric_limits<std::uint64_t>::max() - 3),
         true},
        {block(zox_process::base64::encode("abc"), false, -1), false},
        {json{{"method", "file"}, {"stream", 1}, {"offset", 0}, {"end", false}}, false},
        {json{{"method", 1}, {"stream", 1}, {"offset", 0}, {"end", true}, {"data", ""}}, false},
        {json{{"method", "f"}, {"stream", 1}, {"offset", 0}, {"end", 0}, {"data", ""}}, false},
        {json::array(), false},
    };
    // The dump is cut to 120 characters because a full block would put over 32000 into a failure
    // message.
    for (const auto &c : cases)
        EXPECT_EQ(ch::parse_block(c.value).has_value(), c.ok) << c.value.dump().substr(0, 120);
    auto chunk = ch::parse_block(block(zox_process::base64::encode("hello"), false, 10));
    ASSERT_TRUE(chunk);
    EXPECT_EQ(std::string(chunk->data.begin(), chunk->data.end()), "hello");
    EXPECT_EQ(chunk->offset, 10u);
    // An end block still has its data key, with empty text, since the reader refuses a block
    // without one.
    EXPECT_EQ(ch::block_value("f", 2, 3, "", true).dump(),
              R"({"data":"","end":true,"method":"f","offset":3,"stream":2})");
}

namespace {

// Every byte value in turn, for as many bytes as asked.
std::string every_byte(std::size_t size) {
    std::string out(size, '\0');
    // 7 shares no factor with 256, so 256 steps in a row visit each byte value once. Adding i /
    // 256 shifts each later run by one, so that runs differ: byte 0 is 0 and byte 256 is 1793 mod
    // 256, which is 1. A decoder that mixes up blocks of 256 would show.
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>(i * 7 + i / 256);
    return out;
}

} // namespace

// block_call_text writes the packet directly and must match encode_call byte for byte. Data of 1
// to 4 bytes covers both padding lengths, a whole group and the start of a second. The odd method
// names make both writers agree on escapes, on U+2028 and on a byte that is not UTF-8.
TEST(ChannelBlocks, BlockCallsAreWrittenAsTheGeneralWriterWritesThem) {
    struct Case {
        std::string method;
        std::uint64_t stream, offset;
        std::string data;
        bool end;
    } cases[] = {
        {"save", 1, 0, every_byte(256), false},
        {"open12", 7, 24576, every_byte(ch::kBlockSize), false},
        {"doc", 2, 5, "a", false},
        {"doc", 2, 5, "ab", false},
        {"doc", 2, 5, "abc", false},
        {"doc", 2, 5, "abcd", false},
        {"doc", 3, std::numeric_limits<std::uint64_t>::max(), "", true},
        {"a\"b\\c\n", 4, 0, "x", false},
        {"\xC3\xA9\xE2\x80\xA8", 4, 0, "x", false},
        {"bad\xFFutf8", 4, 0, "x", false},
        {"", 0, 0, "", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ch::block_call_text(9, c.method, c.stream, c.offset, c.data, c.end),
                  ch::encode_call(9, "$bytes", ch::block_value(c.method, c.stream, c.offset, c.data, c.end)))
            << c.method << " " << c.data.size();
}

// read_block_call may decline a text, which then goes the general way, but must never read one
// differently. Declining is thus no refusal: a number like 1e3, an escaped letter in the method or
// an extra key is left to the general reader.
TEST(ChannelBlocks, TheQuickReaderTakesOnlyWhatTheGeneralOneReadsAlike) {
    const std::string data = zox_process::base64::encode(every_byte(ch::kBlockSize));
    // The page's own form: its keys in the order it writes them.
    auto page = [](std::string id, std::string method, std::string stream, std::string offset,
                   std::string end, std::string data) {
        // The quick reader depends on this key order. The row with sorted keys, as the native
        // writer produces them, is declined for that reason.
        return R"({"kind":"call","id":)" + id + R"(,"method":"$bytes","value":{"method":)" + method +
               R"(,"stream":)" + stream + R"(,"offset":)" + offset + R"(,"end":)" + end + R"(,"data":")" +
               data + "\"}}";
    };
    struct Case {
        std::string text;
        bool quick; // taken by the quick reader
    } cases[] = {
        {page("1", "\"save\"", "2", "0", "false", data), true},
        {page("18446744073709551615", "\"save\"", "0", "18446744073709551615", "true", ""), true},
        {page("3", "\"a b/c\"", "2", "24576", "false", "QQ=="), true},
        {page("3", "\"save\"", "2", "0", "false", "Q==="), true}, // read, then refused as a block
        {page("18446744073709551616", "\"save\"", "2", "0", "false", "QQ=="), false},
        {page("01", "\"save\"", "2", "0", "false", "QQ=="), false},
        {page("-1", "\"save\"", "2", "0", "false", "QQ=="), false},
        {page("1", "\"save\"", "2.0", "0", "false", "QQ=="), false},
        {page("1", "\"save\"", "2", "1e3", "false", "QQ=="), false},
        {page("1", "\"s\\u0061ve\"", "2", "0", "false", "QQ=="), false},
        {page("1", "\"s\xC3\xA9\"", "2", "0", "false", "QQ=="), false},
        {page("1", "\"save\"", "2", "0", "0", "QQ=="), false},
        {page("1", "\"save\"", "2", "0", "false", "QQ\\u003d="), false},
        {page("1", "\"save\"", "2", "0", "false", "QQ==") + " ", false},
        {page("1", "\"save\"", "2", "0", "false", "QQ==").substr(0, 90), false},
        {R"({"id":1,"kind":"call","method":"$bytes","value":{"data":"QQ==","end":false,"method":"s","offset":0,"stream":2}})",
         false},
        {R"({"kind":"call","id":1,"method":"$bytes","value":{"method":"s","stream":2,"offset":0,"end":false,"data":"QQ==","x":1}})",
         false},
    };
    for (const auto &c : cases) {
        // The largest 64-bit id is taken, and the next number up is not, so the quick reader has
        // to notice overflow while it reads digits.
        const auto quick = ch::read_block_call(c.text);
        EXPECT_EQ(quick.has_value(), c.quick) << c.text.substr(0, 160);
        // The last argument turns off exceptions: broken text, such as the row cut at 90
        // characters, gives a discarded value that is not an object. Since general is const,
        // looking up an absent key is undefined, so rows that parse as objects need an id.
        const json general = json::parse(c.text, nullptr, false);
        if (quick) {
            // The same packet as the general reader's.
            ASSERT_TRUE(general.is_object());
            EXPECT_EQ(quick->id, general["id"].get<std::uint64_t>());
            EXPECT_EQ(quick->method, general["method"]);
            EXPECT_EQ(quick->value, general["value"]);
        }
        // parse_packet reads each text as the general reader does, whichever path takes it.
        const auto packet = ch::parse_packet(c.text);
        // This repeats parse_packet's rule for ids. 18446744073709551616 parses as a floating
        // number and -1 as a signed one, so both are refused. A stream of 2.0 is still an accepted
        // call here, because the value is not checked as a block at this stage.
        if (general.is_object() && general["id"].is_number_unsigned()) {
            ASSERT_TRUE(packet) << c.text.substr(0, 160);
            const auto &call = std::get<ch::CallPacket>(*packet);
            EXPECT_EQ(call.value, general["value"]);
        } else {
            EXPECT_FALSE(packet) << c.text.substr(0, 160);
        }
    }
}

TEST(ChannelBlocks, StrictBase64ReadsAsTheGeneralDecoderDoes) {
    // Every byte value, lengths around the groups of three, a whole block.
    for (std::size_t size : {0u, 1u, 2u, 3u, 4u, 5u, 256u, 767u, 24575u, 24576u}) {
        // Size 0 must decode to empty data, not to a refusal. 24575 leaves a group of two bytes at
        // the end, and 24576 ends on a whole group.
        const std::string bytes = every_byte(size);
        const auto decoded = ch::decode_block_data(zox_process::base64::encode(bytes));
        ASSERT_TRUE(decoded) << size;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), bytes) << size;
    }
    // Besides wrong lengths, these have the right length but padding in the wrong place, as in
    // QQ=Q, padding after a full group, the URL alphabet's - and _, or bytes above 127 that must
    // not index outside a lookup table.
    const char *refused[] = {"=",        "Q",     "QQ",    "QQQ",  "Q===",    "====",     "QQ=Q",
                             "QQ==QQ==", "QQ ==", "QQ\n=", "QQ-_", "QQ\xFF=", "QUJD====", "\xC3\xA9QQ"};
    for (const char *text : refused)
        EXPECT_FALSE(ch::decode_block_data(text)) << text;
    // Random texts of the alphabet and padding, in groups of four: accepted and
    // read exactly where the general decoder accepts them.
    std::mt19937 random(7);
    // Four padding signs among 68 symbols make padding one character in 17, so that texts with a
    // valid ending turn up often enough. The fixed seed makes a failing text come back on the next
    // run.
    const std::string symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/====";
    for (int round = 0; round < 5000; ++round) {
        std::string text(4 * (1 + random() % 4), 'A');
        for (char &c : text)
            c = symbols[random() % symbols.size()];
        const auto general = zox_process::base64::decode(text);
        const auto strict = ch::decode_block_data(text);
        ASSERT_EQ(strict.has_value(), general.has_value()) << text;
        if (strict) {
            EXPECT_EQ(*strict, *general) << text;
        }
    }
}

// Two commands share the id copy: one is bound to the target text, the other has no target and
// takes what is left. The id link has just a bound command, so target b finds nothing.
TEST(ChannelMenu, ChoosingACommand) {
    std::vector<ch::DocumentCommand> menu{{"copy", "Copy", std::string("text")},
                                          {"copy", "Copy all", std::nullopt},
                                          {"link", "Open", std::string("a")}};
    auto action = [](std::string id, std::string target) {
        return json{{"id", id}, {"target", target}, {"x", 1},
                    {"y", 2.5}, {"selection", "s"}, {"truncated", false}};
    };
    struct Case {
        json value;
        const char *label; // nullptr: Invalid
    } cases[] = {
        {action("copy", "text"), "Copy"}, {action("copy", "other"), "Copy all"},
        {action("link", "b"), nullptr},   {action("none", ""), nullptr},
        {json{{"id", "copy"}}, nullptr},  {json("x"), nullptr},
    };
    for (const auto &c : cases) {
        const auto parsed = ch::parse_action(c.value);
        // An action that does not parse and one that matches no command both end as a null
        // pointer.
        const ch::DocumentCommand *chosen = parsed ? ch::choose_command(menu, *parsed) : nullptr;
        EXPECT_EQ(chosen ? chosen->label : std::string("<invalid>"), c.label ? c.label : "<invalid>")
            << c.value.dump();
    }
    // A command without a target is written without the key, not with a null.
    EXPECT_EQ(
        ch::menu_json(menu),
        R"([{"id":"copy","label":"Copy","target":"text"},{"id":"copy","label":"Copy all"},{"id":"link","label":"Open","target":"a"}])");
    EXPECT_EQ(ch::menu_json({}), "[]");
}

TEST(ChannelTexts, GuardPullAndInjection) {
    // FakePage::answer cuts the prefix and the expression out of the guarded text by these same
    // marks, so a change to the wrapper has to be made there as well.
    const std::string g = ch::guarded("file:///a b/\"x\"/", "1");
    EXPECT_TRUE(g.starts_with(
        "(/*zox-channel*/(function(){const prefix=\"file:///a b/\\\"x\\\"/\",href=this.location.href;"));
    // This is the answer for a page outside the prefix: a successful null, returned before the
    // expression runs. The newlines around the expression keep a trailing line comment in it from
    // swallowing the closing bracket.
    EXPECT_NE(g.find("return '1\\u001fnull';return (function(){var v;try{v=(\n1\n);"), std::string::npos);
    EXPECT_TRUE(g.ends_with(";})())"));
    // The counts can be compared because neither the prefix nor the expression used here has a
    // bracket of its own.
    EXPECT_EQ(std::count(g.begin(), g.end(), '('), std::count(g.begin(), g.end(), ')'));
    EXPECT_EQ(ch::pull_text(3), "window.zoxChannel.exchange(3,argument)");
    const std::string inj = ch::injection_text(7, "[]");
    // FakePage recognises an injection by this start and reads the generation after the last ")(",
    // here 7. The script must therefore end in its closing bracket, with no newline after it.
    EXPECT_TRUE(inj.starts_with("((generation, menu, name) =>"));
    EXPECT_TRUE(inj.ends_with("(7,[],'__zoxChannelSignal')"));
    EXPECT_EQ(inj, std::string(ch::page_script()) + "(7,[],'__zoxChannelSignal')");
}

// The binary holds the page script as its file has it, byte for byte.
TEST(ChannelTexts, ThePageScriptIsItsFile) {
    std::ifstream in(ZOX_PAGE_CHANNEL_SCRIPT, std::ios::binary);
    ASSERT_TRUE(in) << ZOX_PAGE_CHANNEL_SCRIPT;
    // The extra brackets around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ch::page_script().size(), file.size());
    // EXPECT_TRUE on the comparison keeps a mismatch from printing the whole script twice; the
    // sizes above give the first hint.
    EXPECT_TRUE(ch::page_script() == file);
}
