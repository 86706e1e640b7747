// The native half under Xvfb: a realised web view loads its own provider's
// site, reports the finished load, answers evaluations and page messages, and
// cannot read another provider's files.
#include "zox_piece_webview/native/renderer.h"
#include "zox_piece_webview/piece/web_patch.h"
#include "zox_piece_webview/piece/web_view.h"
#include "zox_piece_webview/resources/resources.h"

#include "zox_toolkit_appkit/appkit.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace zw = zox_piece_webview;
namespace rs = zox_piece_webview::resources;
namespace fs = std::filesystem;
using zox_spec::Event;

namespace {

bool spin_until(const std::function<bool()> &done, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

fs::path site(const char *name, std::string index) {
    const char *base = std::getenv("ZOX_TEST_SCRATCH");
    fs::path dir = fs::path(base ? base : "/tmp") / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "index.html") << index;
    std::ofstream(dir / "data.txt") << "secret of " << name;
    return dir;
}

struct Seen {
    std::vector<Event::Custom> events;
    std::optional<Event::Custom> find(double number) const {
        for (const auto &e : events)
            if (e.number == number)
                return e;
        return std::nullopt;
    }
};

} // namespace

TEST(NativeWebView, LoadsItsSiteEvaluatesAndAnswersMessages) {
    zox_toolkit_appkit::AppKit appkit;
    zw::native::install(appkit);
    auto seen = std::make_shared<Seen>();
    appkit.set_event_sink([seen](zox_spec::NodeId, Event e) {
        if (const auto *c = e.get_if<Event::Custom>())
            seen->events.push_back(*c);
    });
    auto other = rs::ResourceProvider::make(rs::folder_handler(site("other", "<p>other</p>")));
    auto mine = rs::ResourceProvider::make(rs::folder_handler(site("mine", R"(<!doctype html><title>t</title><script>
        addEventListener('load', async () => {
          const own = await (await fetch('data.txt')).text();
          let foreign = 'blocked';
          try { foreign = await (await fetch(')" + other.url("data.txt") + R"(')).text(); } catch (e) {}
          const reply = await window.zoxMessage('hello', own + '|' + foreign);
          document.title = 'reply:' + reply;
        });</script>)")));
    zw::WebProps props;
    props.url = mine.url("index.html");
    props.resource_provider = mine.number();
    props.message_handlers = {"hello"};
    const auto view = appkit.realize(zw::kWebViewKind, std::any(props), zox_spec::NodeId{42});
    GtkWidget *window = gtk_window_new();
    gtk_window_set_child(GTK_WINDOW(window), reinterpret_cast<GtkWidget *>(view.raw));
    gtk_window_present(GTK_WINDOW(window));

    ASSERT_TRUE(spin_until([&] { return seen->find(0).has_value(); }));
    EXPECT_EQ(seen->find(0)->text, props.url);

    ASSERT_TRUE(spin_until([&] { return seen->find(-8).has_value(); }));
    const auto report = nlohmann::json::parse(seen->find(-8)->text);
    EXPECT_EQ(report["message"]["payload"], "secret of mine|blocked");
    EXPECT_EQ(report["message"]["origin"], "zox-resource://p" + std::to_string(mine.number()));
    appkit.update(view, zw::kWebViewKind, std::any(zw::WebPatch{zw::WebPatch::ScriptReply{report["id"], "ok"}}), std::nullopt);

    appkit.update(view, zw::kWebViewKind, std::any(zw::WebPatch{zw::WebPatch::Evaluate{7, zw::wrap_script("document.title")}}),
                  std::nullopt);
    ASSERT_TRUE(spin_until([&] {
        auto e = seen->find(7);
        if (e && e->text != std::string("1\x1f\"reply:ok\"")) {
            seen->events.clear();
            appkit.update(view, zw::kWebViewKind,
                          std::any(zw::WebPatch{zw::WebPatch::Evaluate{7, zw::wrap_script("document.title")}}), std::nullopt);
            return false;
        }
        return e.has_value();
    }));
    // Another provider's page, loaded at the top level: the scheme answers 403 to this view.
    seen->events.clear();
    appkit.update(view, zw::kWebViewKind, std::any(zw::WebPatch{zw::WebPatch::Navigate{other.url("index.html")}}),
                  std::nullopt);
    spin_until([] { return false; }, 1500);
    appkit.update(view, zw::kWebViewKind,
                  std::any(zw::WebPatch{zw::WebPatch::Evaluate{8, zw::wrap_script("document.documentElement.outerHTML")}}),
                  std::nullopt);
    ASSERT_TRUE(spin_until([&] { return seen->find(8).has_value(); }));
    EXPECT_EQ(seen->find(8)->text.find("<p>other</p>"), std::string::npos) << seen->find(8)->text;
    appkit.release(view);
    gtk_window_destroy(GTK_WINDOW(window));
}
