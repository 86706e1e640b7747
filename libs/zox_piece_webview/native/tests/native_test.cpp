// The native half under Xvfb: a realised web view loads its own provider's
// site, reports the finished load, answers evaluations and page messages, and
// cannot read another provider's files; its navigation policy, crash reloads
// and keep-awake call; the menu bar's focus and edit items over the page.
#include "zox_piece_webview/native/renderer.h"
#include "zox_piece_webview/native/tests/hosted.h"
#include "zox_piece_webview/piece/web_patch.h"
#include "zox_piece_webview/piece/web_view.h"
#include "zox_piece_webview/resources/resources.h"
#include "zox_piece_webview/tests/scratch.h"

#include "zox_toolkit_appkit/app_menus/app_menus.h"
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/emit.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "platform/appkit/app_window.h"
#include "platform/appkit/clipboard.h"
#include "platform/appkit/menubar.h"
#include "platform/webkit/testing/spin.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <thread>
#include <webkit/webkit.h>
// Last: X11's macros would clash with the names above.
#include <gdk/x11/gdkx.h>
#undef None
#undef Bool
#undef Status

namespace zw = zox_piece_webview;
namespace rs = zox_piece_webview::resources;
namespace fs = std::filesystem;
using zox_spec::Event;

namespace {

using zox_piece_webview::testing::Seen;

// Turns the main loop until the condition holds or the time runs out. Several tests pass a
// condition that is never true with a short limit: that is a pause in which events are still
// delivered, used before checking that something did not happen.
bool spin_until(const std::function<bool()> &done, int ms = 10000) {
    return platform::webkit::testing::spin_until(done, ms);
}

// Makes a fresh folder with a page and a data file that names its owner: site("mine", ...) writes
// "secret of mine". A text that turns up in a page therefore shows which provider it came from.
fs::path site(const char *name, std::string index) {
    const fs::path dir = zox_piece_webview::testing::fresh_scratch(name);
    std::ofstream(dir / "index.html") << index;
    std::ofstream(dir / "data.txt") << "secret of " << name;
    return dir;
}

} // namespace

