// The browsing policy of a realised web view under Xvfb, against a small
// HTTP server of the test's own: JavaScript dialogs answered, a file chooser,
// sign-in, a served attachment downloaded into a temporary folder, a cancelled
// download that leaves the user's file alone, a local resource gone missing,
// load-error notices and the page's context-menu entries.
#include "zox_piece_webview/downloads/events.h"
#include "zox_piece_webview/native/prompting.h"
#include "zox_piece_webview/native/renderer.h"
#include "zox_piece_webview/native/tests/hosted.h"
#include "zox_piece_webview/native/tests/test_site.h"
#include "zox_piece_webview/piece/web_patch.h"
#include "zox_piece_webview/piece/web_view.h"
#include "zox_piece_webview/prompts/records.h"
#include "zox_piece_webview/prompts/trust.h"
#include "zox_piece_webview/resources/resources.h"
#include "zox_piece_webview/tests/scratch.h"

#include "platform/webkit/context_menu.h"
#include "platform/webkit/prompts.h"
#include "platform/webkit/testing/spin.h"
#include "zox_toolkit_appkit/appkit.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <nlohmann/json.hpp>
#include <thread>
#include <webkit/webkit.h>

namespace zw = zox_piece_webview;
namespace zb = zox_piece_webview::browsing;
namespace rs = zox_piece_webview::resources;
namespace fs = std::filesystem;
using zox_spec::Event;

namespace {
using zox_piece_webview::testing::Site;

bool spin_until(const std::function<bool()> &done, int ms = 10000) {
    return platform::webkit::testing::spin_until(done, ms);
}

fs::path scratch(const char *name) {
    return zox_piece_webview::testing::fresh_scratch(std::string("browsing-") + name);
}

using zox_piece_webview::testing::read_file;

// One realised view in a window, and the events it reports.
struct Hosted : zw::testing::HostedView {
    explicit Hosted(const zw::WebProps &props) : HostedView(props, zox_spec::NodeId{9}) {}
    void go(const std::string &url) { patch({zw::WebPatch::Navigate{url}}); }
    // Starts an evaluation; its reply is the event with the returned number.
    double start_eval(const std::string &expr) {
        static std::uint64_t next = 500;
        const std::uint64_t id = next++;
        patch({zw::WebPatch::Evaluate{id, zw::wrap_expression(expr)}});
        return static_cast<double>(id);
    }
    std::string eval(const std::string &expr) {
        const double id = start_eval(expr);
        spin_until([&] { return count(id) > 0; });
        return count(id) ? seen->of(id).front().text : std::string("no answer");
    }
    // The next prompt report after the first `after` ones.
    std::optional<nlohmann::json> prompt(std::size_t after, int ms = 10000) {
        if (!spin_until([&] { return count(-11) > after; }, ms))
            return std::nullopt;
        return nlohmann::json::parse(seen->of(-11)[after].text);
    }
    void answer(std::uint64_t id, const std::string &json) { patch({zw::WebPatch::PromptAnswer{id, json}}); }
};

const std::string kOk = "1\x1f";

zw::WebProps props_for(const std::string &url) {
    zw::WebProps props;
    props.url = url;
    return props;
}

} // namespace

