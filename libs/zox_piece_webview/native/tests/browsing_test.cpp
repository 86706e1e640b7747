// Website data, data stores and content rules on real WebKitGTK views under
// Xvfb: a rule list blocks an image, cookies are set, read and cleared, find,
// a snapshot PNG, playing audio suspended, and the profile folders; and the
// whole way from the piece in a tree.
#include "zox_piece_webview/data/store.h"
#include "zox_piece_webview/native/renderer.h"
#include "zox_piece_webview/native/testing/spin.h"
#include "zox_piece_webview/native/tests/hosted.h"
#include "zox_piece_webview/piece/web_patch.h"
#include "zox_piece_webview/piece/web_view.h"
#include "zox_piece_webview/resources/resources.h"
#include "zox_piece_webview/tests/scratch.h"

#include "platform/appkit/flipped.h"
#include "platform/webkit/testing/spin.h"
#include "zox_async/coro/async.h"
#include "zox_core/build/piece.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_process/storage/folders.h"
#include "zox_reactive/batch.h"
#include "zox_reactive/scope.h"
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/emit.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace zw = zox_piece_webview;
namespace rs = zox_piece_webview::resources;
namespace fs = std::filesystem;
using zox_spec::Event;

namespace {

// Separates the fields of a reply: "1" + US + JSON value on success, "0" + US + error kind + US +
// message on failure. The status is one character and the separator another, so substr(2) on a
// successful reply leaves just the JSON.
const std::string US(1, '\x1f');

// Turns the loop for a single hosted view, without the core's posters or the test clock; trees
// need spin_tree below. False means the time ran out, so a caller that needs the condition has to
// check the result.
bool spin_until(const std::function<bool()> &done, int ms = 15000) {
    return platform::webkit::testing::spin_until(done, ms);
}

// This suite's own folder below the shared scratch root. test_site() starts its "site" subfolder
// afresh, so a test that adds a file there must do so after calling it.
fs::path scratch() {
    return zox_piece_webview::testing::scratch_root() / "browsing";
}

// A one-pixel PNG.
const unsigned char kPixel[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
                                0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
                                0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00,
                                0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Two seconds of a quiet tone as 8 kHz mono WAV.
std::string tone_wav() {
    // Two seconds at 8000 samples a second are 16000 samples, or 32000 bytes of 16-bit PCM.
    const std::uint32_t rate = 8000, samples = rate * 2;
    std::string pcm;
    for (std::uint32_t i = 0; i < samples; ++i) {
        // A square wave: the sign flips every 20 samples, so a period is 40 samples, 200 Hz at
        // this rate. An amplitude of 800 out of 32767 keeps it quiet.
        const auto v = static_cast<std::int16_t>(800 * ((i / 20) % 2 ? 1 : -1));
        // WAV samples are little-endian, so the low byte goes first: 800 is 0x0320 and is stored
        // as 0x20, 0x03.
        pcm.push_back(static_cast<char>(v & 0xff));
        pcm.push_back(static_cast<char>((v >> 8) & 0xff));
    }
    // Builds the header's little-endian numbers; each char() keeps only the low eight bits of the
    // shifted value.
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size counts everything after itself: "WAVE" (4), the fmt chunk (8 + 16) and the
    // data chunk's header (8) make 36, plus 32000 sample bytes gives 32036. The second rate * 2 is
    // bytes per second, two for each mono sample; it matches the sample count above only because
    // the tone lasts two seconds.
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(pcm.size())) + "WAVEfmt " + u32(16) + u16(1) +
           u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" +
           u32(static_cast<std::uint32_t>(pcm.size())) + pcm;
}

// Writes a small site to disk and serves it through a folder handler. The two images hold the same
// pixel and differ only by name, so when one loads and the other does not, the cause is the URL
// and not the data.
rs::ResourceProvider test_site() {
    const fs::path dir = zox_piece_webview::testing::fresh_dir(scratch() / "site");
    std::ofstream(dir / "index.html") << R"(<!doctype html><title>site</title>
        <p>Here is a needle in the page.</p>
        <img id="ad" src="ad-banner.png"><img id="pic" src="pic.png">
        <audio id="song" src="tone.wav" loop></audio>)";
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before a view can ask for them.
    std::ofstream(dir / "ad-banner.png", std::ios::binary)
        .write(reinterpret_cast<const char *>(kPixel), sizeof kPixel);
    std::ofstream(dir / "pic.png", std::ios::binary)
        .write(reinterpret_cast<const char *>(kPixel), sizeof kPixel);
    std::ofstream(dir / "tone.wav", std::ios::binary) << tone_wav();
    // The engine plays media only of a media type.
    return rs::ResourceProvider::make([files = rs::folder_handler(dir)](const rs::ResourceRequest &request) {
        rs::ResourceResponse r = files(request);
        // Only a successful answer is relabelled; an error response for a .wav path keeps the type
        // the folder handler gave it.
        if (request.path.ends_with(".wav") && r.status < 300)
            r.mime = "audio/x-wav";
        return r;
    });
}