// Events are told apart by number. Zero is a finished load and carries the address, negative
// numbers are the view's other reports, and a positive number is the id the test gave to an
// evaluation, here 7 and 8.
TEST(NativeWebView, LoadsItsSiteEvaluatesAndAnswersMessages) {
    zox_toolkit_appkit::AppKit appkit;
    zw::native::install(appkit);
    // The sink holds its own reference, so the list stays valid for as long as the toolkit keeps
    // the sink.
    auto seen = std::make_shared<Seen>();
    appkit.set_event_sink([seen](zox_spec::NodeId, Event e) {
        if (const auto *c = e.get_if<Event::Custom>())
            seen->events.push_back(*c);
    });
    // Made first because its address is written into the script of the other page.
    auto other = rs::ResourceProvider::make(rs::folder_handler(site("other", "<p>other</p>")));
    auto mine =
        rs::ResourceProvider::make(rs::folder_handler(site("mine", R"(<!doctype html><title>t</title><script>
        addEventListener('load', async () => {
          const own = await (await fetch('data.txt')).text();
          let foreign = 'blocked';
          try { foreign = await (await fetch(')" + other.url("data.txt") +
                                                                       R"(')).text(); } catch (e) {}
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
    // The page joins its own file and the foreign one with a bar. `foreign` starts as 'blocked'
    // and changes only if the fetch yields text, so a readable file would give "secret of
    // mine|secret of other" here.
    EXPECT_EQ(report["message"]["payload"], "secret of mine|blocked");
    EXPECT_EQ(report["message"]["origin"], "zox-resource://p" + std::to_string(mine.number()));
    // The reply names the id from the report, which is how the page's pending zoxMessage call gets
    // its answer; the script then sets the title to "reply:ok".
    appkit.update(view, zw::kWebViewKind,
                  std::any(zw::WebPatch{zw::WebPatch::ScriptReply{report["id"], "ok"}}), std::nullopt);

    appkit.update(view, zw::kWebViewKind,
                  std::any(zw::WebPatch{zw::WebPatch::Evaluate{7, zw::wrap_script("document.title")}}),
                  std::nullopt);
    // The evaluation can overtake the reply and read the old title, giving "1\x1f\"t\"". The
    // events are then cleared, because find returns the first match and would keep finding the
    // stale answer, and the question is asked again under the same id.
    ASSERT_TRUE(spin_until([&] {
        auto e = seen->find(7);
        if (e && e->text != std::string("1\x1f\"reply:ok\"")) {
            seen->events.clear();
            appkit.update(
                view, zw::kWebViewKind,
                std::any(zw::WebPatch{zw::WebPatch::Evaluate{7, zw::wrap_script("document.title")}}),
                std::nullopt);
            return false;
        }
        return e.has_value();
    }));
    // Another provider's page, loaded at the top level: the scheme answers 403 to this view.
    seen->events.clear();
    appkit.update(view, zw::kWebViewKind,
                  std::any(zw::WebPatch{zw::WebPatch::Navigate{other.url("index.html")}}), std::nullopt);
    // A fixed pause instead of a wait for a load report, since the test expects this page to be
    // refused.
    spin_until([] { return false; }, 1500);
    appkit.update(view, zw::kWebViewKind,
                  std::any(zw::WebPatch{
                      zw::WebPatch::Evaluate{8, zw::wrap_script("document.documentElement.outerHTML")}}),
                  std::nullopt);
    ASSERT_TRUE(spin_until([&] { return seen->find(8).has_value(); }));
    EXPECT_EQ(seen->find(8)->text.find("<p>other</p>"), std::string::npos) << seen->find(8)->text;
    appkit.release(view);
    gtk_window_destroy(GTK_WINDOW(window));
}

namespace {

// One realised view in a window, and the events it reports.
struct Hosted : zw::testing::HostedView {
    // The node id is fixed, as one window holds one view and the sink ignores the node.
    explicit Hosted(const zw::WebProps &props) : HostedView(props, zox_spec::NodeId{7}) {}
    // Sends the expression under a new id and waits for the event with that number. The ids start
    // at 100 and grow across tests, so they never meet the zero and negative numbers of the view's
    // own reports. The result is the raw text, prefix included, or "no answer" when the wait runs
    // out.
    std::string eval(const std::string &expr) {
        static std::uint64_t next = 100;
        const std::uint64_t id = next++;
        patch({zw::WebPatch::Evaluate{id, zw::wrap_expression(expr)}});
        spin_until([&] { return seen->find(static_cast<double>(id)).has_value(); });
        auto e = seen->find(static_cast<double>(id));
        return e ? e->text : std::string("no answer");
    }
};

// What stands before the JSON value in the answer to a successful evaluation: a page value of "x"
// comes back as kOk + "\"x\"".
const std::string kOk = "1\x1f";

} // namespace

TEST(NativeWebView, LinksLeavingTheSiteAndNewWindowsAreReported) {
    auto site_provider = rs::ResourceProvider::make(rs::folder_handler(site("links", R"(<!doctype html>
        <a id="inside" href="b.html">b</a><a id="web" href="https://outside.invalid/x">web</a>
        <a id="mail" href="mailto:a@b.example">mail</a><a id="blank" target="_blank" href="https://tab.invalid/">tab</a>)")));
    // Written into the folder that site("links", ...) made, so the provider can serve it when the
    // inside link is followed.
    std::ofstream(zw::testing::scratch_root() / "links" / "b.html") << "<title>b</title>";
    zw::WebProps props;
    props.url = site_provider.url("index.html");
    props.resource_provider = site_provider.number();
    props.site_root = "links"; // the view's own site: its folder is the document base
    // Needed for the report of a new window further down; a view without it reports nothing when a
    // page asks for one.
    props.new_tab_handler = true;
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));

    // click() returns undefined, so the comma expression ends in 'x' to give the evaluation a
    // value.
    h.eval("(document.getElementById('web').click(), 'x')");
    ASSERT_TRUE(spin_until([&] { return h.count(-1) == 1; }));
    EXPECT_EQ(h.seen->find(-1)->text, "https://outside.invalid/x");
    // Without clearing, the count below would already be 1 from the web link, and find would
    // return that older address.
    h.seen->events.clear();
    h.eval("(document.getElementById('mail').click(), 'x')");
    ASSERT_TRUE(spin_until([&] { return h.count(-1) == 1; }));
    EXPECT_EQ(h.seen->find(-1)->text, "mailto:a@b.example");

    // A script's click has no user gesture: let it open a window as a user's would.
    webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(h.webkit()),
                                                                  TRUE);
    h.eval("(document.getElementById('blank').click(), 'x')");
    ASSERT_TRUE(spin_until([&] { return h.count(-4) == 1; }));
    // Compared as parsed JSON, so the order of the keys in the report does not matter.
    EXPECT_EQ(nlohmann::json::parse(h.seen->find(-4)->text),
              (nlohmann::json{{"url", "https://tab.invalid/"}, {"background", false}}));
    // (A script's click carries no modifier keys to the engine: modified clicks are
    // covered by the decision table.)

    // Inside the site the view follows the link itself.
    h.seen->events.clear();
    h.eval("(document.getElementById('inside').click(), 'x')");
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    EXPECT_EQ(h.seen->find(0)->text, site_provider.base_url() + "b.html");
    // A link followed inside the site must not be reported as leaving it as well.
    EXPECT_EQ(h.count(-1), 0u);
}

TEST(NativeWebView, ACrashedPageReloadsOnceThenIsReported) {
    auto provider = rs::ResourceProvider::make(rs::folder_handler(site("crash", "<title>c</title>")));
    zw::WebProps props;
    props.url = provider.url("index.html");
    props.resource_provider = provider.number();
    props.keep_running = true;
    props.back_forward_gestures = true;
    Hosted h(props);
    EXPECT_TRUE(webkit_settings_get_enable_back_forward_navigation_gestures(
        webkit_web_view_get_settings(h.webkit())));
    EXPECT_EQ(webkit_web_view_get_network_session(h.webkit()), webkit_network_session_get_default());
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    // Kept awake: the page holds one pending call.
    EXPECT_EQ(h.eval("typeof globalThis.__zoxRunsUnseen"), kOk + "\"function\"");

    // The first crash leads to a second finished load, which makes the count 2: one for the
    // original load and one for the reload.
    webkit_web_view_terminate_web_process(h.webkit());
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 2; })); // loaded again, nothing reported
    EXPECT_EQ(h.count(-12), 0u);
    // The second crash is reported instead of reloaded.
    webkit_web_view_terminate_web_process(h.webkit());
    ASSERT_TRUE(spin_until([&] { return h.count(-12) == 1; }));
    EXPECT_EQ(nlohmann::json::parse(h.seen->find(-12)->text)["kind"], "renderer-gone");
    // Leaves half a second for a further reload to show itself; the count of loads has to stay at
    // 2.
    spin_until([] { return false; }, 500);
    EXPECT_EQ(h.count(0), 2u);
}

TEST(NativeWebView, InlineHtmlLoadsAtItsTaggedAddressAndLinksOutAreReported) {
    zw::WebProps props;
    props.url = "about:blank";
    // The second field is the address the document is loaded under. The finished load reports that
    // tagged address, not the plain one in `url`.
    props.document = zw::WebPatch::LoadDocument{
        R"(<!doctype html><a id="out" href="https://out.invalid/">o</a><a id="frag" href="#f">f</a>)",
        std::string("about:blank?zox-document-id=4")};
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    EXPECT_EQ(h.seen->find(0)->text, "about:blank?zox-document-id=4");
    // The fragment link is clicked first. When the outside link then brings the count of reports
    // to exactly 1, the fragment click is shown to have reported nothing.
    h.eval("(document.getElementById('frag').click(), 'x')");
    h.eval("(document.getElementById('out').click(), 'x')");
    ASSERT_TRUE(spin_until([&] { return h.count(-1) == 1; }));
    EXPECT_EQ(h.seen->find(-1)->text, "https://out.invalid/");
    // The page is still the tagged document, now with #f: the fragment was followed in place, and
    // the outside link was reported without being loaded.
    EXPECT_EQ(h.eval("location.href"), kOk + "\"about:blank?zox-document-id=4#f\"");
}

TEST(NativeWebView, ASessionsViewOutlivesItsNodeAndServesTheNext) {
    auto provider = rs::ResourceProvider::make(rs::folder_handler(site("session", "<title>s</title>")));
    zw::WebProps props;
    props.url = provider.url("index.html");
    props.resource_provider = provider.number();
    // Both realize calls below get the same props, and so the same key; that is what makes the
    // second one hand back the first one's widget.
    props.session_key = 77;
    zox_toolkit_appkit::AppKit appkit;
    zw::native::install(appkit);
    auto seen = std::make_shared<Seen>();
    appkit.set_event_sink([seen](zox_spec::NodeId, Event e) {
        if (const auto *c = e.get_if<Event::Custom>())
            seen->events.push_back(*c);
    });
    GtkWidget *window = gtk_window_new();
    const auto first = appkit.realize(zw::kWebViewKind, std::any(props), zox_spec::NodeId{1});
    gtk_window_set_child(GTK_WINDOW(window), reinterpret_cast<GtkWidget *>(first.raw));
    gtk_window_present(GTK_WINDOW(window));
    ASSERT_TRUE(spin_until([&] { return seen->find(0).has_value(); }));
    WebKitWebView *web = WEBKIT_WEB_VIEW(reinterpret_cast<GtkWidget *>(first.raw));
    // The test's own reference keeps `web` valid while the widget is out of the window and its
    // first node has been released. It is given back on the last line.
    g_object_ref(web);
    bool marked = false;
    // The marker lives in the page's script state and would be lost in a reload. The callback
    // writes to a local flag, so the test waits for it before going on.
    webkit_web_view_evaluate_javascript(
        web, "window.marker = 'kept'", -1, nullptr, nullptr, nullptr,
        [](GObject *, GAsyncResult *, gpointer d) { *static_cast<bool *>(d) = true; }, &marked);
    ASSERT_TRUE(spin_until([&] { return marked; }));
    // A GTK widget has one parent at a time, so it has to leave the window here before it can be
    // set as the child again for the second node.
    gtk_window_set_child(GTK_WINDOW(window), nullptr);
    appkit.release(first);
    // From here on a finished load in the list can only belong to the second node.
    seen->events.clear();

    const auto second = appkit.realize(zw::kWebViewKind, std::any(props), zox_spec::NodeId{2});
    EXPECT_EQ(second.raw, first.raw);
    gtk_window_set_child(GTK_WINDOW(window), reinterpret_cast<GtkWidget *>(second.raw));
    // Told the page finished, without loading it again: the page's own state is still there.
    ASSERT_TRUE(seen->find(0).has_value());
    EXPECT_EQ(seen->find(0)->text, props.url);
    bool read = false;
    std::string marker;
    // The C callback takes a single pointer and its lambda cannot capture, so both outputs travel
    // in this struct. It lives on the stack, which holds because the test waits for `done`.
    struct Read {
        bool *done;
        std::string *out;
    } r{&read, &marker};
    webkit_web_view_evaluate_javascript(
        web, "String(window.marker)", -1, nullptr, nullptr, nullptr,
        [](GObject *src, GAsyncResult *res, gpointer d) {
            auto *rd = static_cast<Read *>(d);
            // The finish call gives null on failure. The marker then stays empty, but `done` is
            // still set, so the wait ends and the comparison fails. Both the value and the string
            // made from it belong to the callback, which frees them.
            if (JSCValue *v =
                    webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(src), res, nullptr)) {
                char *t = jsc_value_to_string(v);
                *rd->out = t;
                g_free(t);
                g_object_unref(v);
            }
            *rd->done = true;
        },
        &r);
    ASSERT_TRUE(spin_until([&] { return read; }));
    EXPECT_EQ(marker, "kept");
    spin_until([] { return false; }, 300);
    // After the pause there must still be exactly one finished load: a late second one would mean
    // that the page was loaded again.
    EXPECT_EQ(std::count_if(seen->events.begin(), seen->events.end(),
                            [](const Event::Custom &e) { return e.number == 0; }),
              1);
    gtk_window_destroy(GTK_WINDOW(window));
    g_object_unref(web);
}

TEST(NativeWebView, TheScriptsFlagReloadsOnlyWhenItChangesAndStateIsReportedOnAsk) {
    auto provider = rs::ResourceProvider::make(
        rs::folder_handler(site("flags", "<title>f</title><script>window.ran = 1;</script>")));
    zw::WebProps props;
    props.url = provider.url("index.html");
    props.resource_provider = provider.number();
    Hosted h(props);
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 1; }));
    auto patch = [&](zw::WebPatch p) {
        h.appkit.update(h.view, zw::kWebViewKind, std::any(p), std::nullopt);
    };
    patch({zw::WebPatch::ScriptsEnabled{true}}); // unchanged: no reload
    spin_until([] { return false; }, 400);
    EXPECT_EQ(h.count(0), 1u);
    // A real change of the flag, so the page loads a second time. Turning scripts back on further
    // down makes it three.
    patch({zw::WebPatch::ScriptsEnabled{false}});
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 2; }));
    // Asked for, the state is reported again though nothing changed.
    const std::size_t states = h.count(-5);
    patch({zw::WebPatch::ReportState{}});
    // No loop turn in between: the state is reported before the update call returns.
    EXPECT_EQ(h.count(-5), states + 1);
    // A page script asking for a window in a view without new tabs gets nothing, and nothing is reported.
    patch({zw::WebPatch::ScriptsEnabled{true}});
    ASSERT_TRUE(spin_until([&] { return h.count(0) == 3; }));
    // With the engine's own limit on script windows lifted, the null from window.open below comes
    // from the view declining the window, not from that limit.
    webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(h.webkit()),
                                                                  TRUE);
    EXPECT_EQ(h.eval("String(window.open('https://popup.invalid/'))"), kOk + "\"null\"");
    spin_until([] { return false; }, 300);
    EXPECT_EQ(h.count(-4), 0u);
    EXPECT_EQ(h.count(-1), 0u);
}