TEST(BrowsingNative, JavaScriptDialogsAreAnsweredByThePiece) {
    Site site;
    Hosted h(props_for(site.url("/page.html")));
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    struct Case {
        const char *expr;
        const char *dialog;
        const char *answer;
        std::string want;
    };
    const Case cases[] = {
        {"String(alert('hello'))", "alert", R"({"ok":false})", "undefined"},
        {"String(confirm('sure?'))", "confirm", R"({"ok":true})", "true"},
        {"String(confirm('sure?'))", "confirm", R"({"ok":false})", "false"},
        {"String(confirm('sure?'))", "confirm", "not an answer", "false"},
        // Accepted without text: the page's default.
        {"String(prompt('name?', 'Ann'))", "prompt", R"({"ok":true})", "Ann"},
        {"String(prompt('name?', 'Ann'))", "prompt", R"({"ok":true,"text":"Bob"})", "Bob"},
        {"String(prompt('name?', 'Ann'))", "prompt", R"({"ok":false,"text":"Bob"})", "null"},
    };
    for (const auto &c : cases) {
        const std::size_t before = h.count(-11);
        const double id = h.start_eval(c.expr);
        const auto report = h.prompt(before);
        ASSERT_TRUE(report) << c.expr;
        EXPECT_EQ((*report)["kind"], "dialog");
        EXPECT_EQ((*report)["dialog"], c.dialog);
        EXPECT_EQ((*report)["url"], site.url("/page.html"));
        if (std::string(c.dialog) == "prompt") {
            EXPECT_EQ((*report)["default_text"], "Ann");
        }
        h.answer((*report)["id"], c.answer);
        ASSERT_TRUE(spin_until([&] { return h.count(id) > 0; })) << c.expr;
        EXPECT_EQ(h.seen->of(id).front().text, kOk + nlohmann::json(c.want).dump())
            << c.expr << " " << c.answer;
    }
    // A second answer for a finished prompt does nothing.
    h.answer(nlohmann::json::parse(h.seen->of(-11).back().text)["id"], R"({"ok":true})");

    // A dialog open when the view goes is refused, so the page is not left waiting.
    const std::size_t before = h.count(-11);
    const double left = h.start_eval("String(confirm('left open'))");
    ASSERT_TRUE(h.prompt(before));
    EXPECT_EQ(platform::webkit::waiting_prompts(h.webkit()), 1u);
    zw::native::dismiss_browsing(h.view);
    EXPECT_EQ(platform::webkit::waiting_prompts(h.webkit()), 0u);
    ASSERT_TRUE(spin_until([&] { return h.count(left) > 0; }));
    EXPECT_EQ(h.seen->of(left).front().text, kOk + "\"false\"");
}

TEST(BrowsingNative, AFileChooserTakesOnlyWhatThePageAllows) {
    Site site;
    Hosted h(props_for(site.url("/page.html")));
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    const fs::path dir = scratch("chooser");
    std::ofstream(dir / "a.png") << "a";
    std::ofstream(dir / "b.png") << "b";
    h.eval("(document.getElementById('f').addEventListener('change', (e) => { "
           "document.getElementById('r').textContent = "
           "e.target.files.length + ':' + e.target.files[0].name; }), 'x')");
    h.start_eval("(document.getElementById('f').click(), 'x')");
    const auto report = h.prompt(0);
    ASSERT_TRUE(report);
    EXPECT_EQ((*report)["kind"], "files");
    EXPECT_EQ((*report)["accept"], nlohmann::json::array({"image/png"}));
    EXPECT_EQ((*report)["multiple"], false);
    // Two paths for a chooser of one: the first.
    h.answer(
        (*report)["id"],
        nlohmann::json{{"ok", true}, {"paths", {(dir / "a.png").string(), (dir / "b.png").string()}}}.dump());
    ASSERT_TRUE(spin_until(
        [&] { return h.eval("document.getElementById('r').textContent") == kOk + "\"1:a.png\""; }));
}

TEST(BrowsingNative, SignInAsksThePieceAndCountsFailures) {
    Site site;
    zw::WebProps props = props_for(site.url("/auth"));
    props.report_auth = true;
    Hosted h(props);
    auto first = h.prompt(0);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["kind"], "auth");
    EXPECT_EQ((*first)["realm"], "zox");
    EXPECT_EQ((*first)["host"], "127.0.0.1");
    EXPECT_EQ((*first)["failures"], 0);
    // A user without a password: the engine goes on without credentials and shows the refusal.
    h.answer((*first)["id"], R"({"ok":true,"user":"u"})");
    ASSERT_TRUE(spin_until([&] { return h.eval("document.title") == kOk + "\"401\""; }));

    h.go(site.url("/auth"));
    auto second = h.prompt(1);
    ASSERT_TRUE(second);
    h.answer((*second)["id"], R"({"ok":true,"user":"u","password":"wrong-secret"})");
    auto retry = h.prompt(2);
    ASSERT_TRUE(retry);
    EXPECT_EQ((*retry)["failures"], 1);
    h.answer((*retry)["id"], R"({"ok":true,"user":"u","password":"p"})");
    ASSERT_TRUE(spin_until([&] { return h.eval("document.title") == kOk + "\"signed in\""; }));
    // Nothing the view reports carries the password.
    for (const auto &e : h.seen->events)
        EXPECT_EQ(e.text.find("wrong-secret"), std::string::npos) << e.name;
}

