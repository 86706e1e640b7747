// The channel against a C++ model of the page side: the model answers every
// evaluation patch the way the injected script does.
#include "zox_piece_webview/channel/time_limit.h"
#include "zox_piece_webview/piece/web_view.h"
#include "zox_piece_webview/tests/fake_page.h"
#include "zox_piece_webview/tests/page_events.h"
#include "zox_piece_webview/tests/piece_test.h"

#include "zox_async/coro/async.h"
#include "zox_core/build/piece.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_process/encoding/base64.h"
#include "zox_reactive/batch.h"
#include "zox_reactive/scope.h"

#include <deque>
#include <gtest/gtest.h>
#include <set>

namespace zw = zox_piece_webview;
namespace ch = zox_piece_webview::channel;
using nlohmann::json;
using zox_core::RNode;
using zox_spec::Event;

namespace {

// Separates the fields of the text messages built here: the state event in load and the
// hand-written pull answer in the reload test.
const std::string US(1, '\x1f');

using FakePage = zox_piece_webview::testing::FakePage;

// Both arguments are taken by value, so the coroutine frame owns the awaited operation and a share
// of the result. The optional stays empty until the operation completes, which is how the tests
// tell a pending call from a finished one.
template <class T> zox_async::Async<void> into(zox_async::Async<T> f, std::shared_ptr<std::optional<T>> out) {
    *out = co_await f;
}

// Drives a real view by hand. The toolkit records the patches sent to the view, the fixture walks
// that list with cursor_ and lets page answer the evaluations, and the answers go back in as
// events. Time moves only when a test advances the platform clock.
class ChannelTest : public zw::testing::PieceTest {
public:
    // Builds a view of the site with the channel and loads the page.
    void open(zw::WebChannel channel, std::optional<zox_reactive::Signal<bool>> scripts = std::nullopt) {
        channel_ = channel;
        // The view is built inside scope_, so disposing that scope takes down what was built in
        // it. The loop over protocol violations relies on this to start each case afresh.
        node_ = scope_.enter([&] {
            auto view = zw::WebView(zox_reactive::Signal<std::string>(page.href))
                            .site_root("site")
                            .channel_prefix("file:///site/")
                            .channel(channel);
            if (scripts)
                view = std::move(view).scripts_enabled(*scripts);
            return zox_core::build_piece(std::move(view), zox_core::BuildCx(root()));
        });
        load();
    }
    void load() {
        // Reads page.href at the time of the call, so a test that wants another address must set
        // it before open or load. Calling load again on the same node plays a reload.
        toolkit().send(node_.node_id(), Event(Event::Custom{zw::events::kState,
                                                            "100" + US + "0.1" + US + page.href + US, -5}));
        toolkit().send(node_.node_id(), Event(Event::Custom{zw::events::kUrl, page.href, 0}));
        pump();
    }
    zox_spec::NativeView view() {
        // The handle is dereferenced unchecked, so open must have built node_ before anything that
        // looks at patches: pump, next_eval or view itself.
        return *zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_handle_any(node_); });
    }
    // Answers every evaluation sent so far, until the native side goes quiet.
    void pump(bool answer = true) {
        // A round handles at most one patch, so the bound also limits how many patches one pump
        // can work through. It turns an endless exchange between the two sides into a failure
        // instead of a hang.
        for (int round = 0; round < 1000; ++round) {
            zox_reactive::flush_sync();
            // Due tasks may write signals and flushed signals may queue tasks, hence a flush on
            // both sides of the run. Patches are looked at only afterwards, so that those caused
            // by this round are already in the list.
            const std::size_t ran = zox_core::testing::test_platform().run_due();
            zox_reactive::flush_sync();
            const auto &patches = toolkit().find(view())->patches;
            // An empty list alone does not mean quiet: if tasks ran this round they may have
            // queued more, so the loop goes on until a round has neither a patch left nor a task
            // to run.
            if (cursor_ >= patches.size() || !answer) {
                if (ran == 0)
                    return;
                continue;
            }
            // The patch is copied out and the cursor moved before replying. Replying can make the
            // view send more patches and so grow the list, and e must keep pointing at something
            // that stays put.
            const auto patch = std::any_cast<zw::WebPatch>(patches[cursor_++].patch);
            if (const auto *e = std::get_if<zw::WebPatch::Evaluate>(&patch.value)) {
                reply(e->id, page.answer(e->source, e->argument));
                // The flag is cleared as it is read, so one request by the page gives one signal,
                // and that signal follows the answer to the evaluation that raised it.
                if (std::exchange(page.wants_signal, false))
                    send_signal();
            }
        }
        // FAIL returns from pump only. The test that called it carries on unless it checks for
        // fatal failures itself.
        FAIL() << "the channel never went quiet";
    }
    // The next unanswered evaluation, for tests that hold the page back.
    std::optional<zw::WebPatch::Evaluate> next_eval() {
        // Runs no tasks, so a caller flushes and runs due work first. The evaluation returned is
        // already behind the cursor: pump will not answer it any more, and the test has to call
        // reply with its id if it wants an answer.
        const auto &patches = toolkit().find(view())->patches;
        while (cursor_ < patches.size()) {
            const auto patch = std::any_cast<zw::WebPatch>(patches[cursor_++].patch);
            if (const auto *e = std::get_if<zw::WebPatch::Evaluate>(&patch.value))
                return *e;
        }
        return std::nullopt;
    }
    void reply(std::uint64_t id, std::string text) {
        toolkit().send(node_.node_id(), zw::testing::eval_reply(id, std::move(text)));
    }
    void page_signal() {
        send_signal();
        pump();
    }
    void send_signal() { toolkit().send(node_.node_id(), zw::testing::channel_signal()); }
    void advance(std::uint64_t ms) {
        // Moves the clock first, so timers that come due are handled by the pump that follows.
        // Tests that must hold the page back advance the platform directly instead, since this
        // pump would answer evaluations.
        zox_core::testing::test_platform().advance(ms);
        pump();
    }
    template <class T> std::shared_ptr<std::optional<T>> spawn(zox_async::Async<T> f) {
        // The result has layers: the optional says whether the call finished, the expected inside
        // it whether it succeeded. Hence checks such as *r && **r before ***r reads the value.
        auto out = std::make_shared<std::optional<T>>();
        zox_core::present::task(into(std::move(f), out));
        return out;
    }

    FakePage page;
    zw::WebChannel channel_;
    RNode node_;
    // Index of the first patch not yet looked at. It belongs to one view's patch list, so it goes
    // back to 0 when a test builds another view.
    std::size_t cursor_ = 0;
};