namespace {

namespace pa = platform::appkit;

// A web view in an application window with the menu bar, driven as the user
// does: keys and clicks through the X server (xdotool), so GTK, the menus'
// popovers and the page each see real input.
class MenuWindow {
public:
    // Sets the sink and the app menu before the window opens, then places the page and waits for
    // its load, because focus and keys are useful only once the document is there. The sink
    // captures `this`, so the object must stay where it is, which is why copying is deleted below.
    explicit MenuWindow(const std::string &html) {
        zw::native::install(appkit);
        appkit.set_event_sink([this](zox_spec::NodeId, Event e) {
            if (const auto *c = e.get_if<Event::Custom>())
                seen->events.push_back(*c);
            if (const auto *m = e.get_if<Event::MenuAction>())
                menu_actions.push_back(m->action);
        });
        zox_spec::MenuItem nothing = zox_spec::MenuItem::item("Nothing", 5);
        // The number 5 in the item above is its action; choosing it puts a 5 into `menu_actions`.
        appkit.set_app_menu({zox_spec::MenuItem::submenu("Tools", {nothing})});
        zox_spec::WindowOptions options;
        options.title = "menus";
        options.width = 420;
        options.height = 300;
        content = *appkit.open_window(1, options, false);
        window = zox_toolkit_appkit::windows::window_for(zox_toolkit_appkit::widget_of(content));
        zw::WebProps props;
        props.url = "about:blank";
        props.document = zw::WebPatch::LoadDocument{html, std::string("about:blank?zox-document-id=9")};
        view = appkit.realize(zw::kWebViewKind, std::any(props), zox_spec::NodeId{8});
        appkit.insert(content, view, 0);
        // The strip below the page takes no focus: a click there only closes a menu.
        appkit.set_frame(view, {0, 0, 420, 220}, std::nullopt);
        spin_until([&] { return seen->find(0).has_value(); });
        // Two kinds of focus are needed: the X server sends keys to the focused X window, and GTK
        // passes them on to the focused widget inside it.
        xdotool({"windowfocus", "--sync", std::to_string(xid(window))});
        gtk_widget_grab_focus(web());
        spin_until([] { return false; }, 300);
    }
    // The view is released before the window that contains it closes. The resets then clear the
    // toolkit's window and menu state, so the next test can open window 1 again, and the short
    // spin lets pending teardown events run.
    ~MenuWindow() {
        appkit.release(view);
        appkit.close_window(content);
        zox_toolkit_appkit::windows::reset();
        zox_toolkit_appkit::app_menus::reset();
        spin_until([] { return false; }, 100);
    }
    MenuWindow(const MenuWindow &) = delete;
    MenuWindow &operator=(const MenuWindow &) = delete;