TEST(BrowsingNative, AServedAttachmentDownloadsIntoAFolderOfOurOwn) {
    Site site;
    const fs::path dir = scratch("download");
    std::ofstream(dir / "a.txt") << "the user's old file";
    zw::WebProps props = props_for(site.url("/page.html"));
    props.downloads_allowed = true;
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    h.go(site.url("/attachment"));
    const auto report = h.prompt(0);
    ASSERT_TRUE(report);
    EXPECT_EQ((*report)["kind"], "download");
    EXPECT_EQ((*report)["name"], "a.txt");
    EXPECT_EQ((*report)["url"], site.url("/attachment"));
    std::vector<std::string> heard;
    const std::uint64_t id = (*report)["id"];
    zb::register_download(id, [&](const zb::DownloadEvent &e) {
        if (const auto *f = std::get_if<zb::DownloadFinished>(&e))
            heard.push_back("finished " + f->path);
        else if (const auto *x = std::get_if<zb::DownloadFailed>(&e))
            heard.push_back("failed " + x->message);
        else
            heard.push_back("progress " + std::to_string(std::get<zb::DownloadProgress>(e).received));
    });
    // The user chose the old file's place: the download replaces it when it is whole.
    h.answer(id, nlohmann::json{{"ok", true}, {"paths", {(dir / "a.txt").string()}}}.dump());
    ASSERT_TRUE(spin_until([&] { return !heard.empty() && heard.back().starts_with("finished"); }))
        << heard.size();
    EXPECT_EQ(heard.back(), "finished " + (dir / "a.txt").string());
    EXPECT_EQ(read_file(dir / "a.txt"), "hello attachment");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()),
              1); // no partial file left
}