using CallResult = std::expected<json, zw::ChannelError>;

} // namespace

TEST_F(ChannelTest, ConnectsAndTalksBothWays) {
    zw::WebChannel channel;
    std::vector<std::uint64_t> ready;
    channel.on_ready([&](zw::WebChannel c) { ready.push_back(*c.generation()); });
    channel.on_request(
        [](const std::string &method, const json &value) -> zox_async::BoxFuture<zw::RequestResult> {
            // Ready on its first poll, so the native side can reply without waiting for anything
            // else to happen.
            struct Done final : zox_async::Future<zw::RequestResult> {
                zw::RequestResult r;
                explicit Done(zw::RequestResult v) : r(std::move(v)) {}
                zox_async::Poll<zw::RequestResult> poll(zox_async::Context &) override {
                    return zox_async::Poll<zw::RequestResult>::ready(r);
                }
            };
            if (method == "fail")
                return std::make_unique<Done>(std::unexpected(std::string("no such file")));
            return std::make_unique<Done>(json{{"echo", value}});
        });
    open(channel);
    // The load inside open already pumped the whole handshake, so the ready callback must have run
    // exactly once by now.
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(channel.generation(), ready[0]);

    auto r = spawn(channel.send("double", json(21)));
    // Set after the send but still in time: the page sees the call only when pump lets it answer
    // the pull that carries it.
    page.onrequest = [](auto &, const json &v) { return json(v.get<int>() * 2); };
    pump();
    ASSERT_TRUE(*r && **r);
    EXPECT_EQ(***r, json(42));

    // Calls made by the page wait in its queue until the signal makes the native side pull them.
    // Both are queued before one signal, so a single wake-up has to serve the pair.
    const auto a = page.call("open", "x");
    const auto b = page.call("fail", nullptr);
    page_signal();
    advance(0);
    ASSERT_EQ(page.replies_to(a).size(), 1u);
    EXPECT_EQ(page.replies_to(a)[0], (json{{"id", a}, {"kind", "reply"}, {"value", {{"echo", "x"}}}}));
    EXPECT_EQ(page.replies_to(b)[0], (json{{"error", "no such file"}, {"id", b}, {"kind", "reply"}}));
}