// A view of the site's page.
zw::WebProps props_of(const rs::ResourceProvider &site) {
    // The props carry the provider's number, not the provider itself. The tests keep the site in a
    // local declared before the view, so it is destroyed after it.
    zw::WebProps props;
    props.url = site.url("index.html");
    props.resource_provider = site.number();
    return props;
}

// Adds request and reply to the hosted view: a patch goes out with a number, and the answer comes
// back as a recorded event with the same number.
struct Hosted : zw::testing::HostedView {
    explicit Hosted(const zw::WebProps &props) : HostedView(props, zox_spec::NodeId{9}) {}
    // The reply to one evaluation patch with this text.
    std::string ask(const std::string &text) {
        // The counter is shared by all Hosted views of the process, so no two requests get the
        // same id. Starting at 500 keeps ids clear of the event numbers the tests look up
        // themselves, 0 for a finished load and -9 for a rule list error.
        static std::uint64_t next = 500;
        const std::uint64_t id = next++;
        patch({zw::WebPatch::Evaluate{id, text}});
        // The result of the wait is dropped on purpose: after a timeout the lookup below finds
        // nothing and the caller gets "no answer", which fails a comparison with readable text.
        spin_until([&] { return find(static_cast<double>(id)).has_value(); });
        const auto e = find(static_cast<double>(id));
        return e ? e->text : std::string("no answer");
    }
    // The value comes back as JSON, so a string result arrives with its quotes: the page's 'x' is
    // "1" + US + "\"x\"".
    std::string eval(const std::string &expr) { return ask(zw::wrap_expression(expr)); }
    // Data requests travel as evaluation patches too; the prefix tells them from script, and the
    // rest is the request as JSON.
    std::string data(const nlohmann::json &request) { return ask("zox-web-data:" + request.dump()); }
    // Once a load has finished this stays true, so a test that waits for a second load has to
    // clear seen->events first.
    bool loaded() { return find(0).has_value(); }
};

// Takes the JSON part of a reply, a quoted base64 string, and returns the raw bytes; anything but
// a JSON string throws and so fails the test.
std::string decode64(const std::string &json_string) {
    const std::string b64 = nlohmann::json::parse(json_string).get<std::string>();
    gsize len = 0;
    guchar *bytes = g_base64_decode(b64.c_str(), &len);
    // The length is passed because PNG and PDF data may hold zero bytes, at which a plain C string
    // would end. The decoded buffer belongs to the caller, hence the g_free after the copy.
    std::string out(reinterpret_cast<char *>(bytes), len);
    g_free(bytes);
    return out;
}

} // namespace

