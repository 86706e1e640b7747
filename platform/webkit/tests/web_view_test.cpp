// The WebKitGTK view under Xvfb: a site on "zox-resource", evaluation, page
// messages with replies, a 1 MiB fetch, a reload, and a page outside the scheme.
#include "platform/webkit/web_view.h"

#include "platform/webkit/testing/spin.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <webkit/webkit.h>

namespace wk = platform::webkit;

namespace {

// The pages by path, without the host, so p1 and p2 serve the same files. Entries stay for later
// tests. A test adds its pages before it loads them, since the responder's threads read this map
// without a lock.
std::map<std::string, std::string> &site() {
    static std::map<std::string, std::string> files;
    return files;
}

// The parked answer for held.bin. It is empty until the request arrives, which is what the test
// waits for.
std::function<void(wk::SchemeResponse)> &held() {
    static std::function<void(wk::SchemeResponse)> answer;
    return answer;
}

using platform::webkit::testing::spin_until;

// GTK, the shared pages and the scheme responder are set up once for the suite. Each test then
// gets its own window and calls make() for a view whose finished loads and messages are recorded
// in the fixture.
class WebKitView : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gtk_init();
        // The steps run in order: the message, then the title from its reply, then the fetch. A
        // failed fetch also sets window.fetched, so a test waiting for it stops and shows the
        // error text.
        site()["index.html"] = R"(<!doctype html><title>start</title><script>
            window.addEventListener('load', async () => {
              const reply = await window.zoxMessage('hello', 'from page');
              document.title = 'replied:' + reply;
              try {
                const bytes = await (await fetch('big.bin')).arrayBuffer();
                window.fetched = bytes.byteLength;
              } catch (e) { window.fetched = 'error ' + e; }
            });</script>)";
        // 1 << 20 is 1048576 bytes, the length the page must report.
        site()["big.bin"] = std::string(1 << 20, 'b');
        // Answers from another thread, as the resource readers do.
        wk::set_scheme_responder([](wk::SchemeRequest req, std::function<void(wk::SchemeResponse)> answer) {
            if (req.uri.ends_with("/held.bin")) { // answered by the test, later
                held() = std::move(answer);
                return;
            }
            // The request and the answer are copied into the thread, because this handler returns
            // before the thread has finished.
            std::thread([req, answer] {
                const std::string path =
                    req.uri.substr(req.uri.find('/', std::string("zox-resource://").size()) + 1);
                wk::SchemeResponse r;
                auto it = site().find(path);
                if (it == site().end()) {
                    r.status = 404;
                    r.mime = "text/plain";
                } else {
                    r.mime = path.ends_with(".html") ? "text/html" : "application/octet-stream";
                    r.body = std::make_shared<const std::string>(it->second);
                    // Keeps the file out of WebKit's cache, so that a reload asks the responder
                    // again.
                    r.headers = {{"Cache-Control", "no-store"}};
                }
                answer(std::move(r));
            }).detach();
        });
    }
    void SetUp() override {
        window_ = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window_), 400, 300);
    }
    void TearDown() override {
        // The view's callbacks write to finished_ and messages_, which are declared after view_
        // and would be destroyed before it. Resetting the view here ends it while they still
        // exist.
        view_.reset();
        gtk_window_destroy(GTK_WINDOW(window_));
    }
    void make(wk::WebView::Options options = {}) {
        wk::WebView::Callbacks cb;
        cb.finished = [this](const std::string &uri) { finished_.push_back(uri); };
        // The message name picks the answer: "nothing" is answered with no value, "unanswered"
        // lets the reply function go without calling it, and any other name gets its payload back
        // behind "native says ".
        cb.message = [this](const wk::Message &m, std::function<void(std::optional<std::string>)> reply) {
            messages_.push_back(m);
            if (m.name == "nothing")
                reply(std::nullopt);
            else if (m.name != "unanswered") // dropped without a word
                reply("native says " + m.payload);
        };
        view_ = std::make_unique<wk::WebView>(std::move(options), std::move(cb));
        gtk_window_set_child(GTK_WINDOW(window_), view_->widget());
        gtk_window_present(GTK_WINDOW(window_));
    }
    // Makes the asynchronous evaluate look like a plain call by turning the main loop until the
    // callback has filled out. The outer optional tells whether an answer came, the inner expected
    // whether the script gave a string or an error.
    std::expected<std::string, std::string> eval(const std::string &script) {
        std::optional<std::expected<std::string, std::string>> out;
        view_->evaluate(script, [&](auto r) { out = std::move(r); });
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(spin_until([&] { return out.has_value(); }));
        return out.value_or(std::unexpected(std::string("no answer")));
    }

    GtkWidget *window_ = nullptr;
    std::unique_ptr<wk::WebView> view_;
    std::vector<std::string> finished_;
    std::vector<wk::Message> messages_;
};

} // namespace

