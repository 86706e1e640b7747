// The channel's packets, blocks, menu choices and evaluation texts.
#include "zox_piece_webview/channel/protocol.h"

#include "zox_process/encoding/base64.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace ch = zox_piece_webview::channel;
using nlohmann::json;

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
    for (const auto &c : cases) {
        auto p = ch::parse_packet(c.text);
        EXPECT_EQ(p ? static_cast<int>(p->index()) : -1, c.kind) << c.text;
    }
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

TEST(ChannelPackets, SizeLimitAtTheBoundary) {
    // A call whose packet is exactly the limit is accepted; one byte more is refused.
    const std::string head = R"({"id":1,"kind":"call","method":"m","value":")";
    const std::string tail = "\"}";
    const std::string at_limit = head + std::string(ch::kPacketLimit - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(at_limit.size(), 65536u);
    EXPECT_TRUE(ch::parse_packet(at_limit));
    const std::string over = head + std::string(ch::kPacketLimit - head.size() - tail.size() + 1, 'x') + tail;
    EXPECT_FALSE(ch::parse_packet(over));
    EXPECT_EQ(ch::encode_call(1, "m", std::string(ch::kPacketLimit - head.size() - tail.size(), 'x')), at_limit);
}

TEST(ChannelPackets, WrittenWithSortedKeys) {
    EXPECT_EQ(ch::encode_call(3, "open", json{{"b", 1}, {"a", 2}}),
              R"({"id":3,"kind":"call","method":"open","value":{"a":2,"b":1}})");
    EXPECT_EQ(ch::encode_reply(4, nullptr), R"({"id":4,"kind":"reply","value":null})");
    EXPECT_EQ(ch::encode_error_reply(4, "Unhandled"), R"({"error":"Unhandled","id":4,"kind":"reply"})");
    EXPECT_EQ(ch::encode_cancel(5), R"({"id":5,"kind":"cancel"})");
    EXPECT_EQ(ch::reply_text(6, std::nullopt, std::string(70000, 'y')),
              R"({"error":"TooLarge","id":6,"kind":"reply"})");
    EXPECT_EQ(ch::reply_text(6, std::string("Timeout"), nullptr), R"({"error":"Timeout","id":6,"kind":"reply"})");
}

TEST(ChannelBlocks, InvalidBlocks) {
    auto block = [](std::string data, bool end, json offset = 0) {
        return json{{"method", "file"}, {"stream", 1}, {"offset", offset}, {"end", end}, {"data", data}};
    };
    const std::string full = zox_process::base64::encode(std::string(24576, 'a'));
    const std::string over = zox_process::base64::encode(std::string(24577, 'a'));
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
        {block(zox_process::base64::encode("abc"), false, std::numeric_limits<std::uint64_t>::max() - 1), false},
        {block(zox_process::base64::encode("abc"), false, std::numeric_limits<std::uint64_t>::max() - 3), true},
        {block(zox_process::base64::encode("abc"), false, -1), false},
        {json{{"method", "file"}, {"stream", 1}, {"offset", 0}, {"end", false}}, false},
        {json{{"method", 1}, {"stream", 1}, {"offset", 0}, {"end", true}, {"data", ""}}, false},
        {json{{"method", "f"}, {"stream", 1}, {"offset", 0}, {"end", 0}, {"data", ""}}, false},
        {json::array(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ch::parse_block(c.value).has_value(), c.ok) << c.value.dump().substr(0, 120);
    auto chunk = ch::parse_block(block(zox_process::base64::encode("hello"), false, 10));
    ASSERT_TRUE(chunk);
    EXPECT_EQ(std::string(chunk->data.begin(), chunk->data.end()), "hello");
    EXPECT_EQ(chunk->offset, 10u);
    EXPECT_EQ(ch::block_value("f", 2, 3, "", true).dump(),
              R"({"data":"","end":true,"method":"f","offset":3,"stream":2})");
}

TEST(ChannelMenu, ChoosingACommand) {
    std::vector<ch::DocumentCommand> menu{{"copy", "Copy", std::string("text")}, {"copy", "Copy all", std::nullopt},
                                          {"link", "Open", std::string("a")}};
    auto action = [](std::string id, std::string target) {
        return json{{"id", id}, {"target", target}, {"x", 1}, {"y", 2.5}, {"selection", "s"}, {"truncated", false}};
    };
    struct Case {
        json value;
        const char *label; // nullptr: Invalid
    } cases[] = {
        {action("copy", "text"), "Copy"}, {action("copy", "other"), "Copy all"}, {action("link", "b"), nullptr},
        {action("none", ""), nullptr},    {json{{"id", "copy"}}, nullptr},        {json("x"), nullptr},
    };
    for (const auto &c : cases) {
        const auto parsed = ch::parse_action(c.value);
        const ch::DocumentCommand *chosen = parsed ? ch::choose_command(menu, *parsed) : nullptr;
        EXPECT_EQ(chosen ? chosen->label : std::string("<invalid>"), c.label ? c.label : "<invalid>")
            << c.value.dump();
    }
    EXPECT_EQ(ch::menu_json(menu),
              R"([{"id":"copy","label":"Copy","target":"text"},{"id":"copy","label":"Copy all"},{"id":"link","label":"Open","target":"a"}])");
    EXPECT_EQ(ch::menu_json({}), "[]");
}

TEST(ChannelTexts, GuardPullAndInjection) {
    const std::string g = ch::guarded("file:///a b/\"x\"/", "1");
    EXPECT_TRUE(g.starts_with("(/*zox-channel*/(function(){const prefix=\"file:///a b/\\\"x\\\"/\",href=this.location.href;"));
    EXPECT_NE(g.find("return '1\\u001fnull';return (function(){var v;try{v=(\n1\n);"), std::string::npos);
    EXPECT_TRUE(g.ends_with(";})())"));
    EXPECT_EQ(std::count(g.begin(), g.end(), '('), std::count(g.begin(), g.end(), ')'));
    EXPECT_EQ(ch::pull_text(3, std::nullopt), "window.zoxChannel.exchange(3,null)");
    EXPECT_EQ(ch::pull_text(3, std::string(R"({"id":1})")), R"(window.zoxChannel.exchange(3,"{\"id\":1}"))");
    const std::string inj = ch::injection_text(7, "[]");
    EXPECT_TRUE(inj.starts_with("((generation, menu, name) =>"));
    EXPECT_TRUE(inj.ends_with("(7,[],'__zoxChannelSignal')"));
}
