// The whole way under Xvfb: the element tree over the GTK AppKit builds a
// WebView piece with its channel; the page connects, calls both ways, receives
// a byte stream, and connects again after a reload.
#include "zox_piece_webview/controls/media.h"
#include "zox_piece_webview/native/renderer.h"
#include "zox_piece_webview/native/testing/spin.h"
#include "zox_piece_webview/native/tests/hosted.h"
#include "zox_piece_webview/piece/web_view.h"
#include "zox_piece_webview/tests/scratch.h"

#include "platform/appkit/flipped.h"
#include "zox_async/coro/async.h"
#include "zox_core/build/piece.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_reactive/batch.h"
#include "zox_reactive/scope.h"
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/emit.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <thread>

namespace zw = zox_piece_webview;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// GTK's loop and the core's posters, whose clock follows the real one.
bool spin_until(const std::function<bool()> &done, int ms = 10000) {
    return zox_piece_webview::testing::spin_gtk_until(done, ms);
}

// Both parameters are taken by value, so the coroutine's frame owns them across the suspension.
// The slot is written only once the future has finished, so an empty slot means still running.
template <class T> zox_async::Async<void> into(zox_async::Async<T> f, std::shared_ptr<std::optional<T>> out) {
    *out = co_await std::move(f);
}

// Returns at once with an empty slot that fills as the loops are spun. The slot is shared so that
// a task finishing after its caller gave up still writes to live memory. For a channel call T is
// itself a result: `**slot` tests success and `***slot` is the value.
template <class T> std::shared_ptr<std::optional<T>> spawn(zox_async::Async<T> f) {
    auto out = std::make_shared<std::optional<T>>();
    zox_core::present::task(into(std::move(f), out));
    return out;
}

using zox_piece_webview::testing::eval_into;

// A future that is done at its first poll, so it never needs the context to be woken again.
struct Ready final : zox_async::Future<zw::RequestResult> {
    zw::RequestResult r;
    explicit Ready(zw::RequestResult v) : r(std::move(v)) {}
    zox_async::Poll<zw::RequestResult> poll(zox_async::Context &) override {
        return zox_async::Poll<zw::RequestResult>::ready(r);
    }
};

} // namespace