// A good list and a broken one are given together: the good one must still block, and the broken
// one must be reported by its id.
TEST(Browsing, ARuleListBlocksAnImageAndABadListIsReported) {
    auto site = test_site();
    zw::WebProps props = props_of(site);
    props.content_rules = {
        {"ads", "1", R"([{"trigger":{"url-filter":"ad-banner"},"action":{"type":"block"}}])"},
        {"broken", "1", R"([{"trigger":{},"action":{"type":"block"}}])"},
    };
    Hosted h(props);
    // The first page waits for the lists, then loads once.
    ASSERT_TRUE(spin_until([&] { return h.loaded(); }));
    // Checked without another wait: the report has to be there by the time the first load has
    // finished.
    ASSERT_TRUE(h.find(-9).has_value());
    const auto error = nlohmann::json::parse(h.find(-9)->text);
    EXPECT_EQ(error["id"], "broken");
    EXPECT_FALSE(error["message"].get<std::string>().empty());
    // An image that is still loading also has a naturalWidth of 0, so the widths below mean
    // something only once the document is complete. Then "0,1" reads as banner blocked, picture
    // loaded.
    ASSERT_TRUE(spin_until(
        [&] { return h.eval("String(document.readyState === 'complete')") == "1" + US + "\"true\""; }));
    EXPECT_EQ(
        h.eval(
            "document.getElementById('ad').naturalWidth + ',' + document.getElementById('pic').naturalWidth"),
        "1" + US + "\"0,1\"");

    // The lists dropped: the image loads again after a reload.
    h.patch({zw::WebPatch::Rules{}});
    // Without this the finished event of the first load would satisfy the wait after the reload at
    // once.
    h.seen->events.clear();
    h.patch({zw::WebPatch::Reload{}});
    ASSERT_TRUE(spin_until([&] { return h.loaded(); }));
    ASSERT_TRUE(spin_until(
        [&] { return h.eval("String(document.getElementById('ad').naturalWidth)") == "1" + US + "\"1\""; }));

    // Compiled lists stay in the store under id@version.
    const fs::path store = *zox_process::storage::cache_dir() / "content-rules";
    // The identifier is looked for inside the file name, so whatever else the store puts into the
    // name does not matter.
    bool found = false;
    for (const auto &entry : fs::directory_iterator(store))
        found = found || entry.path().filename().string().find("ads@1") != std::string::npos;
    EXPECT_TRUE(found);
}

// Three cookies with different path and Secure attributes are set, then read back through URLs
// that each match a different subset.
TEST(Browsing, CookiesAreSetReadAndCleared) {
    auto site = test_site();
    zw::WebProps props = props_of(site);
    props.profile.private_ = true;
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.loaded(); }));
    const std::string url = "https://shop.example/docs/page";
    EXPECT_EQ(h.data({{"operation", "set-cookie"}, {"url", url}, {"cookie", "b=2; Path=/"}}),
              "1" + US + "true");
    // One string sets two cookies, split at the comma: a is limited to /docs, s to secure URLs.
    EXPECT_EQ(
        h.data(
            {{"operation", "set-cookie"}, {"url", url}, {"cookie", "a=1; Path=/docs, s=3; Path=/; Secure"}}),
        "1" + US + "true");
    // The __Host- prefix demands the Secure attribute, which is absent here, so the cookie is
    // refused and the reply has the failure form with its kind and message.
    EXPECT_EQ(h.data({{"operation", "set-cookie"}, {"url", url}, {"cookie", "__Host-x=1; Path=/"}}),
              "0" + US + "StorageError" + US + "invalid cookie");
    // The https URL below /docs matches all three, and a is expected first although b was set
    // before it. On plain http at the root, a fails on its path and s on Secure, which leaves b. A
    // host without cookies gives an empty string as a success, not an error.
    EXPECT_EQ(h.data({{"operation", "cookies"}, {"url", url}}), "1" + US + "\"a=1; b=2; s=3\"");
    EXPECT_EQ(h.data({{"operation", "cookies"}, {"url", "http://shop.example/"}}), "1" + US + "\"b=2\"");
    EXPECT_EQ(h.data({{"operation", "cookies"}, {"url", "https://other.example/"}}), "1" + US + "\"\"");
    EXPECT_EQ(h.data({{"operation", "clear"}, {"url", ""}, {"cookie", ""}}), "1" + US + "true");
    EXPECT_EQ(h.data({{"operation", "cookies"}, {"url", url}}), "1" + US + "\"\"");

    // The value of this operation is a JSON object rather than a string, so it is parsed straight
    // after the two leading characters are cut off.
    const auto nav = nlohmann::json::parse(h.data({{"operation", "navigation"}}).substr(2));
    EXPECT_EQ(nav["url"], props.url);
    EXPECT_EQ(nav["title"], "site");
}