// Each distinct script a page is given stays in its process for good: the pulls
// hand their packets over as the argument and keep one text, however many
// calls and replies they carry.
TEST_F(ChannelTest, PullsKeepOneTextAndCarryThePacketsAsTheirArgument) {
    zw::WebChannel channel;
    open(channel);
    auto first = spawn(channel.send("first", json("one")));
    auto second = spawn(channel.send("second", json{{"n", 2}}));
    page.call("open", "x");
    page_signal();
    advance(0);
    ASSERT_TRUE(*first && **first && *second && **second);
    std::set<std::string> texts;
    std::vector<std::string> carried;
    for (const auto &record : toolkit().find(view())->patches) {
        const auto patch = std::any_cast<zw::WebPatch>(record.patch);
        const auto *e = std::get_if<zw::WebPatch::Evaluate>(&patch.value);
        // Other evaluations go through the same patch list; only the pulls count here.
        if (!e || e->source.find("window.zoxChannel.exchange(") == std::string::npos)
            continue;
        texts.insert(e->source);
        EXPECT_TRUE(e->argument) << e->source;
        // An empty argument is a pull that had nothing to deliver. The parse accepts exactly one
        // JSON text, so this also holds each pull to a single packet. Replies carry no method and
        // show up under the default.
        if (e->argument && !e->argument->empty())
            carried.push_back(json::parse(*e->argument).value("method", "(reply)"));
    }
    EXPECT_EQ(texts.size(), 1u);
    // Order matters: the two calls leave in the order they were sent, and the reply to the page's
    // own call comes after them.
    EXPECT_EQ(carried, (std::vector<std::string>{"first", "second", "(reply)"}));
}

TEST_F(ChannelTest, CallLimits) {
    zw::WebChannel channel;
    // With no page connected the call fails at once, without a pump, instead of waiting for a
    // connection.
    auto early = spawn(channel.send("m", 1));
    ASSERT_TRUE(*early);
    EXPECT_EQ((**early).error().kind, zw::ChannelError::Kind::Disconnected);

    page.answer_calls = false;
    open(channel);
    std::vector<std::shared_ptr<std::optional<CallResult>>> calls;
    // Sixteen calls may be open at a time. The pump below hands them to the page, yet they keep
    // their places until they are answered, so the next one is refused as Busy while the sixteen
    // stay pending.
    for (int i = 0; i < 16; ++i)
        calls.push_back(spawn(channel.send("m", i)));
    pump();
    auto seventeenth = spawn(channel.send("m", 17));
    pump();
    ASSERT_TRUE(*seventeenth);
    EXPECT_EQ((**seventeenth).error().kind, zw::ChannelError::Kind::Busy);
    for (auto &c : calls)
        EXPECT_FALSE(*c);
}