TEST(BrowsingNative, ACancelledDownloadLeavesTheUsersFileAlone) {
    Site site;
    const fs::path dir = scratch("cancel");
    std::ofstream(dir / "data.bin") << "keep me";
    zw::WebProps props = props_for(site.url("/page.html"));
    props.downloads_allowed = true;
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    h.go(site.url("/stall.bin"));
    const auto report = h.prompt(0);
    ASSERT_TRUE(report);
    const std::uint64_t id = (*report)["id"];
    std::vector<std::string> failed;
    std::uint64_t received = 0;
    zb::register_download(id, [&](const zb::DownloadEvent &e) {
        if (const auto *x = std::get_if<zb::DownloadFailed>(&e))
            failed.push_back(x->message);
        else if (const auto *p = std::get_if<zb::DownloadProgress>(&e))
            received = p->received;
    });
    h.answer(id, nlohmann::json{{"ok", true}, {"paths", {(dir / "data.bin").string()}}}.dump());
    // The progress timer reports what has come so far.
    ASSERT_TRUE(spin_until([&] { return received > 0; }));
    // Beside the user's file only the download's own (the engine's partial name is built on ours).
    for (const auto &e : fs::directory_iterator(dir))
        if (e.path().filename() != "data.bin") {
            EXPECT_TRUE(e.path().filename().string().starts_with(".data.bin.")) << e.path();
        }
    zb::cancel_download(id);
    ASSERT_TRUE(spin_until([&] { return !failed.empty(); }));
    EXPECT_EQ(failed.front(), "canceled");
    EXPECT_EQ(read_file(dir / "data.bin"), "keep me");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(BrowsingNative, ALocalResourceGoneMissingFailsWithItsStatus) {
    const fs::path dir = scratch("local");
    std::ofstream(dir / "index.html") << "<title>i</title>";
    std::ofstream(dir / "report.bin") << "bytes";
    auto provider = rs::ResourceProvider::make(rs::folder_handler(dir));
    zw::WebProps props = props_for(provider.url("index.html"));
    props.resource_provider = provider.number();
    props.downloads_allowed = true;
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    struct Case {
        bool remove_first;
        std::string want;
    };
    const fs::path out = scratch("local-out");
    const Case cases[] = {{false, "finished"}, {true, "failed HTTP 404"}};
    for (const auto &c : cases) {
        std::ofstream(dir / "report.bin") << "bytes";
        const std::size_t before = h.count(-11);
        h.go(provider.url("report.bin"));
        const auto report = h.prompt(before);
        ASSERT_TRUE(report);
        EXPECT_EQ((*report)["name"], "report.bin");
        EXPECT_EQ((*report)["size"], -1);
        if (c.remove_first)
            fs::remove(dir / "report.bin");
        std::string heard;
        zb::register_download((*report)["id"], [&](const zb::DownloadEvent &e) {
            if (std::holds_alternative<zb::DownloadFinished>(e))
                heard = "finished";
            else if (const auto *x = std::get_if<zb::DownloadFailed>(&e))
                heard = "failed " + x->message;
        });
        h.answer((*report)["id"], nlohmann::json{{"ok", true}, {"paths", {(out / "r.bin").string()}}}.dump());
        EXPECT_EQ(heard, c.want);
    }
    EXPECT_EQ(read_file(out / "r.bin"), "bytes");
}

TEST(BrowsingNative, FailedLoadsAreNoticedAndCancelsAreNot) {
    Site site;
    Hosted h(props_for(site.url("/page.html")));
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    // A port nobody listens on any more.
    std::string closed;
    {
        Site gone;
        closed = gone.url("/");
    }
    h.go(closed);
    ASSERT_TRUE(spin_until([&] { return h.count(-12) == 1; }));
    const auto notice = nlohmann::json::parse(h.seen->of(-12).front().text);
    EXPECT_EQ(notice["kind"], "load-error");
    EXPECT_EQ(notice["url"], closed);
    EXPECT_EQ(notice["error"], "connection") << notice.dump();
    // A load stopped on its way: no notice.
    h.go(site.url("/stall.bin"));
    spin_until([] { return false; }, 300);
    h.patch({zw::WebPatch::Stop{}});
    spin_until([] { return false; }, 700);
    EXPECT_EQ(h.count(-12), 1u) << h.seen->of(-12).back().text;
}

TEST(BrowsingNative, PageMenuEntriesTakeTheEnginesPlace) {
    Site site;
    zw::WebProps props = props_for(site.url("/page.html"));
    props.page_menu = {{"share", "Share Link", 0, zw::kMenuLink},
                       {"save", "Save Image", 0, zw::kMenuDownload}};
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    // The engine opens its menu only for a real pointer: the handler is run on
    // a menu and a hit built here, as the engine would hand them over.
    WebKitContextMenu *menu = webkit_context_menu_new();
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(
                                         WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW));
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(
                                         WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD));
    auto *hit = WEBKIT_HIT_TEST_RESULT(
        g_object_new(WEBKIT_TYPE_HIT_TEST_RESULT, "context",
                     WEBKIT_HIT_TEST_RESULT_CONTEXT_DOCUMENT | WEBKIT_HIT_TEST_RESULT_CONTEXT_LINK,
                     "link-uri", "https://l.example/x", nullptr));
    ASSERT_TRUE(platform::webkit::fill_context_menu(h.webkit(), menu, hit));
    ASSERT_EQ(webkit_context_menu_get_n_items(menu), 2u);
    WebKitContextMenuItem *first = webkit_context_menu_first(menu);
    EXPECT_EQ(webkit_context_menu_item_get_stock_action(first), WEBKIT_CONTEXT_MENU_ACTION_CUSTOM);
    EXPECT_EQ(webkit_context_menu_item_get_stock_action(webkit_context_menu_last(menu)),
              WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD); // the engine's open-link item is replaced
    GAction *share = webkit_context_menu_item_get_gaction(first);
    ASSERT_NE(share, nullptr);
    g_action_activate(share, nullptr);
    ASSERT_EQ(h.count(-13), 1u);
    EXPECT_EQ(nlohmann::json::parse(h.seen->of(-13).front().text),
              (nlohmann::json{
                  {"id", "share"}, {"url", "https://l.example/x"}, {"document", site.url("/page.html")}}));
    // The page moved on: the entry chosen on the old one does nothing.
    h.go(site.url("/page.html?other"));
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 2; }));
    g_action_activate(share, nullptr);
    EXPECT_EQ(h.count(-13), 1u);
    g_object_unref(hit);
    g_object_unref(menu);

    // A local link is no web address: nothing of ours is offered, the engine's item stays replaced.
    WebKitContextMenu *local = webkit_context_menu_new();
    webkit_context_menu_append(local, webkit_context_menu_item_new_from_stock_action(
                                          WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW));
    auto *local_hit = WEBKIT_HIT_TEST_RESULT(g_object_new(WEBKIT_TYPE_HIT_TEST_RESULT, "context",
                                                          WEBKIT_HIT_TEST_RESULT_CONTEXT_LINK, "link-uri",
                                                          "zox-resource://p1/x", nullptr));
    platform::webkit::fill_context_menu(h.webkit(), local, local_hit);
    EXPECT_EQ(webkit_context_menu_get_n_items(local), 0u);
    g_object_unref(local_hit);
    g_object_unref(local);
}