TEST(Browsing, FindSnapshotAndMedia) {
    auto site = test_site();
    zw::WebProps props = props_of(site);
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.loaded(); }));
    // The page has the word in lower case, so this match shows that the search ignores case. A
    // missing text is a successful reply with the value false.
    EXPECT_EQ(h.data({{"operation", "find"}, {"text", "NEEDLE"}}), "1" + US + "true");
    EXPECT_EQ(h.data({{"operation", "find"}, {"text", "needle"}, {"backwards", true}}), "1" + US + "true");
    EXPECT_EQ(h.data({{"operation", "find"}, {"text", "haystack-not-here"}}), "1" + US + "false");

    const std::string shot = h.data({{"operation", "snapshot"}, {"width", 200}});
    ASSERT_TRUE(shot.starts_with("1" + US)) << shot;
    const std::string png = decode64(shot.substr(2));
    // The size reads below touch bytes 16 to 23, so the data must be longer than 24 bytes before
    // they run.
    ASSERT_GT(png.size(), 24u);
    // A PNG starts with the byte 0x89, and the letters follow from index 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Reads a big-endian 32-bit number. Each char goes through unsigned char first, as a byte of
    // 0x80 or more would otherwise be sign-extended and spoil the higher bits.
    const auto be32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])) << 24 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8 |
               static_cast<unsigned char>(png[at + 3]);
    };
    // The requested width is in CSS pixels while the image is in device pixels: with a scale
    // factor of 2, a width of 200 gives 400 pixels.
    const int scale = gtk_widget_get_scale_factor(reinterpret_cast<GtkWidget *>(h.view.raw));
    EXPECT_EQ(be32(16), static_cast<std::uint32_t>(200 * scale)); // the IHDR width
    // The height follows the 400 to 300 proportion: 300 * 200 / 400 is 150 at scale 1. Multiplying
    // first keeps the integer division exact.
    EXPECT_EQ(be32(20), static_cast<std::uint32_t>(300 * 200 / 400 * scale));

    // A playing audio element is paused by the suspension, and plays again after.
    // (This machine has no sound device, so the element is asked to play and
    // stays unpaused without ever getting data: that is what suspension acts on.)
    h.eval(
        "(fetch('tone.wav').then((r) => r.blob()).then((b) => { const a = document.getElementById('song'); "
        "a.src = URL.createObjectURL(b); return a.play(); }).catch(() => {}), 'x')");
    // The script above answers 'x' at once and does not wait for its promise chain, so play()
    // happens some time later and the paused state has to be polled.
    const bool playing = spin_until(
        [&] { return h.eval("String(!document.getElementById('song').paused)") == "1" + US + "\"true\""; });
    ASSERT_TRUE(playing) << "the audio was never asked to play";
    EXPECT_EQ(h.data({{"operation", "suspend-media"}, {"value", true}}), "1" + US + "true");
    // Read without polling: the reply to the suspension must arrive only after the element is
    // paused.
    EXPECT_EQ(h.eval("String(document.getElementById('song').paused)"), "1" + US + "\"true\"");
    EXPECT_EQ(h.data({{"operation", "suspend-media"}, {"value", true}}),
              "1" + US + "true"); // already: at once
    // A symbol property on the document marks media as held. It has to exist while the suspension
    // lasts, also after a repeated request, and be gone after the release.
    const std::string held = "String(document[Symbol.for('dev.zox.webview.media')] !== undefined)";
    EXPECT_EQ(h.eval(held), "1" + US + "\"true\"");
    EXPECT_EQ(h.data({{"operation", "suspend-media"}, {"value", false}}), "1" + US + "true");
    EXPECT_EQ(h.eval(held), "1" + US + "\"false\"");
}