TEST_F(ChannelTest, PacketSizeBoundary) {
    zw::WebChannel channel;
    open(channel);
    page.answer_calls = true;
    // Ids run 1, 2: size each text against its own id.
    const std::size_t base1 = ch::encode_call(1, "m", "").size();
    auto over = spawn(channel.send("m", std::string(65537 - base1, 'x')));
    pump();
    ASSERT_TRUE(*over);
    EXPECT_EQ((**over).error().kind, zw::ChannelError::Kind::TooLarge);
    // Measured again with id 2, because the refused call has used up id 1. This text comes to
    // exactly 65536 bytes and must pass.
    const std::size_t base2 = ch::encode_call(2, "m", "").size();
    page.onrequest = [](auto &, auto &) { return json(true); };
    auto at = spawn(channel.send("m", std::string(65536 - base2, 'x')));
    pump();
    ASSERT_TRUE(*at && **at);
    EXPECT_EQ(page.received.back()["id"], 2);
}

TEST_F(ChannelTest, ATimedOutCallIsWithdrawnOrCancelled) {
    zw::WebChannel channel;
    open(channel);
    page.answer_calls = false;
    auto first = spawn(channel.request_timeout("a", 1, 1000));
    // Flushed and run by hand rather than with pump, which would answer the pull at once.
    zox_reactive::flush_sync();
    zox_core::testing::test_platform().run_due();
    // The pull that carries the first call is in flight, unanswered.
    auto in_flight = next_eval();
    ASSERT_TRUE(in_flight);
    // Has to wait on the native side, since the pull in flight left before this call existed.
    auto second = spawn(channel.request_timeout("b", 2, 500));
    // Both limits started at clock 0 of this test, so after 500 only the second has run out and
    // the first has 500 left.
    zox_core::testing::test_platform().advance(500);
    ASSERT_TRUE(*second);
    EXPECT_EQ((**second).error().kind, zw::ChannelError::Kind::Timeout);
    // The page takes in the packet only here, when it works out its answer, so it learns of the
    // first call after the second has already timed out.
    reply(in_flight->id, page.answer(in_flight->source, in_flight->argument));
    pump();
    // Brings the total to 1000. The first call has reached the page by now, so its timeout has to
    // be followed by a cancel packet.
    advance(500);
    ASSERT_TRUE(*first);
    EXPECT_EQ((**first).error().kind, zw::ChannelError::Kind::Timeout);
    pump();
    // The page saw the first call and its cancel; of the second, never pulled, nothing.
    std::vector<json> seen = page.received;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0]["method"], "a");
    EXPECT_EQ(seen[1], (json{{"id", 1}, {"kind", "cancel"}}));
}

TEST_F(ChannelTest, TimeLimitsShareOneTimerAndLeaveWithTheirCalls) {
    using Limit = zw::channel::TimeLimit;
    zw::WebChannel channel;
    open(channel);
    // Both counts are static, shared by every channel in the process, so the checks compare
    // against the values found here instead of fixed numbers.
    const std::size_t before = Limit::waiting(), timers = Limit::armed();
    // Answered calls take their limits along, and a stream of them arms one timer.
    for (int i = 0; i < 40; ++i) {
        auto r = spawn(channel.send("echo", i));
        pump();
        ASSERT_TRUE(*r && **r) << i;
    }
    EXPECT_EQ(Limit::waiting(), before);
    EXPECT_LE(Limit::armed(), timers + 1);
    // Calls left unanswered wait together, on one timer more, until their limit passes.
    page.answer_calls = false;
    std::vector<std::shared_ptr<std::optional<CallResult>>> calls;
    // Pumping does not move the clock, so all ten limits run out at the same moment: none at 999,
    // every one at 1000.
    for (int i = 0; i < 10; ++i) {
        calls.push_back(spawn(channel.request_timeout("a", i, 1000)));
        pump();
    }
    EXPECT_EQ(Limit::waiting(), before + 10);
    EXPECT_LE(Limit::armed(), timers + 2);
    advance(999);
    for (const auto &c : calls)
        EXPECT_FALSE(*c);
    advance(1);
    for (const auto &c : calls) {
        ASSERT_TRUE(*c);
        EXPECT_EQ((**c).error().kind, zw::ChannelError::Kind::Timeout);
    }
    EXPECT_EQ(Limit::waiting(), before);
}