TEST(BrowsingNative, TheBackgroundItemOpensTheNextNewTabBehind) {
    Site site;
    zw::WebProps props = props_for(site.url("/page.html"));
    props.new_tab_handler = true;
    props.new_tab_labels = std::make_pair(std::string("Open in New Tab"), std::string("Open in Background"));
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    WebKitContextMenu *menu = webkit_context_menu_new();
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(
                                         WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW));
    ASSERT_TRUE(platform::webkit::fill_context_menu(h.webkit(), menu, nullptr));
    ASSERT_EQ(webkit_context_menu_get_n_items(menu), 2u);
    WebKitContextMenuItem *open = webkit_context_menu_get_item_at_position(menu, 0);
    WebKitContextMenuItem *background = webkit_context_menu_get_item_at_position(menu, 1);
    EXPECT_EQ(webkit_context_menu_item_get_stock_action(open),
              WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW);
    EXPECT_EQ(webkit_context_menu_item_get_stock_action(background), WEBKIT_CONTEXT_MENU_ACTION_CUSTOM);
    g_action_activate(webkit_context_menu_item_get_gaction(background), nullptr);
    // The engine's own item cannot open a link outside a menu it showed: a page's new-window link stands in
    // for it.
    webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(h.webkit()),
                                                                  TRUE);
    h.eval("(document.getElementById('ta').click(), 'x')");
    ASSERT_TRUE(spin_until([&] { return h.count(-4) == 1; }));
    h.eval("(document.getElementById('tb').click(), 'x')");
    ASSERT_TRUE(spin_until([&] { return h.count(-4) == 2; }));
    EXPECT_EQ(nlohmann::json::parse(h.seen->of(-4)[0].text)["background"], true);
    EXPECT_EQ(nlohmann::json::parse(h.seen->of(-4)[1].text)["background"], false);
    g_object_unref(menu);
}

TEST(BrowsingNative, CameraAndMicrophoneNeedAnAnswerThatGrants) {
    Site site;
    Hosted h(props_for(site.url("/page.html")));
    WebKitSettings *settings = webkit_web_view_get_settings(h.webkit());
    webkit_settings_set_enable_media_stream(settings, TRUE);
    webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    struct Case {
        std::uint8_t decision;
        std::string want;
    };
    // No decision (0) and any byte but the granting one refuse.
    const Case cases[] = {{0, "NotAllowedError"}, {2, "NotAllowedError"}, {1, "granted"}};
    for (const auto &c : cases) {
        h.eval("(window.__media = 'waiting', navigator.mediaDevices.getUserMedia({video: true}).then("
               "(s) => { s.getTracks().forEach((t) => t.stop()); window.__media = 'granted'; },"
               "(e) => { window.__media = e.name; }), 'x')");
        const std::size_t before = h.count(-10);
        ASSERT_TRUE(spin_until([&] { return h.count(-10) > before; })) << int(c.decision);
        const auto report = nlohmann::json::parse(h.seen->of(-10).back().text);
        EXPECT_EQ(report["camera"], true);
        EXPECT_EQ(report["microphone"], false);
        EXPECT_EQ(report["origin"], site.url(""));
        h.patch({zw::WebPatch::MediaAnswer{report["id"], c.decision}});
        ASSERT_TRUE(spin_until([&] { return h.eval("window.__media") != kOk + "\"waiting\""; }))
            << int(c.decision);
        EXPECT_EQ(h.eval("window.__media"), kOk + nlohmann::json(c.want).dump()) << int(c.decision);
    }
}