TEST(Browsing, APdfOfThePage) {
    auto site = test_site();
    zw::WebProps props = props_of(site);
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.loaded(); }));
    const std::string reply = h.data({{"operation", "pdf"}});
    ASSERT_TRUE(reply.starts_with("1" + US)) << reply;
    EXPECT_TRUE(decode64(reply.substr(2)).starts_with("%PDF"));
}

// Page objects of a PDF and the height of the first page's media box, in points.
std::pair<int, double> pdf_pages(const std::string &pdf) {
    // The word boundary keeps the page tree out of the count: "/Type /Page" matches, "/Type
    // /Pages" does not. The file is searched as raw text, so only objects that stand in it
    // uncompressed are seen.
    static const std::regex page(R"(/Type\s*/Page\b)");
    const auto pages =
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator());
    // The four numbers are left, bottom, right and top, so the height is the fourth minus the
    // second: [0 0 595 842] gives 842. With no box found the height is 0, which fails the caller's
    // lower bound.
    static const std::regex box(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+))");
    std::smatch m;
    const double height = std::regex_search(pdf, m, box) ? std::stod(m[4]) - std::stod(m[2]) : 0;
    return {static_cast<int>(pages), height};
}

// Cut into A4 sheets, 3000 px would need three pages, so a count of one shows that the page was
// sized to its content.
TEST(Browsing, APdfOfATallPageIsOneLongPage) {
    auto site = test_site();
    zw::WebProps props = props_of(site);
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.loaded(); }));
    // Far taller than an A4 sheet (about 1123 CSS px), with text at its foot.
    const std::string grown =
        h.eval("(document.body.style.height = '3000px', document.body.insertAdjacentHTML("
               "'beforeend', '<p>the foot</p>'), String(document.documentElement.scrollHeight))");
    // Reading scrollHeight makes the engine lay out the grown page before it answers, so the PDF
    // request that follows meets the new height.
    ASSERT_TRUE(grown.starts_with("1" + US)) << grown;
    const std::string reply = h.data({{"operation", "pdf"}});
    ASSERT_TRUE(reply.starts_with("1" + US)) << reply;
    const std::string pdf = decode64(reply.substr(2));
    ASSERT_TRUE(pdf.starts_with("%PDF"));
    const auto [pages, height] = pdf_pages(pdf);
    EXPECT_EQ(pages, 1);
    // 3000 px come to 2250 points. It is a lower bound because margins and other content may add
    // to the height.
    EXPECT_GE(height, 3000 * 0.75); // CSS px are three quarters of a point
}