TEST_F(WebKitView, ASiteOnTheResourceSchemeTalksBothWays) {
    make({{"hello"}, {}, {}, 1.0, true});
    view_->load_uri("zox-resource://p1/index.html");
    ASSERT_TRUE(spin_until([&] { return !finished_.empty(); }));
    EXPECT_EQ(finished_[0], "zox-resource://p1/index.html");

    EXPECT_EQ(eval("'a' + 'b'"), "ab");
    // Only strings come back as values, which is why the other scripts here wrap their results in
    // String().
    EXPECT_EQ(eval("1 + 1"), std::unexpected(std::string("non-string reply")));
    EXPECT_FALSE(eval("throw new Error('boom')"));

    // Waited for separately: the title changes only after the message has gone to native code and
    // its reply has come back to the page.
    ASSERT_TRUE(spin_until([&] { return view_->state().title == "replied:native says from page"; }));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].name, "hello");
    EXPECT_EQ(messages_[0].origin, "zox-resource://p1");
    EXPECT_TRUE(messages_[0].main_frame);
    // The page world cannot see the isolated handler.
    EXPECT_EQ(eval("String(typeof (window.webkit && window.webkit.messageHandlers && "
                   "window.webkit.messageHandlers.zoxBridge))"),
              "undefined");

    // The property does not exist until the fetch settles, so "undefined" means still running.
    ASSERT_TRUE(spin_until([&] { return eval("String(window.fetched)") != "undefined"; }));
    EXPECT_EQ(eval("String(window.fetched)").value_or("?"), "1048576");

    view_->reload();
    // The reloaded page runs its load handler again, so a second finished load and a second
    // "hello" are both expected.
    ASSERT_TRUE(spin_until([&] { return finished_.size() == 2; }));
    ASSERT_TRUE(spin_until([&] { return messages_.size() == 2; }));
    const auto st = view_->state();
    EXPECT_FALSE(st.loading);
    EXPECT_EQ(st.progress, 1.0);
}

TEST_F(WebKitView, UnlistedNamesNeverReachNativeCodeAndIframesCarryTheirOrigin) {
    // The outer page is on host p1 and its frame on p2, so the message's origin shows whether the
    // frame or the top page was taken as the sender.
    site()["outer.html"] = R"(<!doctype html><iframe src="zox-resource://p2/inner.html"></iframe>)";
    // The unlisted message is tried only once the reply to "hello" has come, so the first recorded
    // message is surely the listed one.
    site()["inner.html"] = R"(<!doctype html><script>
        window.zoxMessage('hello', 'inner').then(() => window.zoxMessage('unlisted', 'x')).then((r) => { top.postMessage('done:' + r, '*'); });
        </script>)";
    make({{"hello"}, {}, {}, 1.0, true});
    view_->load_uri("zox-resource://p1/outer.html");
    ASSERT_TRUE(spin_until([&] { return messages_.size() == 1; }));
    EXPECT_EQ(messages_[0].origin, "zox-resource://p2");
    EXPECT_FALSE(messages_[0].main_frame);
    // The unlisted name never reaches the native handler.
    spin_until([] { return false; }, 300);
    EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(WebKitView, AReplyDroppedUnansweredSettlesThePageWithNull) {
    // A promise settled with null makes the title "settled:null"; one that never settles leaves it
    // at "waiting".
    site()["drop.html"] = R"(<!doctype html><title>waiting</title><script>
        window.zoxMessage('unanswered', 'x').then((r) => { document.title = 'settled:' + r; });
        </script>)";
    // The name has to be listed, or the bridge would refuse it before native code could drop the
    // reply.
    make({{"unanswered"}, {}, {}, 1.0, true});
    view_->load_uri("zox-resource://p1/drop.html");
    ASSERT_TRUE(spin_until([&] { return messages_.size() == 1; }));
    EXPECT_TRUE(spin_until([&] { return view_->state().title == "settled:null"; }, 3000))
        << view_->state().title;
}