TEST_F(ChannelTest, AReloadFailsPendingCallsOnceAndReconnects) {
    zw::WebChannel channel;
    // The callback shares ownership of the list because it stays registered on a view that the
    // fixture tears down after the locals of the test body are gone.
    auto gone_list = std::make_shared<std::vector<std::uint64_t>>();
    auto &gone = *gone_list;
    channel.on_disconnect([gone_list](std::uint64_t g) { gone_list->push_back(g); });
    open(channel);
    const auto first_generation = *channel.generation();
    page.answer_calls = false;
    auto pending = spawn(channel.send("m", 1));
    pump();
    // A late pull answer from the old page.
    auto late = spawn(channel.send("n", 2));
    zox_reactive::flush_sync();
    zox_core::testing::test_platform().run_due();
    // Taking the pull moves the cursor past it, so the pump inside load leaves it unanswered and
    // its answer can arrive after the reload.
    auto old_pull = next_eval();
    load();
    ASSERT_TRUE(*pending);
    EXPECT_EQ((**pending).error().kind, zw::ChannelError::Kind::Disconnected);
    // One entry although two calls were open: the disconnect is reported per generation, not per
    // call.
    EXPECT_EQ(gone, (std::vector<std::uint64_t>{first_generation}));
    ASSERT_TRUE(channel.generation());
    EXPECT_GT(*channel.generation(), first_generation);
    if (old_pull) {
        // Text that is no JSON resets a live channel, as the protocol cases show. Under the id of
        // a pull from before the reload it must change nothing.
        reply(old_pull->id, "1" + US + "not a packet");
        pump();
    }
    EXPECT_TRUE(channel.generation()); // ignored: still connected
    EXPECT_EQ(gone.size(), 1u);
}

TEST_F(ChannelTest, APageOutsideThePrefixGetsNoChannel) {
    zw::WebChannel channel;
    bool ready = false;
    channel.on_ready([&](zw::WebChannel) { ready = true; });
    // Contains the allowed prefix, but in the middle. Only an address that begins with it may
    // connect.
    page.href = "https://evil.example/file:///site/";
    open(channel);
    EXPECT_FALSE(ready);
    EXPECT_FALSE(channel.generation());
}

TEST_F(ChannelTest, ProtocolViolationsResetTheChannel) {
    struct Case {
        const char *name;
        std::function<void(FakePage &)> act;
    } cases[] = {
        {"duplicate running id",
         [](FakePage &p) {
             // Pushed as raw text, since packets made through page.call would come out well
             // formed. The handler never finishes, so id 5 is still running when its second use
             // arrives.
             p.out.push_back(R"({"id":5,"kind":"call","method":"slow","value":null})");
             p.out.push_back(R"({"id":5,"kind":"call","method":"slow","value":null})");
         }},
        {"unknown kind", [](FakePage &p) { p.out.push_back(R"({"id":1,"kind":"push"})"); }},
        {"negative id", [](FakePage &p) { p.out.push_back(R"({"id":-1,"kind":"reply","value":1})"); }},
        {"not json", [](FakePage &p) { p.out.push_back("{oops"); }},
        {"oversized",
         [](FakePage &p) {
             // Longer than the 65536 byte limit through its padding, so the size alone is put to
             // the test with valid JSON and a known kind.
             p.out.push_back(json{{"id", 1}, {"kind", "cancel"}, {"pad", std::string(70000, 'x')}}.dump());
         }},
    };
    for (const auto &c : cases) {
        zw::WebChannel channel;
        int gone = 0;
        channel.on_disconnect([&](std::uint64_t) { ++gone; });
        channel.on_request([](auto &, auto &) -> zox_async::BoxFuture<zw::RequestResult> {
            struct Never final : zox_async::Future<zw::RequestResult> {
                zox_async::Poll<zw::RequestResult> poll(zox_async::Context &) override {
                    return zox_async::Poll<zw::RequestResult>::pending();
                }
            };
            return std::make_unique<Never>();
        });
        page = FakePage{};
        // The next view starts with an empty patch list; a cursor kept from the last case would
        // skip its first evaluations.
        cursor_ = 0;
        open(channel);
        ASSERT_TRUE(channel.generation()) << c.name;
        c.act(page);
        page_signal();
        EXPECT_FALSE(channel.generation()) << c.name;
        EXPECT_EQ(gone, 1) << c.name;
        // Must come before the end of the loop body: the disconnect callback holds a reference to
        // gone, which dies there. The count is checked before this, so teardown cannot add to it.
        scope_.dispose();
        scope_ = zox_reactive::Scope::child();
    }
}