TEST(WholeTree, APieceInTheTreeTalksToItsPageThroughTheChannel) {
    zw::testing::TreeWindow tree;

    const fs::path dir = zw::testing::scratch_root() / "whole tree site";
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the view loads it. The listener is added while the page is parsed; a repeated load
    // runs the script afresh, with counters at 0 and a new ping.
    std::ofstream(dir / "index.html") << R"(<!doctype html><script>
        window.received = 0; window.blocks = 0;
        addEventListener('zoxchannelready', (e) => {
          const c = e.detail;
          c.onrequest = (method, value) => method === 'double' ? value * 2 : Promise.reject(new Error('nope'));
          c.onbytes = (method, bytes, info) => { window.received += bytes.length; window.blocks += 1; };
          c.request('ping', 'from page').then((v) => { window.pong = v; });
        });</script>)";
    const std::string prefix = zw::channel_file_url(dir);

    zw::WebChannel channel;
    int ready = 0, disconnects = 0;
    std::vector<json> pings;
    channel.on_ready([&](zw::WebChannel) { ++ready; });
    channel.on_disconnect([&](std::uint64_t) { ++disconnects; });
    channel.on_request(
        [&](const std::string &method, const json &value) -> zox_async::BoxFuture<zw::RequestResult> {
            pings.push_back(value);
            return std::make_unique<Ready>(json("pong:" + method));
        });
    zox_reactive::Trigger reload;
    zox_reactive::Signal<bool> media(false);
    zox_reactive::Signal<std::string> url(prefix + "index.html");
    // Made under the root scope rather than the one disposed at the end, so the handle does not
    // belong to the piece's scope.
    zw::JsHandle js = zox_reactive::Scope::root().enter([] { return zw::JsHandle(); });
    auto scope = zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    const auto root_node = zox_core::with_tree([](zox_core::TreeOps &t) { return t.root_node(); });
    scope.enter([&] {
        zox_core::build_piece(
            zw::WebView(url)
                .site_root("whole")
                .channel_prefix(prefix)
                .channel(channel)
                .js(js)
                .reload(reload)
                .media_suspended(media)
                // Like the editor: every app link is handled, yet its own loads and reloads go on.
                .on_app_link([](const std::string &) { return zw::LinkPolicy::Handled; }),
            zox_core::BuildCx(root_node));
    });
    zox_core::with_tree([](zox_core::TreeOps &t) {
        t.mark_layout_dirty();
        t.layout_if_needed();
    });

    ASSERT_TRUE(spin_until([&] { return ready == 1; }));
    // A wait of its own: the page sends its ping from the ready event's handler, so the request
    // can arrive after `ready` has been counted.
    ASSERT_TRUE(spin_until([&] { return pings.size() == 1; }));
    EXPECT_EQ(pings[0], json("from page"));

    // Evaluates one expression and spins until it answers. Results come back as JSON text, so the
    // JS string true is compared as "\"true\"", quotes included. A failed evaluation gives
    // "<failed>", which lets a polling caller try again; a timeout also fails the test. Used
    // inside a `spin_until` condition, it spins the loops in a nested call.
    auto page = [&](std::string expr) {
        auto out = std::make_shared<std::optional<zw::EvalResult>>();
        zox_core::present::task(eval_into(js.eval(expr), out));
        EXPECT_TRUE(spin_until([&] { return out->has_value(); }));
        return out->has_value() && **out ? ***out : std::string("<failed>");
    };
    const std::string held = "document[Symbol.for('dev.zox.webview.media')]";
    // Media suspension: the flag's change runs in the page; a second suspension
    // keeps the first state, resuming clears it, resuming again changes nothing.
    media.set(true);
    zox_reactive::flush_sync();
    ASSERT_TRUE(spin_until([&] { return page("String(!!" + held + ")") == "\"true\""; }));
    // Remembers the held object itself for the identity check below; the trailing 'x' makes the
    // expression's result a plain string instead of that object.
    page("(window.first = " + held + ", 'x')");
    // Sent straight to the page, since the signal already holds true.
    page(zw::controls::suspension_call(true));
    EXPECT_EQ(page("String(window.first === " + held + ")"), "\"true\"");
    media.set(false);
    zox_reactive::flush_sync();
    ASSERT_TRUE(spin_until([&] { return page("String(!!" + held + ")") == "\"false\""; }));
    EXPECT_EQ(page("String(" + zw::controls::suspension_call(false) + ")"), "\"true\"");
    // Left on across the reload below, where the new page is expected to be suspended too.
    media.set(true);
    zox_reactive::flush_sync();

    auto doubled = spawn(channel.send("double", json(21)));
    ASSERT_TRUE(spin_until([&] { return doubled->has_value(); }));
    ASSERT_TRUE(**doubled);
    EXPECT_EQ(***doubled, json(42));
    auto refused = spawn(channel.send("other", json(1)));
    ASSERT_TRUE(spin_until([&] { return refused->has_value(); }));
    ASSERT_FALSE(**refused);
    EXPECT_EQ((**refused).error().kind, zw::ChannelError::Kind::Remote);

    // A 1 MiB stream arrives whole, in blocks.
    auto streamed = spawn(channel.send_bytes("doc", std::string(1 << 20, 'z')));
    ASSERT_TRUE(spin_until([&] { return streamed->has_value(); }, 20000));
    EXPECT_TRUE(**streamed);
    // Read once, without polling: the finished send must mean the page has counted every byte, 1
    // << 20 = 1048576.
    auto received = std::make_shared<std::optional<zw::EvalResult>>();
    zox_core::present::task(eval_into(js.eval("String(window.received)"), received));
    ASSERT_TRUE(spin_until([&] { return received->has_value(); }));
    ASSERT_TRUE(**received);
    EXPECT_EQ(***received, "\"" + std::to_string(1 << 20) + "\"");

    // A reload takes the channel away once and the new page connects again.
    reload.notify();
    zox_reactive::flush_sync();
    ASSERT_TRUE(spin_until([&] { return ready == 2; }));
    // Checked only after the second ready, so the old page's disconnect has to be reported by
    // then, and just once.
    EXPECT_EQ(disconnects, 1);
    ASSERT_TRUE(spin_until([&] { return pings.size() == 2; }));
    // The new page is suspended again after its load.
    ASSERT_TRUE(spin_until([&] { return page("String(!!" + held + ")") == "\"true\""; }));
    // The same channel object now reaches the new page: 5 comes back as 10.
    auto again = spawn(channel.send("double", json(5)));
    ASSERT_TRUE(spin_until([&] { return again->has_value(); }));
    ASSERT_TRUE(**again);
    EXPECT_EQ(***again, json(10));

    // The scope goes first, while the tree its piece was built into is still installed; the window
    // goes last.
    scope.dispose();
    zox_core::uninstall_tree();
    gtk_window_destroy(GTK_WINDOW(tree.window));
}