    GtkWidget *web() const { return reinterpret_cast<GtkWidget *>(view.raw); }
    GtkWidget *bar() const { return pa::app_window_menu_bar(window); }

    std::string eval(const std::string &expr) {
        static std::uint64_t next = 500;
        // Numbered from 500 by a counter shared between windows, so an answer is matched to the
        // call that asked for it.
        const std::uint64_t id = next++;
        appkit.update(view, zw::kWebViewKind,
                      std::any(zw::WebPatch{zw::WebPatch::Evaluate{id, zw::wrap_expression(expr)}}),
                      std::nullopt);
        spin_until([&] { return seen->find(static_cast<double>(id)).has_value(); });
        auto e = seen->find(static_cast<double>(id));
        return e ? e->text : std::string("no answer");
    }
    // Waits until the page's expression gives that JSON value.
    bool page_shows(const std::string &expr, const nlohmann::json &value) {
        // Typed keys reach the page some time after xdotool exits, so the value is asked for up to
        // 40 times with 50 ms between tries. It is compared as compact JSON: an array of 0 and 16
        // must arrive as [0,16]. When no try matches, the failure shows the last answer.
        std::string last;
        for (int i = 0; i < 40; ++i) {
            last = eval(expr);
            if (last == kOk + value.dump())
                return true;
            spin_until([] { return false; }, 50);
        }
        ADD_FAILURE() << expr << " gave " << last;
        return false;
    }