TEST_F(WebKitView, TheBridgeRefusesUnlistedNamesAndSettlesWithNull) {
    // Each step adds one entry to out. The unlisted name throws its error text, "nothing" gives
    // "null", "hello" with a null payload gives "native says " with nothing behind it, and typeof
    // stays "function" because the assignment has no effect. Had the assignment worked, typeof
    // would give "object".
    site()["bridge.html"] = R"(<!doctype html><title>waiting</title><script>
        const out = [];
        (async () => {
          try { await window.zoxMessage('unlisted', 'x'); out.push('sent'); } catch (e) { out.push(e.message); }
          out.push(String(await window.zoxMessage('nothing', null)));
          out.push(await window.zoxMessage('hello', null));
          window.zoxMessage = null; // not writable
          out.push(typeof window.zoxMessage);
          document.title = out.join('|');
        })();
        </script>)";
    make({{"hello", "nothing"}, {}, {}, 1.0, true});
    view_->load_uri("zox-resource://p1/bridge.html");
    // The starting title has no bar, so the first one shows that the whole chain has run.
    EXPECT_TRUE(spin_until([&] { return view_->state().title.find('|') != std::string::npos; }, 5000));
    EXPECT_EQ(view_->state().title, "no handler unlisted|null|native says |function");
    // Two, not three: "nothing" and "hello" arrived, while "unlisted" was stopped on the page's
    // side.
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1].payload, ""); // null is sent as the empty text
}

TEST_F(WebKitView, AnAnswerForAViewThatIsGoneIsDropped) {
    site()["hold.html"] = R"(<!doctype html><script>fetch('held.bin');</script>)";
    make({{}, {}, {}, 1.0, true});
    view_->load_uri("zox-resource://p1/hold.html");
    // Once the answer is parked, the request has reached the responder and is still open in
    // WebKit.
    ASSERT_TRUE(spin_until([&] { return static_cast<bool>(held()); }));
    view_.reset(); // no stop callback in GTK: the answer must find the view gone
    wk::SchemeResponse r;
    r.mime = "application/octet-stream";
    r.body = std::make_shared<const std::string>("late");
    held()(std::move(r));
    // The static would otherwise keep the used answer, and whatever it holds, until the program
    // ends.
    held() = nullptr;
    EXPECT_FALSE(spin_until([] { return false; }, 300)); // the loop runs the dropped answer without harm
}

TEST_F(WebKitView, UserScriptsRunWhereAndWhenTheyAsk) {
    // The listener is registered before the frame is parsed, so the frame's message cannot come
    // too early.
    site()["frames.html"] =
        R"(<!doctype html><script>addEventListener('message', (e) => { window.inner = e.data; });</script>
        <iframe src="inner2.html"></iframe>)";
    // Reads both variables while the frame is still being parsed, so a script meant for the
    // document's start must already have run there.
    site()["inner2.html"] =
        R"(<!doctype html><script>parent.postMessage(String(window.everywhere) + '/' + String(window.top_only), '*');</script>)";
    wk::WebView::Options options{{}, {}, {}, 1.0, true};
    // The first flag keeps a script to the top frame and the second runs it at the document's end,
    // when the body exists. The first script appends to its variable, so running twice in one
    // frame would show as "startstart".
    options.user_scripts = {{"window.everywhere = (window.everywhere || '') + 'start';", false, false},
                            {"window.top_only = true;", true, false},
                            {"window.at_end = !!document.body;", false, true}};
    make(options);
    view_->load_uri("zox-resource://p1/frames.html");
    ASSERT_TRUE(spin_until([&] { return !finished_.empty(); }));
    ASSERT_TRUE(spin_until([&] { return eval("String(window.inner)") != "undefined"; }));
    EXPECT_EQ(eval("String(window.everywhere)"), "start");
    EXPECT_EQ(eval("String(window.top_only)"), "true");
    EXPECT_EQ(eval("String(window.at_end)"), "true");
    EXPECT_EQ(eval("String(window.inner)"), "start/undefined"); // the frame got one, not the other
}