namespace {

// Two self-signed certificates for 127.0.0.1 (made once with openssl; they
// need not be secret).
constexpr const char *kCertificateA = R"PEM(-----BEGIN CERTIFICATE-----
MIIBjzCCATagAwIBAgIULE7S1djshFxIv9L7uSeOU10PNAowCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIzMTIyMzEzNVoYDzIxMjYxMjA3
MjIzMTM1WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATcTDUrQgfDSisFn9+gM66uqpxv33qgc1CnY5MzTfcbpSJZLbIqjDa9
xO0vQ6iGPndoXNSWZrBDaOKOUS0LKwLho2QwYjAdBgNVHQ4EFgQUApRNQYhbku/N
9XfMZ77ti0rdRUUwHwYDVR0jBBgwFoAUApRNQYhbku/N9XfMZ77ti0rdRUUwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0cAMEQC
IBggjFsi7uJBokA5YgqJtyC/hnYZNVlSyDQVuUyAZ/36AiB1eFLaqi8g3tqmF2LZ
/4r2FWpG9fMX//oVYsYogaCpeQ==
-----END CERTIFICATE-----
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgzTC0y9MbHXO1w9ZA
SA8Ow3qT9OWqdiwki8THIRaLL+ehRANCAATcTDUrQgfDSisFn9+gM66uqpxv33qg
c1CnY5MzTfcbpSJZLbIqjDa9xO0vQ6iGPndoXNSWZrBDaOKOUS0LKwLh
-----END PRIVATE KEY-----
)PEM";
constexpr const char *kCertificateB = R"PEM(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUGizyBX0q9uL677TMIHMkUr+VNnwwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIzMTIyMzEzNVoYDzIxMjYxMjA3
MjIzMTM1WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQ2xa/bOOtD65/TBtfW1EKxD6ROAfIZLsq2aQYizIYbP+KouUap8ZEP
0Z56JkhdFYqvAcmfi2mZBPX1KiBy8hxko2QwYjAdBgNVHQ4EFgQUgCyYSZg0xpQk
HTi6SttJjjTcEx0wHwYDVR0jBBgwFoAUgCyYSZg0xpQkHTi6SttJjjTcEx0wDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IQDyD0ihJ9IT+g4rTJA/jkIHnB4+sZKgBGvJLibhXlUFCAIgd+CXBscDn6oKugxX
M2yBj+xcf8AQ2HjA5nT/fY3B/xE=
-----END CERTIFICATE-----
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgyUrcQM0gA0XslY9j
LF3owCW1Ue1HJMTBQJktn3wwtwqhRANCAAQ2xa/bOOtD65/TBtfW1EKxD6ROAfIZ
Lsq2aQYizIYbP+KouUap8ZEP0Z56JkhdFYqvAcmfi2mZBPX1KiBy8hxk
-----END PRIVATE KEY-----
)PEM";

// An https server with its own certificate, answering one page.
struct SecureSite {
    SoupServer *server = nullptr;
    std::string base;
    explicit SecureSite(const char *pem) {
        GError *error = nullptr;
        GTlsCertificate *certificate = g_tls_certificate_new_from_pem(pem, -1, &error);
        EXPECT_TRUE(certificate) << (error ? error->message : "");
        server = soup_server_new("tls-certificate", certificate, nullptr);
        g_object_unref(certificate);
        soup_server_add_handler(
            server, nullptr,
            [](SoupServer *, SoupServerMessage *msg, const char *, GHashTable *, gpointer) {
                soup_server_message_set_status(msg, 200, nullptr);
                soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_STATIC,
                                                 "<title>secure</title>", 21);
            },
            nullptr, nullptr);
        soup_server_listen_local(
            server, 0,
            static_cast<SoupServerListenOptions>(SOUP_SERVER_LISTEN_IPV4_ONLY | SOUP_SERVER_LISTEN_HTTPS),
            &error);
        base = zox_piece_webview::testing::server_base(server);
    }
    ~SecureSite() {
        soup_server_disconnect(server);
        g_object_unref(server);
    }
};

} // namespace