TEST_F(ChannelTest, ByteBlocksAndMenuChoices) {
    zw::WebChannel channel;
    std::vector<zw::channel::WebChunk> chunks;
    channel.on_bytes(
        [&](zw::channel::WebChunk chunk) -> zox_async::BoxFuture<std::expected<void, std::string>> {
            chunks.push_back(std::move(chunk));
            struct Ok final : zox_async::Future<std::expected<void, std::string>> {
                zox_async::Poll<std::expected<void, std::string>> poll(zox_async::Context &) override {
                    return zox_async::Poll<std::expected<void, std::string>>::ready({});
                }
            };
            return std::make_unique<Ok>();
        });
    std::vector<std::string> chosen;
    // The first entry applies to the target "text" only; the second names no target and is offered
    // for any.
    channel.set_menu({{"copy", "Copy", std::string("text")}, {"all", "Select all", std::nullopt}},
                     [&](const zw::channel::DocumentAction &a) { chosen.push_back(a.id + "@" + a.target); });
    open(channel);
    // A block that does not end the stream must carry 1 to 24576 bytes before encoding, and the
    // closing block must be empty. The table below tries both sides of each edge.
    auto block = [](std::string data, bool end) {
        return json{{"method", "file"},
                    {"stream", 1},
                    {"offset", 0},
                    {"end", end},
                    {"data", zox_process::base64::encode(data)}};
    };
    auto action = [](std::string id, std::string target) {
        return json{{"id", id}, {"target", target}, {"x", 1},
                    {"y", 2},   {"selection", ""},  {"truncated", false}};
    };
    struct Case {
        std::string method;
        json value;
        json reply; // the reply's error, or null for success
    } cases[] = {
        {"$bytes", block("abc", false), nullptr},
        {"$bytes", block(std::string(24576, 'z'), false), nullptr},
        {"$bytes", block(std::string(24577, 'z'), false), "Invalid"},
        {"$bytes", block("", false), "Invalid"},
        {"$bytes", block("x", true), "Invalid"},
        {"$bytes", block("", true), nullptr},
        {"$menu", action("copy", "text"), nullptr},
        {"$menu", action("copy", "img"), "Invalid"},
        {"$menu", action("all", "img"), nullptr},
        {"other", 1, "Unhandled"},
    };
    std::vector<std::uint64_t> ids;
    for (const auto &c : cases)
        ids.push_back(page.call(c.method, c.value));
    page_signal();
    advance(0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto replies = page.replies_to(ids[i]);
        ASSERT_EQ(replies.size(), 1u) << i;
        // A successful reply has no error key, so the default gives null and matches the nullptr
        // cases.
        EXPECT_EQ(replies[0].value("error", json(nullptr)), cases[i].reply) << cases[i].method << " " << i;
    }
    // Just the accepted blocks reach the handler: "abc", the one of 24576 bytes and the empty
    // closing block.
    EXPECT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chosen, (std::vector<std::string>{"copy@text", "all@img"}));
    EXPECT_TRUE(channel.has_menu());
}

