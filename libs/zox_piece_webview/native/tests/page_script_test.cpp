// The channel's page script in a real page: injection, pulls both ways, the
// guard, byte blocks, and a reload that takes the channel away.
#include "zox_piece_webview/channel/protocol.h"
#include "zox_piece_webview/channel/web_channel.h"
#include "zox_piece_webview/eval/script_text.h"
#include "zox_piece_webview/tests/scratch.h"

#include "platform/webkit/testing/spin.h"
#include "platform/webkit/web_view.h"
#include "zox_process/encoding/base64.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <thread>

namespace ch = zox_piece_webview::channel;
namespace zw = zox_piece_webview;
namespace wk = platform::webkit;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string US(1, '\x1f');

// Every byte value in turn, for as many bytes as asked.
std::string every_byte(std::size_t size) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>(i * 7 + i / 256);
    return out;
}

std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

using platform::webkit::testing::spin_until;

} // namespace

TEST(PageScript, TheChannelRunsInARealPage) {
    if (!gtk_is_initialized())
        gtk_init();
    const fs::path dir = zw::testing::scratch_root() / "channel site";
    fs::create_directories(dir);
    std::ofstream(dir / "index.html") << R"(<!doctype html><script>
        window.received = [];
        addEventListener('zoxchannelready', (e) => {
          const c = e.detail;
          c.onrequest = (method, value) => method === 'double' ? value * 2 : Promise.reject(new Error('nope'));
          c.onbytes = (method, bytes, info) => {
            if (method === 'echo') { window.echoed.push(Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('')); return; }
            window.received.push(bytes.length + '@' + info.offset + (info.end ? '!' : ''));
          };
          window.echoed = [];
          c.request('ping', 'from page').then((v) => { window.pong = v; });
        });</script>)";
    std::vector<std::string> signals;
    std::vector<std::string> finished;
    wk::WebView::Callbacks cb;
    cb.finished = [&](const std::string &uri) { finished.push_back(uri); };
    cb.message = [&](const wk::Message &m, std::function<void(std::optional<std::string>)> reply) {
        signals.push_back(m.name);
        reply("");
    };
    wk::WebView view({{std::string(ch::kSignalName)}, {}, {}, 1.0, true}, cb);
    GtkWidget *window = gtk_window_new();
    gtk_window_set_child(GTK_WINDOW(window), view.widget());
    gtk_window_present(GTK_WINDOW(window));
    const std::string prefix = zw::channel_file_url(dir);
    view.load_uri(prefix + "index.html");
    ASSERT_TRUE(spin_until([&] { return !finished.empty(); }));

    auto eval = [&](const std::string &expression, const std::string &with_prefix) {
        std::optional<std::expected<std::string, std::string>> out;
        view.evaluate(ch::guarded(with_prefix, expression), [&](auto r) { out = std::move(r); });
        EXPECT_TRUE(spin_until([&] { return out.has_value(); }));
        return out && *out ? **out : "<" + (out ? out->error() : std::string("none")) + ">";
    };
    // As the channel pulls: one text, the packet (or nothing) handed over as its argument.
    auto pull = [&](std::uint64_t generation, std::optional<std::string> packet) {
        std::optional<std::expected<std::string, std::string>> out;
        view.evaluate_with(ch::guarded(prefix, ch::pull_text(generation)), packet.value_or(""),
                           [&](auto r) { out = std::move(r); });
        EXPECT_TRUE(spin_until([&] { return out.has_value(); }));
        return out && *out ? **out : "<" + (out ? out->error() : std::string("none")) + ">";
    };

    // A page outside the prefix answers null without running anything.
    EXPECT_EQ(eval(ch::injection_text(1, "[]"), "file:///elsewhere/"), "1" + US + "null");
    EXPECT_EQ(eval(ch::injection_text(1, "[]"), prefix), "1" + US + "true");

    // The page's own call arrives with the first pull after its signal.
    ASSERT_TRUE(spin_until([&] { return !signals.empty(); }));
    const json call = json::parse(pull(1, std::nullopt).substr(2));
    EXPECT_EQ(call["kind"], "call");
    EXPECT_EQ(call["method"], "ping");
    EXPECT_EQ(call["value"], "from page");
    // Answer it, and call the page in the same exchange... one packet each way.
    EXPECT_EQ(pull(1, ch::encode_reply(call["id"], "pong")), "1" + US + "{}");
    EXPECT_EQ(pull(1, ch::encode_call(1, "double", 21)), "1" + US + "{}");
    // The page replies in a microtask and signals; the next pull carries it.
    const json reply = json::parse(pull(1, std::nullopt).substr(2));
    EXPECT_EQ(reply, (json{{"id", 1}, {"kind", "reply"}, {"value", 42}}));
    EXPECT_EQ(eval("window.pong", prefix), "1" + US + "\"pong\"");
    pull(1, ch::encode_call(2, "other", nullptr));
    EXPECT_EQ(json::parse(pull(1, std::nullopt).substr(2)),
              (json{{"error", "nope"}, {"id", 2}, {"kind", "reply"}}));

    // A 1 MiB stream in blocks, each acknowledged in the exchange that brought it.
    const std::string body(1 << 20, 'q');
    std::uint64_t id = 10, offset = 0;
    for (;;) {
        const bool end = offset == body.size();
        const std::string_view block = std::string_view(body).substr(offset, ch::kBlockSize);
        const json ack = json::parse(
            pull(1, ch::encode_call(++id, "$bytes", ch::block_value("doc", 9, offset, block, end)))
                .substr(2));
        ASSERT_EQ(ack, (json{{"id", id}, {"kind", "reply"}, {"value", nullptr}})) << offset;
        if (end)
            break;
        offset += block.size();
    }
    const std::string received =
        eval("window.received.length + ':' + window.received[window.received.length - 1]", prefix);
    EXPECT_EQ(received, "1" + US + "\"44:0@1048576!\"");

    // The page reads every byte value at every length the groups of three allow,
    // and refuses base64 that is not in the wire's strict form.
    const std::size_t sizes[] = {1, 2, 3, 4, 5, 255, 256, ch::kBlockSize};
    for (std::size_t size : sizes) {
        const json ack = json::parse(
            pull(1, ch::encode_call(++id, "$bytes", ch::block_value("echo", 20, 0, every_byte(size), false)))
                .substr(2));
        EXPECT_EQ(ack, (json{{"id", id}, {"kind", "reply"}, {"value", nullptr}})) << size;
    }
    std::string expected = "[";
    for (std::size_t size : sizes)
        expected += (expected.size() > 1 ? ",\"" : "\"") + hex(every_byte(size)) + "\"";
    EXPECT_EQ(eval("window.echoed", prefix), "1" + US + expected + "]");
    for (const char *data : {"QQ", "Q===", "QQ=Q", "QQ==QQ==", "QQ ==", "QQ-_", "\xC3\xA9QQ",
                             "QQ==    ", "Q Q=", "QU I", "QUJD\n\n\n\n", "QUJ\xC5\x81"}) {
        json block = ch::block_value("echo", 21, 0, "", false);
        block["data"] = data;
        const json answer = json::parse(pull(1, ch::encode_call(++id, "$bytes", block)).substr(2));
        EXPECT_EQ(answer, (json{{"error", "Invalid"}, {"id", id}, {"kind", "reply"}})) << data;
    }

    // The page's own stream: each acknowledgement's exchange brings the next
    // block back, and the blocks carry its bytes exactly.
    const std::string upload = every_byte(2 * ch::kBlockSize + 5);
    eval("(window.uploaded = null, window.zoxChannel.sendBytes('up', new Uint8Array(" +
             std::to_string(upload.size()) +
             ").map((_, i) => i * 7 + Math.floor(i / 256))).then(() => { window.uploaded = 'done'; }, (e) => "
             "{ window.uploaded = String(e); }), 1)",
         prefix);
    std::string got;
    std::vector<std::string> carried; // what each acknowledgement's exchange brought back
    std::string next = pull(1, std::nullopt).substr(2);
    for (int guard = 0; guard < 10; ++guard) {
        auto packet = ch::parse_packet(next);
        ASSERT_TRUE(packet) << next.substr(0, 100);
        const auto *call = std::get_if<ch::CallPacket>(&*packet);
        ASSERT_TRUE(call) << next.substr(0, 100);
        auto chunk = ch::parse_block(call->value);
        ASSERT_TRUE(chunk) << next.substr(0, 100);
        EXPECT_EQ(chunk->offset, got.size());
        got.append(chunk->data.begin(), chunk->data.end());
        const bool end = chunk->end;
        next = pull(1, ch::encode_reply(call->id, nullptr)).substr(2);
        carried.push_back(next == "{}" ? "nothing" : "a block");
        if (end)
            break;
        if (next == "{}")
            next = pull(1, std::nullopt).substr(2);
    }
    EXPECT_EQ(hex(got), hex(upload));
    EXPECT_EQ(carried, (std::vector<std::string>{"a block", "a block", "nothing", "nothing"}));
    ASSERT_TRUE(spin_until([&] { return eval("window.uploaded", prefix) == "1" + US + "\"done\""; }));

    // A wrong generation answers null; a reload takes the channel away.
    EXPECT_EQ(pull(2, std::nullopt), "1" + US + "null");
    view.reload();
    ASSERT_TRUE(spin_until([&] { return finished.size() == 2; }));
    EXPECT_TRUE(pull(1, std::nullopt).starts_with("0" + US + "TypeError"));
    EXPECT_EQ(eval(ch::injection_text(2, "[]"), prefix), "1" + US + "true");
    gtk_window_destroy(GTK_WINDOW(window));
}