TEST(BrowsingNative, ATrustedHostIsHeldToItsFirstCertificate) {
    zb::forget_trusted_hosts();
    SecureSite first(kCertificateA);
    SecureSite second(kCertificateB); // the same host, another certificate
    // A session of its own: the engine remembers allowed certificates for the session's life.
    static int round = 0;
    zw::WebProps props = props_for("about:blank");
    props.profile.private_ = true;
    props.profile.name = "trusted-host-" + std::to_string(++round);
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    auto notice = [&](std::size_t n) { return nlohmann::json::parse(h.seen->of(-12)[n].text); };

    h.go(first.base);
    auto events = [&] {
        std::string out;
        for (const auto &e : h.seen->events)
            out += std::to_string(e.number) + " " + e.text + "\n";
        return out;
    };
    ASSERT_TRUE(spin_until([&] { return h.count(-12) == 1; }, 30000))
        << events(); // a handshake on a busy machine
    EXPECT_EQ(notice(0)["error"], "certificate");
    EXPECT_EQ(notice(0)["url"], first.base);

    zb::trust_host("127.0.0.1");
    h.go(first.base);
    ASSERT_TRUE(spin_until([&] { return h.eval("document.title") == kOk + "\"secure\""; }, 30000));
    EXPECT_EQ(h.count(-12), 1u);

    // A different certificate later is not the one the application accepted.
    h.go(second.base);
    ASSERT_TRUE(spin_until([&] { return h.count(-12) == 2; }, 30000));
    EXPECT_EQ(notice(1)["error"], "certificate");
    EXPECT_EQ(notice(1)["url"], second.base);
    spin_until([] { return false; }, 300);
    EXPECT_EQ(h.eval("location.href"),
              kOk + nlohmann::json(first.base).dump()); // still the first server's page
    zb::forget_trusted_hosts();
}

TEST(BrowsingNative, AnImageEntryDownloadsTheImage) {
    Site site;
    zw::WebProps props = props_for(site.url("/page.html"));
    props.page_menu = {{"save", "Save Image", 0, zw::kMenuDownload}};
    props.downloads_allowed = true;
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    WebKitContextMenu *menu = webkit_context_menu_new();
    for (auto action : {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
                        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
                        WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD})
        webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(action));
    const std::string image = site.url("/attachment");
    auto *hit = WEBKIT_HIT_TEST_RESULT(
        g_object_new(WEBKIT_TYPE_HIT_TEST_RESULT, "context",
                     WEBKIT_HIT_TEST_RESULT_CONTEXT_DOCUMENT | WEBKIT_HIT_TEST_RESULT_CONTEXT_IMAGE,
                     "image-uri", image.c_str(), nullptr));
    ASSERT_TRUE(platform::webkit::fill_context_menu(h.webkit(), menu, hit));
    // The entry replaces the engine's download item; the others stay.
    std::vector<WebKitContextMenuAction> actions;
    for (guint i = 0; i < webkit_context_menu_get_n_items(menu); ++i)
        actions.push_back(
            webkit_context_menu_item_get_stock_action(webkit_context_menu_get_item_at_position(menu, i)));
    EXPECT_EQ(actions,
              (std::vector<WebKitContextMenuAction>{WEBKIT_CONTEXT_MENU_ACTION_CUSTOM,
                                                    WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
                                                    WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD}));
    g_action_activate(webkit_context_menu_item_get_gaction(webkit_context_menu_first(menu)), nullptr);
    const auto report = h.prompt(0);
    ASSERT_TRUE(report);
    EXPECT_EQ((*report)["kind"], "download");
    EXPECT_EQ((*report)["url"], image);
    EXPECT_EQ(h.count(-13), 0u); // a download entry reports nothing else
    h.answer((*report)["id"], R"({"ok":false})");
    g_object_unref(hit);
    g_object_unref(menu);
}

TEST(BrowsingNative, APageThatDiesTakesItsPromptsWithIt) {
    Site site;
    Hosted h(props_for(site.url("/page.html")));
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    h.start_eval("String(prompt('still there?'))");
    const auto report = h.prompt(0);
    ASSERT_TRUE(report);
    EXPECT_EQ(platform::webkit::waiting_prompts(h.webkit()), 1u);
    webkit_web_view_terminate_web_process(h.webkit());
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 2; })); // loaded again
    EXPECT_EQ(platform::webkit::waiting_prompts(h.webkit()), 0u);
    h.answer((*report)["id"], R"({"ok":true,"text":"late"})"); // nothing waits for it any more
    EXPECT_EQ(h.eval("String(1 + 1)"), kOk + "\"2\"");
}