    // The bar's item with that title, and the row of its open menu.
    GtkWidget *menu_item(const char *title) const {
        // Looks two levels deep, since the title is a label inside the item, and returns the item
        // itself because that is what is clicked and what holds the popover. Null when no title
        // matches.
        for (GtkWidget *item = gtk_widget_get_first_child(bar()); item;
             item = gtk_widget_get_next_sibling(item))
            for (GtkWidget *c = gtk_widget_get_first_child(item); c; c = gtk_widget_get_next_sibling(c))
                if (GTK_IS_LABEL(c) && g_strcmp0(gtk_label_get_label(GTK_LABEL(c)), title) == 0)
                    return item;
        return nullptr;
    }
    static GtkPopover *menu_of(GtkWidget *item) {
        for (GtkWidget *c = gtk_widget_get_first_child(item); c; c = gtk_widget_get_next_sibling(c))
            if (GTK_IS_POPOVER(c))
                return GTK_POPOVER(c);
        return nullptr;
    }
    static GtkWidget *row(GtkWidget *w, const char *title) {
        // Compared by type name because GTK's public headers do not declare this type. The search
        // goes depth first, as rows sit at varying depths inside the popover.
        if (g_strcmp0(G_OBJECT_TYPE_NAME(w), "GtkModelButton") == 0) {
            char *t = nullptr;
            // g_object_get hands out a copy of the string, hence the g_free after the comparison.
            g_object_get(w, "text", &t, nullptr);
            bool match = g_strcmp0(t, title) == 0;
            g_free(t);
            if (match)
                return w;
        }
        for (GtkWidget *c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
            if (GtkWidget *found = row(c, title))
                return found;
        return nullptr;
    }
    // Opens the menu with a real click near the item's corner and returns its popover, which
    // callers watch to see the menu close. The extra 100 ms lets it settle before rows are
    // clicked.
    GtkPopover *open(const char *title) {
        GtkWidget *item = menu_item(title);
        EXPECT_TRUE(item) << title;
        click(item, 8, 8);
        GtkPopover *menu = menu_of(item);
        EXPECT_TRUE(spin_until([&] { return gtk_widget_get_visible(GTK_WIDGET(menu)); }, 2000)) << title;
        spin_until([] { return false; }, 100);
        return menu;
    }
    void choose(const char *menu, const char *title) {
        GtkPopover *popover = open(menu);
        GtkWidget *r = row(GTK_WIDGET(popover), title);
        ASSERT_TRUE(r) << title;
        click(r, 10, 6);
        // Waits for the menu to close and then a little longer, so the action and the return of
        // focus are done before the caller types or checks.
        spin_until([&] { return !gtk_widget_get_visible(GTK_WIDGET(popover)); }, 2000);
        spin_until([] { return false; }, 150);
    }
    bool enabled(const char *title) {
        return pa::menubar_enabled(window, pa::menubar_action_for(window, title));
    }

    // xdotool wants coordinates relative to an X window, so the point goes from the widget to its
    // native and then gains the surface offset. A click at (10, 6) in a row placed at (0, 30),
    // with an offset of (5, 5), lands at (15, 41). An open popover is a native with an X window of
    // its own, so rows are addressed through that and not through the main window.
    void click(GtkWidget *w, double x, double y) {
        GtkNative *native = gtk_widget_get_native(w);
        graphene_point_t in = GRAPHENE_POINT_INIT(float(x), float(y)), out;
        if (!gtk_widget_compute_point(w, GTK_WIDGET(native), &in, &out))
            out = in;
        double sx = 0, sy = 0;
        gtk_native_get_surface_transform(native, &sx, &sy);
        xdotool({"mousemove", "--window", std::to_string(xid(GTK_WIDGET(native))),
                 std::to_string(int(out.x + sx)), std::to_string(int(out.y + sy)), "click", "1"});
    }
    void keys(const std::string &names) { xdotool({"key", "--delay", "30", names}); }
    void type(const std::string &text) { xdotool({"type", "--delay", "30", text}); }

    zox_toolkit_appkit::AppKit appkit;
    std::shared_ptr<Seen> seen = std::make_shared<Seen>();
    std::vector<std::uint64_t> menu_actions;
    zox_spec::NativeView content{}, view{};
    pa::Widget *window = nullptr;

private:
    // Works only with the X11 backend of GDK, and only once the native is realised and has a
    // surface.
    static unsigned long xid(GtkWidget *native) {
        return gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(native)));
    }
    static void xdotool(std::vector<std::string> args) {
        // The array points into the strings of `args`, which is taken by value and so stays alive
        // and writable until this function returns. The spawn call needs the closing null.
        std::vector<char *> argv{const_cast<char *>("xdotool")};
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        GPid pid = 0;
        // The flag that leaves the child unreaped is required for the child watch below to collect
        // its exit.
        ASSERT_TRUE(g_spawn_async(nullptr, argv.data(), nullptr,
                                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                                  nullptr, &pid, nullptr));
        bool done = false;
        // The exit is awaited through the main loop, not with a blocking wait: the window has to
        // go on handling events while xdotool runs, above all when it waits for the focus to
        // change.
        g_child_watch_add(
            pid,
            +[](GPid child, gint, gpointer flag) {
                g_spawn_close_pid(child);
                *static_cast<bool *>(flag) = true;
            },
            &done);
        spin_until([&] { return done; }, 10000);
        // The tool can exit before its events have reached GTK, so they get another 80 ms.
        spin_until([] { return false; }, 80);
    }
};