TEST(Browsing, ANamedProfileKeepsItsDataInPrivateFolders) {
    auto site = test_site();
    zw::WebProps props = props_of(site);
    props.profile.name = "work";
    // Names the folders checked below. It is computed from the same profile the view gets, so both
    // must arrive at the same uuid.
    const std::string uuid = zw::data::choose_store(props.profile).uuid;
    {
        // The block destroys this view before the profile is opened again, so the cookie read
        // later has to come from the store and not from a view that still lives.
        Hosted h(props);
        ASSERT_TRUE(spin_until([&] { return h.loaded(); }));
        EXPECT_EQ(h.data({{"operation", "set-cookie"}, {"url", "https://work.example/"}, {"cookie", "w=1"}}),
                  "1" + US + "true");
    }
    for (const fs::path &base : {*zox_process::storage::data_dir(), *zox_process::storage::cache_dir()}) {
        struct stat st {};
        ASSERT_EQ(stat((base / "web-profiles" / uuid).c_str(), &st), 0) << base;
        // The mask drops the file type bits; 0700 leaves access to the owner alone, for the data
        // folder as well as the cache folder.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    // Another view of the same profile shares the store; the default store has none of it.
    Hosted again(props);
    ASSERT_TRUE(spin_until([&] { return again.loaded(); }));
    EXPECT_EQ(again.data({{"operation", "cookies"}, {"url", "https://work.example/"}}), "1" + US + "\"w=1\"");
    zw::WebProps plain = props;
    plain.profile = {};
    Hosted other(plain);
    ASSERT_TRUE(spin_until([&] { return other.loaded(); }));
    EXPECT_EQ(other.data({{"operation", "cookies"}, {"url", "https://work.example/"}}), "1" + US + "\"\"");
}

TEST(Browsing, LoadsAskedForWhileTheFirstRulesCompileRunOnceAfterThem) {
    auto site = test_site();
    // Written after test_site(), which would otherwise wipe it when it starts the folder afresh.
    std::ofstream(scratch() / "site" / "next.html")
        << R"(<title>next</title><img id="ad" src="ad-banner.png?next">)";
    zw::WebProps props = props_of(site);
    // A version never compiled before: the first page waits for a real compilation.
    const std::string version = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    props.content_rules = {
        {"gate", version, R"([{"trigger":{"url-filter":"ad-banner"},"action":{"type":"block"}}])"}};
    Hosted h(props);
    // Both patches are sent before this test turns the loop, while the first page is still held
    // back by the compilation. The reload and the first URL must be absorbed, leaving one load of
    // the last address asked for.
    h.patch({zw::WebPatch::Reload{}});
    h.patch({zw::WebPatch::Navigate{site.url("next.html")}});
    ASSERT_TRUE(spin_until([&] { return h.loaded(); }));
    // The condition is never true, so this just runs the loop for 700 ms. A surplus load gets time
    // to finish and be recorded; checking at once could miss it.
    spin_until([] { return false; }, 700);
    std::vector<std::string> finished;
    for (const auto &e : h.seen->events)
        if (e.number == 0)
            finished.push_back(e.text);
    // Comparing the whole list checks the count and the address together: an extra load, even of
    // the same page, would add an entry.
    EXPECT_EQ(finished, std::vector<std::string>{site.url("next.html")});
    // It loaded under the rules: the banner stayed out.
    EXPECT_EQ(
        h.eval(
            "String(document.getElementById('ad').complete && document.getElementById('ad').naturalWidth)"),
        "1" + US + "\"0\"");
}

namespace {

// GTK's loop and the core's posters together, for a tree over the GTK AppKit.
bool spin_tree(const std::function<bool()> &done, int ms = 15000) {
    return zox_piece_webview::testing::spin_gtk_until(done, ms);
}

} // namespace

// Takes the same cookie and rule requests through a WebView piece built in a tree, so the handle,
// the signals and the callbacks are all part of the path.
TEST(WholeTreeBrowsing, ThePiecesCookieRequestsAndRuleChangesReachTheView) {
    zw::testing::TreeWindow tree;

    auto site = test_site();
    using zw::rules::ContentRuleList;
    zox_reactive::Signal<std::vector<ContentRuleList>> rules(std::vector<ContentRuleList>{});
    zox_reactive::Signal<std::string> url(site.url("index.html"));
    zox_reactive::Trigger reload;
    int loads = 0;
    std::vector<zw::ContentRulesError> errors;
    // Created in the root scope, not in the child scope below, so the handle's lifetime is not
    // tied to the piece's scope.
    zw::JsHandle js = zox_reactive::Scope::root().enter([] { return zw::JsHandle(); });
    // The piece is built inside this child scope, so that disposing of it at the end takes the
    // piece down before the locals its callbacks refer to are gone.
    auto scope = zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    const auto root_node = zox_core::with_tree([](zox_core::TreeOps &t) { return t.root_node(); });
    scope.enter([&] {
        zox_core::build_piece(
            zw::WebView(url)
                .resources(site)
                .js(js)
                .reload(reload)
                .content_rules(rules)
                .profile(zw::WebProfile{"", std::nullopt, true})
                .on_load([&] { ++loads; })
                .on_rules_error([&](const zw::ContentRulesError &e) { errors.push_back(e); }),
            zox_core::BuildCx(root_node));
    });
    zox_core::with_tree([](zox_core::TreeOps &t) {
        t.mark_layout_dirty();
        t.layout_if_needed();
    });
    ASSERT_TRUE(spin_tree([&] { return loads >= 1; }));
    // Runs one request to its end: a presented task awaits the future and stores the result. The
    // slot is shared because the task may still hold it after a timeout, when this lambda has
    // already returned; the result is then EvalGone.
    auto run = [&](zw::JsHandle::EvalFuture f) {
        auto out = std::make_shared<std::optional<zw::EvalResult>>();
        zox_core::present::task(zw::testing::eval_into(std::move(f), out));
        EXPECT_TRUE(spin_tree([&] { return out->has_value(); }));
        return out->has_value() ? **out : zw::EvalResult(std::unexpected(zw::EvalError{zw::EvalGone{}}));
    };

    EXPECT_EQ(run(js.set_cookie("https://shop.example/", "k=v; Path=/")), zw::EvalResult("true"));
    EXPECT_EQ(run(js.data_request_value(
                  nlohmann::json{{"operation", "cookies"}, {"url", "https://shop.example/a"}})),
              zw::EvalResult("\"k=v\""));
    // The cookie breaks the __Host- rule for lack of Secure. Through the handle the refusal
    // arrives as EvalUnsupported, not as the raw reply text the hosted view shows.
    EXPECT_EQ(run(js.set_cookie("https://shop.example/", "__Host-k=v")),
              zw::EvalResult(std::unexpected(zw::EvalError{zw::EvalUnsupported{}})));
    EXPECT_EQ(run(js.clear_data()), zw::EvalResult("true"));
    EXPECT_EQ(run(js.data_request_value(
                  nlohmann::json{{"operation", "cookies"}, {"url", "https://shop.example/a"}})),
              zw::EvalResult("\"\""));

    // A rule list given later applies to the next load; a broken one is reported to the app.
    rules.set({{"tree-ads", "1", R"([{"trigger":{"url-filter":"ad-banner"},"action":{"type":"block"}}])"},
               {"tree-broken", "1", "not json"}});
    zox_reactive::flush_sync();
    // Waiting for the report before the reload makes sure the new lists have reached the view.
    ASSERT_TRUE(spin_tree([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].id, "tree-broken");
    // Taken before the notification, so the wait below needs a load that finished after it.
    const int before = loads;
    reload.notify();
    zox_reactive::flush_sync();
    ASSERT_TRUE(spin_tree([&] { return loads > before; }));
    // While the image is pending, "complete && naturalWidth" gives "false"; only a settled image
    // without pixels gives "0". Each turn of this outer wait runs a full evaluation with a wait of
    // its own.
    EXPECT_TRUE(spin_tree([&] {
        return run(js.eval("String(document.getElementById('ad').complete && "
                           "document.getElementById('ad').naturalWidth)")) == zw::EvalResult("\"0\"");
    }));

    // Taken down from the inside out: first the piece with its callbacks, then the tree it was
    // built in, then the window.
    scope.dispose();
    zox_core::uninstall_tree();
    gtk_window_destroy(GTK_WINDOW(tree.window));
}

// The page comes from a string with a base address, while the url is only about:blank, so a reload
// has to bring back the document and not the url.
TEST(Browsing, AReloadOfAnInlinePageLoadsTheSameHtmlAtTheSameBase) {
    zw::WebProps props;
    props.url = "about:blank";
    props.document = zw::WebPatch::LoadDocument{"<title>inline</title><p id=p>x</p>",
                                                std::string("https://inline.example/")};
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.loaded(); }));
    // Alters the live page, so that a reload that did not parse the HTML again would show
    // "changed" instead of "x".
    h.eval("(document.getElementById('p').textContent = 'changed', 'x')");
    h.seen->events.clear();
    h.patch({zw::WebPatch::Reload{}});
    ASSERT_TRUE(spin_until([&] { return h.loaded(); }));
    // The finished event names the document's base, not about:blank, and location.href below must
    // agree with it.
    EXPECT_EQ(h.find(0)->text, "https://inline.example/");
    EXPECT_EQ(h.eval("document.title + ':' + document.getElementById('p').textContent + ':' + location.href"),
              "1" + US + "\"inline:x:https://inline.example/\"");
}