// The view that takes a started process keeps its own scripts, handlers and
// scheme; a view on another website-data store leaves the process alone.
TEST_F(WebKitView, TheNextViewOnTheDefaultStoreTakesTheStartedProcessWithItsOwnSetUp) {
    // The editor's own case: frames drawn without the GPU.
    struct Renderer {
        // The destructor puts the old value back even when a failed ASSERT leaves the test early.
        // An empty value is treated like an unset one.
        std::string was = g_getenv("GSK_RENDERER") ? g_getenv("GSK_RENDERER") : "";
        Renderer() { g_setenv("GSK_RENDERER", "cairo", TRUE); }
        ~Renderer() {
            was.empty() ? g_unsetenv("GSK_RENDERER") : void(g_setenv("GSK_RENDERER", was.c_str(), TRUE));
        }
    } cairo;
    wk::prewarm();
    wk::prewarm(); // once: a second call starts nothing more
    ASSERT_TRUE(wk::prewarmed());

    // A store of its own: the view made on it must not use up the started process, so prewarmed()
    // still holds afterwards.
    WebKitNetworkSession *ephemeral = webkit_network_session_new_ephemeral();
    wk::WebView::Options other{{"hello"}, {}, {}, 1.0, true};
    other.network_session = ephemeral;
    make(other);
    EXPECT_TRUE(wk::prewarmed());
    // The view goes before the test gives up its reference to the session the view was made with.
    view_.reset();
    g_object_unref(ephemeral);

    wk::WebView::Options options{{"hello"}, {}, {}, 1.0, true};
    options.user_scripts = {{"window.everywhere = 'start';", false, false}};
    make(options);
    // This view names no session and so is on the default store; making it takes the started
    // process. The checks below show that its scheme, message handler and user script work there.
    EXPECT_FALSE(wk::prewarmed());
    view_->load_uri("zox-resource://p1/index.html");
    ASSERT_TRUE(spin_until([&] { return !finished_.empty(); }));
    ASSERT_TRUE(spin_until([&] { return view_->state().title == "replied:native says from page"; }));
    EXPECT_EQ(messages_.at(0).origin, "zox-resource://p1");
    EXPECT_EQ(eval("String(window.everywhere)"), "start");
}

// The dictionaries are the ones scripts/deps.sh installs (hunspell en_US and fr).
TEST_F(WebKitView, SpellCheckingKeepsOnlyLanguagesWithADictionary) {
    // For each request, the languages that must be left, in the order asked. An unknown one is
    // dropped without losing the rest: {"zz_ZZ", "fr_FR"} keeps {"fr_FR"}.
    const struct {
        std::vector<std::string> asked, kept;
    } cases[] = {
        {{"en_US"}, {"en_US"}},
        {{"zz_ZZ", "fr_FR"}, {"fr_FR"}},
        {{"en_US", "fr_FR"}, {"en_US", "fr_FR"}},
        {{"zz_ZZ"}, {}}, // off: WebKit would otherwise pick a dictionary of its own
        {{}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wk::check_spelling(c.asked), c.kept) << testing::PrintToString(c.asked);
}

// Under GTK's software renderer the first context is made without setting up
// the GL driver, which would hold back the start of the page's process; and no
// child process inherits that choice. Alone in a fresh process: any view made
// before would have set the driver up already.
TEST(WebKitContext, UnderTheSoftwareRendererTheFirstContextSetsUpNoGlDriver) {
    // In this style the death test starts the test program again for the statement, instead of
    // going on in a fork that would inherit the libraries already loaded here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("GSK_RENDERER", "cairo", 1);
            unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
            // As the application starts GTK: without it GDK itself loads the driver.
            setenv("GDK_DEBUG", "gl-disable", 1);
            gtk_init();
            unsetenv("GDK_DEBUG");
            wk::set_languages({"en"});
            std::ifstream maps("/proc/self/maps");
            const std::string mapped((std::istreambuf_iterator<char>(maps)),
                                     std::istreambuf_iterator<char>());
            for (const char *driver : {"libEGL_mesa", "swrast_dri", "libLLVM"})
                if (mapped.find(driver) != std::string::npos) {
                    // The maps file lists the libraries loaded into this process, so a driver's
                    // name in it means the driver was set up. Status 1 stands for that and 2 for a
                    // variable left set; both differ from the expected 0.
                    std::fprintf(stderr, "mapped %s\n", driver);
                    std::_Exit(1);
                }
            if (getenv("WEBKIT_DISABLE_DMABUF_RENDERER")) {
                std::fprintf(stderr, "left for child processes\n");
                std::_Exit(2);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