// The caret is set to 11, the end of "hello world", so typed text is appended. The script's
// top-level `t` can be used by the expressions the tests evaluate later.
const char *kTextarea =
    R"(<!doctype html><body style="margin:0"><textarea id="t" style="width:300px;height:100px">hello world</textarea>
<script>const t = document.getElementById('t'); t.focus(); t.setSelectionRange(11, 11);</script>)";

} // namespace

TEST(NativeWebViewMenus, KeysReachThePageAgainWhenAMenuClosesHoweverItCloses) {
    MenuWindow w(kTextarea);
    w.type("A");
    ASSERT_TRUE(w.page_shows("t.value", "hello worldA"));
    struct Closing {
        const char *name;
        std::function<void()> close;
    };
    GtkPopover *menu = nullptr;
    // The closures read `menu` by reference, and the loop fills it in before calling them. The
    // last one clicks at y 250, below the page's 220 high frame and so on the strip that takes no
    // focus.
    const std::vector<Closing> closings{
        {"Escape", [&] { w.keys("Escape"); }},
        {"choosing an item",
         [&] {
             // Clicks the row directly, because choose() would click the menu's title again while
             // the menu is already open.
             GtkWidget *r = MenuWindow::row(GTK_WIDGET(menu), "Nothing");
             ASSERT_TRUE(r);
             w.click(r, 10, 6);
         }},
        {"a click beside the menu", [&] { w.click(GTK_WIDGET(w.web()), 200, 250); }},
    };
    std::string expected = "hello worldA";
    for (const Closing &c : closings) {
        SCOPED_TRACE(c.name);
        menu = w.open("Tools");
        c.close();
        ASSERT_TRUE(spin_until([&] { return !gtk_widget_get_visible(GTK_WIDGET(menu)); }, 2000));
        spin_until([] { return false; }, 150);
        // One more letter for each way of closing, so a lost key shows in the round where it
        // happened; after all three the text is "hello worldABBB".
        w.type("B");
        expected += "B";
        EXPECT_TRUE(w.page_shows("t.value", expected));
        EXPECT_EQ(w.eval("document.activeElement.id"), kOk + "\"t\"") << "the page's own focus is kept";
    }
    // Of the three ways only choosing the item may trigger the action, and only once.
    EXPECT_EQ(w.menu_actions, std::vector<std::uint64_t>{5});
}