TEST_F(ChannelTest, AMethodMayHaveItsOwnTimeLimit) {
    zw::WebChannel channel;
    channel.set_request_limit("save", 60000);
    channel.on_request([](auto &, auto &) -> zox_async::BoxFuture<zw::RequestResult> {
        struct Never final : zox_async::Future<zw::RequestResult> {
            zox_async::Poll<zw::RequestResult> poll(zox_async::Context &) override {
                return zox_async::Poll<zw::RequestResult>::pending();
            }
        };
        return std::make_unique<Never>();
    });
    open(channel);
    const auto save = page.call("save", nullptr);
    const auto other = page.call("other", nullptr);
    page_signal();
    // By 15000 a method without a limit of its own has timed out, while "save" keeps running.
    // Another 45000 brings it to its 60000.
    advance(15000);
    EXPECT_TRUE(page.replies_to(save).empty());
    ASSERT_EQ(page.replies_to(other).size(), 1u);
    EXPECT_EQ(page.replies_to(other)[0]["error"], "Timeout");
    advance(45000);
    ASSERT_EQ(page.replies_to(save).size(), 1u);
    EXPECT_EQ(page.replies_to(save)[0]["error"], "Timeout");
}

TEST_F(ChannelTest, StreamsBytesInBlocks) {
    zw::WebChannel channel;
    open(channel);
    std::string body(60000, '\0');
    // As 7 is odd, the pattern runs through all 256 byte values, zero bytes included. It repeats
    // every 256 bytes and 24576 is a multiple of that, so the first two blocks are equal and only
    // the offsets show their order.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 7);
    auto done = spawn(channel.send_bytes("doc", body));
    pump();
    advance(0);
    ASSERT_TRUE(*done && **done);
    std::string joined;
    std::vector<std::uint64_t> offsets;
    for (const auto &p : page.received) {
        ASSERT_EQ(p["method"], "$bytes");
        offsets.push_back(p["value"]["offset"]);
        auto bytes = zox_process::base64::decode(p["value"]["data"].get<std::string>());
        joined.append(bytes->begin(), bytes->end());
    }
    // 60000 bytes split into 24576, 24576 and 10848, then an empty block at offset 60000 that
    // marks the end.
    EXPECT_EQ(offsets, (std::vector<std::uint64_t>{0, 24576, 49152, 60000}));
    EXPECT_TRUE(page.received.back()["value"]["end"].get<bool>());
    EXPECT_EQ(joined, body);
}

TEST_F(ChannelTest, ScriptsOffTakesTheChannelAwayFirst) {
    zw::WebChannel channel;
    auto order_list = std::make_shared<std::vector<std::string>>(); // outlives the test body
    auto &order = *order_list;
    channel.on_disconnect([order_list](std::uint64_t) { order_list->push_back("disconnect"); });
    zox_reactive::Signal<bool> scripts(true);
    open(channel, scripts);
    ASSERT_TRUE(channel.generation());
    const std::size_t before = toolkit().find(view())->patches.size();
    scripts.set(false);
    // Only a flush, with no pump: the disconnect must happen without waiting for any answer from
    // the page.
    zox_reactive::flush_sync();
    EXPECT_FALSE(channel.generation());
    EXPECT_EQ(order, (std::vector<std::string>{"disconnect"}));
    const auto &patches = toolkit().find(view())->patches;
    // Exactly one more patch, the switch itself, so the channel sends no last script into a page
    // whose scripts are going off.
    ASSERT_EQ(patches.size(), before + 1);
    EXPECT_EQ(std::any_cast<zw::WebPatch>(patches.back().patch),
              (zw::WebPatch{zw::WebPatch::ScriptsEnabled{false}}));
    // While off, a finished load connects nothing; on again resets nothing and the next load connects.
    load();
    EXPECT_FALSE(channel.generation());
    scripts.set(true);
    zox_reactive::flush_sync();
    // Still the one disconnect from switching off; neither the load while off nor switching on
    // again reports another.
    EXPECT_EQ(order.size(), 1u);
    load();
    EXPECT_TRUE(channel.generation());
}