TEST(NativeWebViewMenus, EditItemsFollowThePagesSelectionAndActOnIt) {
    // Emptied first, so that Paste starts out disabled whatever an earlier test left on the
    // clipboard.
    pa::clipboard_set({});
    MenuWindow w(kTextarea);
    EXPECT_FALSE(w.enabled("Cut")) << "no selection";
    EXPECT_FALSE(w.enabled("Copy"));
    EXPECT_FALSE(w.enabled("Paste")) << "nothing on the clipboard";
    EXPECT_TRUE(w.enabled("Select All"));
    // Selects "hello". The menu learns of the page's selection with a delay, so the enabled state
    // is waited for, not read at once.
    w.eval("t.setSelectionRange(0, 5)");
    EXPECT_TRUE(spin_until([&] { return w.enabled("Cut") && w.enabled("Copy"); }, 3000))
        << "the page selected text";

    w.choose("Edit", "Cut");
    EXPECT_TRUE(w.page_shows("t.value", " world"));
    std::optional<std::string> cut;
    // The clipboard answers later. An empty `cut` means there is no answer yet, while "(none)"
    // means the answer came without text.
    pa::clipboard_read_text([&](std::optional<std::string> text) { cut = text.value_or("(none)"); });
    ASSERT_TRUE(spin_until([&] { return cut.has_value(); }, 3000));
    EXPECT_EQ(*cut, "hello");
    EXPECT_TRUE(spin_until([&] { return !w.enabled("Cut") && w.enabled("Paste"); }, 3000));

    // Position 6 is the end of " world", so the paste gives " worldhello".
    w.eval("t.setSelectionRange(6, 6)");
    w.choose("Edit", "Paste");
    EXPECT_TRUE(w.page_shows("t.value", " worldhello"));
    // The page's own key pastes once: the bar's Ctrl+V does not paste again.
    w.keys("ctrl+v");
    EXPECT_TRUE(w.page_shows("t.value", " worldhellohello"));
    // A second paste could arrive late, so the same value is checked again after a pause.
    spin_until([] { return false; }, 300);
    EXPECT_TRUE(w.page_shows("t.value", " worldhellohello"));

    w.choose("Edit", "Select All");
    // The text is now 6 + 5 + 5 = 16 characters long: " world" and "hello" twice.
    EXPECT_TRUE(w.page_shows("[t.selectionStart, t.selectionEnd]", nlohmann::json::array({0, 16})));
    // With everything selected, one typed letter replaces the whole text.
    w.type("Z");
    EXPECT_TRUE(w.page_shows("t.value", "Z")) << "and the keys go on reaching the page";
}
