// The packaged editor page in a real web view: the workspace script run with
// its configuration over a recording stand-in of the page channel.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <webkit/webkit.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The page, its script, its style sheet, the icons and the example documents are all read from
// this one directory. The macro comes from the build, so the target that compiles the tests has to
// define it.
const fs::path kAssets = fs::path(ZOX_BUILD_RESOURCES) / "assets";

// Opens in binary so that line endings and any byte-order mark come through as they are on disk. A
// path that can't be opened gives an empty string and no failure here, so a missing file shows up
// later: as a parse exception for the icons, or as a null `started` for the workspace script.
std::string read(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The channel stand-in records what the page sends; `answers` maps a request
// method to a reply value or, as {"error": word}, a failure.
constexpr const char *kPrelude = R"js(
window.__sent = [];
window.__answers = {};
window.zoxChannel = {
  request: async (m, v) => {
    __sent.push(['request', m, v]);
    await new Promise((r) => setTimeout(r, 5));
    const a = __answers[m];
    if (a && typeof a === 'object' && 'error' in a) throw new Error(a.error);
    return a === undefined ? null : a;
  },
  sendBytes: async (m, b) => {
    __sent.push(['bytes', m, new TextDecoder('utf-8', {ignoreBOM: true}).decode(b)]);
    return null;
  },
  onrequest: null, onbytes: null,
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const ch = window.zoxChannel;
const CM = window.ZoxCodeMirror;
const cm = () => CM.EditorView.findFromDOM(document.querySelector('.surface .cm-editor'));
const text = () => cm().state.doc.toString();
// A place in the text by its line (from 0) and column; no column is the line's end.
const at = (line, ch) => { const l = cm().state.doc.line(line + 1); return ch === undefined ? l.to : l.from + ch; };
const edit = (from, to, insert) => cm().dispatch({changes: {from, to, insert}});
const select = (...ranges) => cm().dispatch({selection: CM.EditorSelection.create(
    ranges.map(([anchor, head]) => CM.EditorSelection.range(anchor, head === undefined ? anchor : head)))});
const type = (key) => cm().dispatch(cm().state.replaceSelection(key), {userEvent: 'input.type'});
const press = (key, mods = {}) => {
  const e = new KeyboardEvent('keydown', {key, bubbles: true, cancelable: true, ...mods});
  cm().contentDOM.dispatchEvent(e);
  return e.defaultPrevented;
};
const tabs = () => [...document.querySelectorAll('.tab .name')].map((e) => e.textContent);
const send = async (name, text, stream) => {
  const b = typeof text === 'string' ? new TextEncoder().encode(text) : text;
  const half = b.length >> 1;
  await ch.onbytes(name, b.slice(0, half), {stream, offset: 0, end: false});
  if (b.length > half) await ch.onbytes(name, b.slice(half), {stream, offset: half, end: false});
  await ch.onbytes(name, new Uint8Array(0), {stream, offset: b.length, end: true});
};
const out = {};
)js";

// Each test gets a new window and web view. SetUp loads the packaged page, `run` puts prelude,
// workspace script and scenario together and executes them inside it, and what the scenario stored
// in `out` comes back as JSON to be compared here. The scenario plays the application's part: it
// calls `onrequest` and `onbytes`, and reads `__sent` to see what the page sent.
class Page : public ::testing::Test {
protected:
    // GTK has to be initialised before any widget is made, and once per process is enough, so this
    // runs before the first SetUp rather than in it. It needs a display: without one gtk_init ends
    // the process.
    static void SetUpTestSuite() { gtk_init(); }
    void SetUp() override {
        view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
        window_ = gtk_window_new();
        // The window takes over the new view's floating reference, so `view_` is a borrowed
        // pointer that is good for as long as the window lives.
        gtk_window_set_child(GTK_WINDOW(window_), GTK_WIDGET(view_));
        // CodeMirror draws just the lines near its viewport, so the page needs a real size before
        // a test can look for drawn content such as a highlighted heading.
        gtk_window_set_default_size(GTK_WINDOW(window_), 900, 600);
        gtk_window_present(GTK_WINDOW(window_));
        // Connected before the load begins, so that the finish can't be missed. The handler keeps
        // a plain pointer to the fixture, which works because TearDown destroys the window while
        // the fixture object still exists.
        g_signal_connect(view_, "load-changed",
                         G_CALLBACK(+[](WebKitWebView *, WebKitLoadEvent e, gpointer self) {
                             // The signal is emitted for several stages of a load. The finished
                             // stage also comes after a failed load, so `loaded_` says that
                             // loading has ended, not that the page is there.
                             if (e == WEBKIT_LOAD_FINISHED)
                                 static_cast<Page *>(self)->loaded_ = true;
                         }),
                         this);
        const fs::path page = kAssets / "zox-piece-document-editor/index.html";
        // Checked first because a missing page would still reach the finished stage, and the test
        // would then go on with an error page.
        ASSERT_TRUE(fs::exists(page)) << page;
        // Builds a file URI with any special characters in the path escaped. It needs an absolute
        // path, and the returned string belongs to the caller, hence the g_free once the load has
        // been asked for.
        char *uri = g_filename_to_uri(page.c_str(), nullptr, nullptr);
        webkit_web_view_load_uri(view_, uri);
        g_free(uri);
        spin([&] { return loaded_; });
        // `spin` gives no sign of having run out of time, so its condition is tested again here.
        ASSERT_TRUE(loaded_);
    }
    // Destroying the window also lets go of the view inside it, which is why `view_` gets no unref
    // of its own.
    void TearDown() override { gtk_window_destroy(GTK_WINDOW(window_)); }

    // Waits for `done` while running the default main context, since the load signal and the
    // script's callback are both delivered from there; a plain sleep would keep them from ever
    // arriving. An iteration blocks until some source is ready, so waiting doesn't burn the
    // processor. Nothing is returned on a time-out.
    template <class F> void spin(F done, int ms = 20000) {
        // The monotonic clock counts microseconds: the default 20000 ms becomes 20,000,000 of
        // them, and changes to the wall clock don't move the deadline.
        gint64 until = g_get_monotonic_time() + gint64(ms) * 1000;
        while (!done() && g_get_monotonic_time() < until)
            g_main_context_iteration(nullptr, TRUE);
    }

    // Builds the object that the workspace script receives as `config`, reading the assets again
    // for each run.
    static nlohmann::json config(bool dark) {
        nlohmann::json c;
        // Tests depend on which labels are listed. A key without one is expected to show as the
        // key itself, as in 'restore', 'confirm_revert' or 'restore_error big.txt', so adding such
        // a label here changes what those tests must look for.
        c["labels"] = {{"app_title", "Zox Editor"},
                       {"untitled", "Untitled"},
                       {"unsaved", "Unsaved changes"},
                       {"save", "Save"},
                       {"discard", "Discard"},
                       {"cancel", "Cancel"},
                       {"conflict", "Changed on disk"},
                       {"recovered", "Recovered"},
                       {"utf8", "UTF-8"},
                       {"bom", "UTF-8 BOM"}};
        c["css"] = read(kAssets / "workspace.css");
        // Parsed without the no-throw flag: a missing or malformed icon file throws, and the test
        // fails at this point instead of somewhere inside the page.
        c["icons"] = nlohmann::json::parse(read(kAssets / "icons.json"));
        c["examples"] = nlohmann::json::array();
        // The inner braces make an object with a `name` and a `text` member, because each pair
        // starts with a string.
        for (const char *name : {"Blue Hour.md", "field_notes.md", "tide.rs", "shots.json"})
            c["examples"].push_back({{"name", name}, {"text", read(kAssets / name)}});
        c["dark"] = dark;
        c["web"] = false;
        return c;
    }

    // Runs the workspace the way the application does, then `scenario`, an
    // async body that fills `out`; gives `out` with the workspace's result.
    // `more` adds to the configuration or replaces its members.
    nlohmann::json run(const std::string &scenario, bool dark = false,
                       const nlohmann::json &more = nlohmann::json::object()) {
        nlohmann::json c = config(dark);
        // The merge is shallow: a member of `more` replaces the whole value under that key.
        // Passing a `labels` object would drop all the labels above, while `settings` and
        // `opening` are simply added.
        c.update(more);
        // The prelude goes first, because the channel must exist when the workspace starts. The
        // workspace then runs inside a function of its own: its `return` becomes `out.started`,
        // and its declarations can't clash with the prelude's `text`, `edit` or `at`. The line
        // breaks around each part keep a closing line comment in one of them from swallowing what
        // follows.
        std::string body = std::string(kPrelude) + "out.started = ((config) => {\n" +
                           read(kAssets / "workspace.js") + "\n})(" + c.dump() + ");\n" + scenario +
                           "\nreturn JSON.stringify(out);";
        // Filled in by the callback below through its user data pointer. The callback runs inside
        // `spin` on this same thread, so the two fields need no locking.
        struct Result {
            bool done = false;
            std::string text;
        } result;
        // WebKit runs the text as the body of an async function, which is what allows `await` and
        // the final `return` at its top level, and calls back once that function has settled. The
        // null world name selects the page's own script world, where `window.ZoxCodeMirror` can be
        // seen.
        webkit_web_view_call_async_javascript_function(
            view_, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
            +[](GObject *o, GAsyncResult *r, gpointer p) {
                auto *res = static_cast<Result *>(p);
                GError *error = nullptr;
                JSCValue *v =
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(o), r, &error);
                // A syntax error, an exception or a rejected promise in the script arrives here.
                // The message goes into the same field as a result would; as it isn't JSON, the
                // parse below rejects it and the failure prints it.
                if (error) {
                    res->text = std::string("error: ") + error->message;
                    g_error_free(error);
                } else {
                    // The script returned a JSON string, so this is its plain text. Both the
                    // copied characters and the value are owned here and released separately.
                    char *s = jsc_value_to_string(v);
                    res->text = s;
                    g_free(s);
                    g_object_unref(v);
                }
                res->done = true;
            },
            &result);
        spin([&] { return result.done; });
        EXPECT_TRUE(result.done);
        // With exceptions turned off, bad input gives a discarded value. That covers an error
        // message as well as the empty text left by a time-out.
        auto parsed = nlohmann::json::parse(result.text, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << result.text;
        // After a failed run the caller gets an empty object. Reading a missing member of it
        // yields null, so the test's comparisons fail one by one with the message above already
        // printed.
        return parsed.is_discarded() ? nlohmann::json::object() : parsed;
    }

    // Owned by the fixture from SetUp to TearDown; the view below lives inside it.
    GtkWidget *window_ = nullptr;
    WebKitWebView *view_ = nullptr;
    // Set by the load handler and cleared by nothing but the test that reloads, which must do so
    // before it waits again.
    bool loaded_ = false;
};

// Bytes come first under a name that ends in the document's id ('open7'), and the 'open' request
// with that id then claims them. The prelude's `send` cuts the bytes in two and closes the stream
// with an empty chunk marked `end`, so each document opened this way also tests joining the
// pieces.
TEST_F(Page, StartsWithItsSettingsAndOpensStreamedDocuments) {
    auto out = run(R"js(
      out.start = await ch.onrequest('start', {theme: 'sepia', fontSize: 18, wrap: false});
      out.theme = document.documentElement.dataset.theme;
      out.wrap = cm().contentDOM.classList.contains('cm-lineWrapping');
      await send('open7', '# Title\n\nhello w\u00f6rld\n', 3);
      await ch.onrequest('open', {id: 7, name: 'notes.md', recent: ['/tmp/notes.md']});
      out.tabs = tabs();
      out.text = text();
      out.mode = document.querySelector('.status select').value;
      await sleep(100);
      out.headingShown = !!document.querySelector('.cm-content .tok-heading');
      await send('open8', 'fn main() {}\n', 4);
      await ch.onrequest('open', {id: 8, name: 'main.rs', recent: []});
      await ch.onrequest('activate', 7);
      out.active = text().startsWith('# Title');
      const fails = async (f) => { try { await f(); return 'no error'; } catch (e) { return e.message; } };
      out.unknownActivate = await fails(() => ch.onrequest('activate', 99));
      out.openWithoutBytes = await fails(() => ch.onrequest('open', {id: 9, name: 'x', recent: []}));
      await ch.onbytes('open10', new Uint8Array([65]), {stream: 5, offset: 0, end: false});
      out.skipped = await fails(() => ch.onbytes('open10', new Uint8Array([66]), {stream: 5, offset: 3, end: false}));
      out.unknown = await fails(() => ch.onrequest('nonsense', null));
      out.title = __sent.filter((s) => s[1] === 'title').pop()[2];
    )js");
    // The value the workspace script itself returned, not something the scenario set.
    EXPECT_EQ(out["started"], true);
    // An answer of undefined passes too: JSON.stringify leaves the member out, and a missing
    // member reads as null.
    EXPECT_EQ(out["start"], nullptr);
    EXPECT_EQ(out["theme"], "sepia");
    // The setting is checked by its effect: CodeMirror puts the class `cm-lineWrapping` on its
    // content element while wrapping is on.
    EXPECT_EQ(out["wrap"], false);
    // The untouched first document made way for the file.
    EXPECT_EQ(out["tabs"], nlohmann::json::array({"notes.md"}));
    // The scenario's escape is read by JavaScript, since a raw string leaves it alone, and this
    // one by the C++ compiler; both stand for the same letter, so the comparison covers text
    // beyond ASCII.
    EXPECT_EQ(out["text"], "# Title\n\nhello w\u00f6rld\n");
    EXPECT_EQ(out["mode"], "markdown");
    EXPECT_EQ(out["headingShown"], true);
    EXPECT_EQ(out["active"], true);
    EXPECT_EQ(out["unknownActivate"], "Invalid");
    // Id 9 was announced without any 'open9' bytes before it.
    EXPECT_EQ(out["openWithoutBytes"], "Invalid");
    // Stream 5 had delivered one byte, so the next chunk had to start at offset 1; it claimed
    // offset 3, and such a gap is refused rather than filled.
    EXPECT_EQ(out["skipped"], "Invalid");
    EXPECT_EQ(out["unknown"], "UnknownMethod");
    // The last title sent belongs to the switch back to document 7. The failing calls after it
    // must not have left another name there.
    EXPECT_EQ(out["title"], "notes.md \u2014 Zox Editor");
}

// Started for files, the page makes no blank document for the first to
// replace unless none of them opens, and it takes its settings from the start
// script once.
TEST_F(Page, AStartForFilesMakesNoBlankDocumentUnlessEveryFileFails) {
    const nlohmann::json settings = {{"fontSize", 18}, {"theme", "sepia"}};
    // One way a start for files can go: the scenario plays the application's answers, and the
    // other members say what the page must show at the end.
    struct Case {
        const char *what;
        const char *scenario;
        // A single name in braces makes a one-item array, not a string, so it can be compared with
        // the list that `tabs()` gives.
        nlohmann::json tabs;
        const char *text;
        int opening = 1; // the files the start names
    };
    // The page is told how many files to expect and has to count failures as well as openings.
    // With one file named, its failure leaves nothing to wait for and a blank document appears;
    // with two, the first failure still leaves one to come, so the strip stays empty until
    // notes.md opens.
    const Case cases[] = {
        {"the file opens",
         R"js(
          await send('open7', 'hello\n', 3);
          await ch.onrequest('open', {id: 7, name: 'notes.md', recent: ['/tmp/notes.md']});
          out.text = text();
        )js",
         {"notes.md"},
         "hello\n"},
        {"the file fails",
         R"js(
          await ch.onrequest('error', {key: 'open_error', name: 'gone.md'});
          out.text = text();
        )js",
         {"Untitled"},
         ""},
        {"the first of two fails",
         R"js(
          await ch.onrequest('error', {key: 'open_error', name: 'gone.md'});
          out.tabsBetween = tabs();
          await send('open7', 'hello\n', 3);
          await ch.onrequest('open', {id: 7, name: 'notes.md', recent: ['/tmp/notes.md']});
          out.text = text();
        )js",
         {"notes.md"},
         "hello\n",
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the reload: a flag still true from the earlier load would end the wait at
        // once, and the script would run in the old page. The reload itself gives each case a page
        // without the previous case's workspace.
        loaded_ = false;
        webkit_web_view_reload(view_);
        spin([&] { return loaded_; });
        // The order matters: tabs and theme are read before any request, to show what the
        // configuration alone brought about. A control of the settings panel is then held across a
        // 'start' with equal settings; had the panel been built again, that element would no
        // longer be connected.
        auto out = run(std::string(R"js(
          out.tabsAtStart = tabs();
          out.themeAtStart = document.documentElement.dataset.theme;
          const panelField = document.querySelector('.panel.settings select');
          await ch.onrequest('start', {fontSize: 18, theme: 'sepia'});
          out.panelKept = panelField.isConnected;
          out.themeAfterStart = document.documentElement.dataset.theme;
        )js") + c.scenario +
                           R"js(
          out.tabs = tabs();
          await ch.onrequest('start', {theme: 'forest'});
          out.otherTheme = document.documentElement.dataset.theme;
        )js",
                       false, {{"settings", settings}, {"opening", c.opening}});
        EXPECT_EQ(out["started"], true);
        // An empty array, as opposed to null, shows that the strip was looked at and held no tab.
        EXPECT_EQ(out["tabsAtStart"], nlohmann::json::array());
        EXPECT_EQ(out["themeAtStart"], "sepia");
        EXPECT_EQ(out["themeAfterStart"], "sepia");
        EXPECT_EQ(out["panelKept"], true) << "the same settings are not applied again";
        EXPECT_EQ(out["tabs"], c.tabs);
        EXPECT_EQ(out["text"], c.text);
        // The member exists just for the case with two files; the others never set it, and reading
        // it there would give null.
        if (c.opening > 1) {
            EXPECT_EQ(out["tabsBetween"], nlohmann::json::array()) << "a file may still come";
        }
        EXPECT_EQ(out["otherTheme"], "forest") << "other settings in start still apply";
    }
}

TEST_F(Page, SavesOneAtATimeAndShowsAConflict) {
    auto out = run(R"js(
      await ch.onrequest('start', null);
      await send('open7', 'abc', 1);
      await ch.onrequest('open', {id: 7, name: 'a.txt', recent: []});
      edit(0, 0, 'X');
      __answers.save = {id: 7, recent: ['/tmp/a.txt']};
      __sent.length = 0;
      ch.onrequest('command', 'save');
      ch.onrequest('command', 'save');
      for (let i = 0; i < 50 && __sent.filter((s) => s[1] === 'save').length < 4; i++) await sleep(20);
      out.order = __sent.filter((s) => s[1] === 'save').map((s) => s[0] + ':' + JSON.stringify(s[2]));
      out.tabs = tabs();
      edit(0, 0, 'Y');
      __answers.save = {error: 'Conflict'};
      ch.onrequest('command', 'save');
      await sleep(200);
      out.notices = [...document.querySelectorAll('.notice')].map((n) => n.textContent);
      await sleep(300);
      out.dirtyAfterConflict = tabs()[0].endsWith('\u2022');
      __answers.save = null; // the panel was cancelled
      ch.onrequest('command', 'save_as');
      await sleep(200);
      out.saveAs = __sent.filter((s) => s[0] === 'request' && s[1] === 'save').pop()[2];
    )js");
    // Bytes, then the request that takes them, then the next save.
    EXPECT_EQ(out["order"], nlohmann::json::array(
                                {"bytes:\"Xabc\"", "request:{\"id\":7,\"name\":\"a.txt\",\"copy\":false}",
                                 "bytes:\"Xabc\"", "request:{\"id\":7,\"name\":\"a.txt\",\"copy\":false}"}));
    // The bare name, without the dot that marks unsaved changes: the answered save has cleared it.
    EXPECT_EQ(out["tabs"], nlohmann::json::array({"a.txt"}));
    EXPECT_TRUE(out["notices"].dump().find("Changed on disk") != std::string::npos) << out["notices"];
    // A refused save must not clear the mark, or the user could close a document that was never
    // written.
    EXPECT_EQ(out["dirtyAfterConflict"], true);
    // Saving under another name sends no id and sets `copy`; the request goes out before the
    // panel's null answer is known. The extra parentheses keep the macro from splitting the braces
    // at their commas.
    EXPECT_EQ(out["saveAs"], (nlohmann::json{{"copy", true}, {"id", nullptr}, {"name", "a.txt"}}));
}

TEST_F(Page, QuitAsksOnlyWithUnsavedWorkAndRecoveryFollowsTheEdits) {
    // `ask` starts the quit request without awaiting it, because the answer comes only after a
    // button has been pressed; awaiting it first would hang. Nothing really quits here, so the
    // page goes on after 'Discard' and can be used for the rest of the test.
    auto out = run(R"js(
      await ch.onrequest('start', null);
      out.quitClean = await ch.onrequest('quit', null);
      edit(0, 0, 'draft');
      const ask = async (choice) => {
        const q = ch.onrequest('quit', null);
        await sleep(50);
        const b = [...document.querySelectorAll('.dialog button')].find((x) => x.textContent === choice);
        b.click();
        return q;
      };
      // Recovery follows a second after the last edit; leave it room on a busy machine.
      const kept = () => __sent.filter((s) => s[0] === 'bytes' && s[1] === 'recovery' && s[2]);
      for (let i = 0; i < 40 && !kept().length; i++) await sleep(100);
      const rec = kept().pop();
      out.recovery = rec ? JSON.parse(rec[2]) : null;
      out.cancel = await ask('Cancel');
      out.discard = await ask('Discard');
      await send('recovery', JSON.stringify({documents: [{name: 'lost.md', text: 'saved by recovery'}]}), 9);
      out.tabs = tabs();
      out.text = text();
      // The menus' keys reach the menus: the text neither takes them nor acts on them.
      edit(0, 0, '+');
      out.menuKeysTaken = [['z'], ['s'], ['Z', {shiftKey: true}], ['f'], ['l']]
          .filter(([k, m]) => press(k, {ctrlKey: true, ...m})).map(([k]) => k);
      out.afterMenuKeys = text() + '|' + JSON.stringify(cm().state.selection.main);
      // No menu has Ctrl+Y: the text takes it as redo.
      CM.undo(cm());
      out.redone = press('y', {ctrlKey: true}) && text();
      out.duplicated = press('d', {ctrlKey: true}) && text();
    )js",
                   true);
    EXPECT_EQ(out["quitClean"], true);
    EXPECT_EQ(out["cancel"], false);
    EXPECT_EQ(out["discard"], true);
    // The member is null if no recovery came within 40 rounds of 100 ms; stopping here prints
    // everything gathered instead of comparing parts of nothing.
    ASSERT_TRUE(out["recovery"].is_object()) << out.dump();
    EXPECT_EQ(out["recovery"]["documents"][0]["text"], "draft");
    // The draft keeps its tab, since it had been edited, and the recovered document is added next
    // to it and comes to the front.
    EXPECT_EQ(out["tabs"].size(), 2u);
    EXPECT_EQ(out["text"], "saved by recovery");
    // `press` reports whether the page cancelled the key event. A cancelled key would not travel
    // on to the application's menus, so the list of cancelled keys has to be empty.
    EXPECT_EQ(out["menuKeysTaken"], nlohmann::json::array());
    // The '+' is still there, so Ctrl+Z undid nothing in the text, and the cursor is still at 0,
    // so the other keys didn't move or extend the selection.
    EXPECT_EQ(out["afterMenuKeys"], "+saved by recovery|{\"anchor\":0,\"head\":0}");
    // `press(...) && text()` gives false when the key wasn't taken, so a matching string proves
    // both that it was taken and what it did.
    EXPECT_EQ(out["redone"], "+saved by recovery");
    EXPECT_EQ(out["duplicated"], "+saved by recovery\n+saved by recovery");
}

// Revert to saved reads the file again into the same tab; the recovery keeps
// each document's location; Discard at quit leaves no recovery behind.
TEST_F(Page, RevertReadsTheFileAgainAndQuitLeavesTheRecoveryTrue) {
    auto out = run(R"js(
      await ch.onrequest('start', null);
      // The application's side of "recent": the file read again, announced under a new id.
      const request = ch.request;
      ch.request = async (m, v) => {
        if (m === 'recent') {
          __sent.push(['request', m, v]);
          await send('open8', 'disk text\n', 20);
          await ch.onrequest('open', {id: 8, name: 'a.md', recent: ['/tmp/a.md']});
          return null;
        }
        return request(m, v);
      };
      const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent === text);
      await send('open7', 'one\n', 1);
      await ch.onrequest('open', {id: 7, name: 'a.md', recent: ['/tmp/a.md']});
      edit(0, 0, 'edited ');
      __answers.save = {error: 'Conflict'};
      ch.onrequest('command', 'save');
      for (let i = 0; i < 50 && !button('restore'); i++) await sleep(20);
      __sent.length = 0;
      button('restore').click();
      await sleep(50);
      out.asked = document.querySelector('.dialog .message') && document.querySelector('.dialog .message').textContent;
      document.querySelector('.dialog button').click();
      for (let i = 0; i < 50 && !__sent.some((s) => s[1] === 'recent'); i++) await sleep(20);
      await sleep(50);
      out.revertCalls = __sent.filter((s) => s[0] === 'request' && s[1] !== 'title').map((s) => s[1] + ':' + s[2]);
      out.afterRevert = {tabs: tabs(), text: text()};
      // The recovery of an unsaved document carries its location, and a restored one shows it.
      edit(0, 0, 'x');
      __sent.length = 0;
      for (let i = 0; i < 40 && !__sent.some((s) => s[1] === 'recovery'); i++) await sleep(100);
      const rec = __sent.filter((s) => s[1] === 'recovery').pop();
      out.recovered = rec ? JSON.parse(rec[2]).documents.map((d) => d.location) : null;
      await send('recovery', JSON.stringify({documents: [{name: 'b.md', text: 'kept', location: '/tmp/b.md'}]}), 21);
      out.tip = [...document.querySelectorAll('.tab .name')].map((b) => b.dataset.tip || null);
      // A document over the recovery limit is left out, and says so; the others are still kept.
      await send('open9', 'y'.repeat(300000), 22);
      await ch.onrequest('open', {id: 9, name: 'big.txt', recent: ['/tmp/big.txt', '/tmp/a.md']});
      edit(0, 0, 'z');
      __sent.length = 0;
      for (let i = 0; i < 40 && !__sent.some((s) => s[1] === 'recovery'); i++) await sleep(100);
      const withBig = __sent.filter((s) => s[1] === 'recovery').pop();
      out.withBig = withBig ? JSON.parse(withBig[2]).documents.map((d) => d.name) : null;
      out.bigNotice = [...document.querySelectorAll('.notice span')].some((n) => n.textContent === 'restore_error big.txt');
      // Discard at quit: the recovery sent last, before the answer, holds nothing.
      __sent.length = 0;
      const quit = ch.onrequest('quit', null);
      await sleep(50);
      button('Discard').click();
      out.quit = await quit;
      out.lastRecovery = __sent.filter((s) => s[1] === 'recovery').map((s) => s[2]);
    )js");
    EXPECT_EQ(out["asked"], "confirm_revert");
    // The old id is given up before the file is asked for again. The 0 matches the place of
    // /tmp/a.md in the one-item recent list sent with the document.
    EXPECT_EQ(out["revertCalls"], nlohmann::json::array({"forget:7", "recent:0"}));
    // One tab, although the file came back under a new id: the text was replaced in place, not
    // opened beside the edited one.
    EXPECT_EQ(out["afterRevert"]["tabs"], nlohmann::json::array({"a.md"}));
    EXPECT_EQ(out["afterRevert"]["text"], "disk text\n");
    EXPECT_EQ(out["recovered"], nlohmann::json::array({"/tmp/a.md"}));
    // The first location came with the 'open' request, the second from inside the recovery itself,
    // so a restored document knows its file without being opened from it.
    EXPECT_EQ(out["tip"], nlohmann::json::array({"/tmp/a.md", "/tmp/b.md"}));
    // big.txt holds 300001 characters after the edit and is left out; the two smaller unsaved
    // documents must not be lost with it.
    EXPECT_EQ(out["withBig"], nlohmann::json::array({"a.md", "b.md"}));
    EXPECT_EQ(out["bigNotice"], true);
    EXPECT_EQ(out["quit"], true);
    // One message with empty text, not an empty list: the page has to send an empty recovery
    // actively, or the one kept earlier would bring the discarded text back at the next start.
    EXPECT_EQ(out["lastRecovery"], nlohmann::json::array({""}));
}

// A save writes back the bytes the file had where the user changed nothing:
// its byte-order mark and each line's own ending.
TEST_F(Page, SavesTheByteOrderMarkAndEachLinesEnding) {
    // CodeMirror keeps its text as lines and forgets which ending each one had, so the endings
    // must be followed separately through each edit. `saved` opens a document, edits it, clears
    // the record and returns the first bytes sent after the save command, along with the status
    // line.
    auto out = run(R"js(
      await ch.onrequest('start', null);
      __answers.save = {id: 1, recent: []};
      const saved = async (id, name, bytes, edit) => {
        await send('open' + id, bytes, id);
        await ch.onrequest('open', {id, name, recent: []});
        edit();
        __sent.length = 0;
        await ch.onrequest('command', 'save');
        for (let i = 0; i < 50 && !__sent.some((s) => s[0] === 'bytes'); i++) await sleep(20);
        const b = __sent.find((s) => s[0] === 'bytes');
        return {bytes: b ? b[2] : null, status: [...document.querySelectorAll('.status span, .status option:checked')].map((e) => e.textContent)};
      };
      const bom = new Uint8Array([0xef, 0xbb, 0xbf, 0x61, 0x62, 0x63, 0x0a]);
      out.bom = await saved(1, 'bom.txt', bom, () => edit(at(0, 3), at(0, 3), 'd'));
      out.mixed = await saved(2, 'mixed.txt', 'one\r\ntwo\nthree\rfour\n', () => edit(at(1, 3), at(1, 3), '!'));
      // A new line takes the document's first ending; the line it was split from keeps its own.
      out.split = await saved(3, 'split.txt', 'a\nb\r\nc', () => edit(at(1, 1), at(1, 1), '\n'));
      // Joining two lines keeps the ending of the second.
      out.joined = await saved(4, 'joined.txt', 'a\r\nb\nc', () => edit(at(0, 1), at(1, 0), ''));
      out.crlf = await saved(5, 'crlf.txt', 'x\r\ny\r\n', () => edit(at(1, 0), at(1, 0), '\n'));
      // Two cursors joining two pairs of lines at once: each join keeps its own second line's ending.
      out.cursors = await saved(6, 'cursors.txt', 'a\nb\r\nc\rd\n', () => {
        select([at(0, 1), at(1, 0)], [at(2, 1), at(3, 0)]);
        cm().dispatch(cm().state.replaceSelection(''));
      });
      // Whole lines replaced: the new lines take the first ending, the line after keeps its own.
      out.whole = await saved(7, 'whole.txt', 'a\r\nb\nc\rd', () => edit(at(1, 0), at(3, 0), 'X\nY\n'));
      // Undone back to what was read, the text saves as the very bytes it came from.
      out.undone = await saved(8, 'undone.txt', 'a\rb\r\nc\n', () => {
        edit(at(0, 0), at(2, 0), 'q\nr\ns');
        CM.undo(cm());
      });
      out.statusText = [...document.querySelectorAll('.status')].map((e) => e.textContent).join();
    )js");
    // The mark is visible here because the prelude decodes with `ignoreBOM: true`; the decoder
    // would otherwise drop it. The literal is in two parts because a hex escape takes all the hex
    // digits that follow, and 'abcd' are hex digits.
    EXPECT_EQ(out["bom"]["bytes"], "\xEF\xBB\xBF"
                                   "abcd\n");
    EXPECT_NE(out["bom"]["status"].dump().find("UTF-8 BOM"), std::string::npos) << out["bom"]["status"];
    // Four lines with the endings CRLF, LF, CR and LF: an edit within the second touches none of
    // them.
    EXPECT_EQ(out["mixed"]["bytes"], "one\r\ntwo!\nthree\rfour\n");
    // From 'a\nb\r\nc', the break typed after 'b' is LF, the document's first ending, and the CRLF
    // that used to follow 'b' now ends the empty line after it.
    EXPECT_EQ(out["split"]["bytes"], "a\nb\n\r\nc");
    // The CRLF went with the removed break; the LF belonged to 'b' and ends the joined line.
    EXPECT_EQ(out["joined"]["bytes"], "ab\nc");
    EXPECT_EQ(out["crlf"]["bytes"], "x\r\n\r\ny\r\n");
    // Of LF, CRLF, CR and LF, the first and third are deleted in one transaction. The second
    // change has to be placed with the first one's shift in mind, or 'ab' and 'cd' would get the
    // wrong endings.
    EXPECT_EQ(out["cursors"]["bytes"], "ab\r\ncd\n");
    // 'b' and 'c' go together with their LF and CR; X and Y get the CRLF from the first line, and
    // 'd' still ends without a break.
    EXPECT_EQ(out["whole"]["bytes"], "a\r\nX\r\nY\r\nd");
    // Undo has to bring back the CR and CRLF as well as the letters, though the replacement text
    // had neither.
    EXPECT_EQ(out["undone"]["bytes"], "a\rb\r\nc\n");
    // No missing item prints as "null".
    EXPECT_EQ(out["statusText"].get<std::string>().find("null"), std::string::npos) << out["statusText"];
}

// The status line's counts and the outline come from the lines that changed,
// and still agree with the whole text in a document past the size where they
// were once given up.
TEST_F(Page, CountsAndOutlineFollowEditsInALargeMarkdownDocument) {
    // The expected counts are worked out in the page from the whole text, while the shown ones are
    // read from the status line, so the two agree only if the changes were followed correctly. The
    // lines mix no-break spaces, tabs and ideographic spaces, which all separate words for the
    // `\S+` pattern. Each `settled` leaves 400 ms for the delayed update.
    auto out = run(R"js(
      await ch.onrequest('start', null);
      const lines = [];
      for (let i = 0; i < 30000; i++)
        lines.push(i % 50 === 0 ? '## Part ' + i : i === 25001 ? '```' : i === 25002 ? '# fenced, not a heading' :
                   i === 25003 ? '```' : 'words\u00a0of line ' + i + '\tand\u3000more');
      await send('open1', lines.join('\n'), 1);
      await ch.onrequest('open', {id: 1, name: 'big.md', recent: []});
      const settled = () => sleep(400);
      const counts = () => {
        const text = cm().state.doc.toString();
        // The counts with their digits ungrouped, whatever the engine's locale groups them with.
        const spans = [...document.querySelectorAll('.status span')]
          .map((e) => e.textContent.replace(/(\d)[,.\u00a0\u202f'](?=\d{3}(?!\d))/g, '$1'));
        return {shown: spans.filter((t) => / (words|characters|selection)$/.test(t)),
                truth: [(text.match(/\S+/g) || []).length + ' words', text.length + ' characters'],
                outline: [...document.querySelectorAll('.outline button')].map((b) => b.textContent)};
      };
      // Typed before the text has been read through: taken in once the reading ends.
      edit(at(2, 0), at(2, 0), 'early words ');
      edit(at(29990, 0), at(29990, 0), '# early heading\n');
      await settled();
      out.opened = counts();
      edit(at(29999), at(29999), '\n# Added at the end');
      edit(at(1, 0), at(1, 6), '');
      select([at(3, 0)], [at(4, 0)]);
      cm().dispatch(cm().state.replaceSelection('two '));
      // A word split by a space, and two joined by taking one out.
      edit(at(5, 2), at(5, 2), ' ');
      edit(at(6, 5), at(6, 6), '');
      // Typed keys merge into one undo step: the counts still follow each.
      await settled();
      select([at(7, 0)]);
      for (const key of 'typed words ') type(key);
      await settled();
      for (const key of 'and more ') type(key);
      await settled();
      out.edited = counts();
      // Taking back every edit gives back the counts it opened with.
      while (CM.undoDepth(cm().state)) CM.undo(cm());
      await settled();
      out.undone = counts();
      select([at(0, 3), at(2, 2)]);
      await settled();
      out.selected = counts().shown.find((t) => t.endsWith('selection'));
      out.selectedTruth = cm().state.sliceDoc(at(0, 3), at(2, 2)).length + ' selection';
      while (CM.redoDepth(cm().state)) CM.redo(cm());
      await settled();
      out.lastHeading = text().split('\n').lastIndexOf('# Added at the end');
      document.querySelector('.outline li:last-child button').click();
      out.jumpedTo = cm().state.doc.lineAt(cm().state.selection.main.head).number - 1;
    )js");
    for (const char *when : {"opened", "edited", "undone"}) {
        SCOPED_TRACE(when);
        const auto &c = out[when];
        // With nothing selected there are two counts, words and then characters. Indexing a
        // constant array past its end is undefined, so the size must hold before the lines below.
        ASSERT_EQ(c["shown"].size(), 2u) << c.dump();
        EXPECT_EQ(c["shown"][0], c["truth"][0]);
        EXPECT_EQ(c["shown"][1], c["truth"][1]);
    }
    EXPECT_EQ(out["opened"]["outline"].size(), 601u);
    EXPECT_EQ(out["edited"]["outline"].size(), 602u);
    EXPECT_EQ(out["edited"]["outline"].back(), "Added at the end");
    // Undo runs until no step is left, so the early heading goes too and the original 600 remain.
    EXPECT_EQ(out["undone"]["outline"].size(), 600u);
    EXPECT_EQ(out["selected"], out["selectedTruth"]);
    // The outline's button must lead to where the heading is now, after edits above it, not to
    // where it was first found.
    EXPECT_EQ(out["jumpedTo"], out["lastHeading"]);
    EXPECT_GT(out["lastHeading"].get<int>(), 29999);
}

} // namespace

namespace {

// Saving a document or coming back to its tab draws neither the tabs nor the
// sidebar's outline again: their elements are the same throughout, and each
// step shows the marks and the outline of the document in front. (Built anew
// at each such step, they grew the page process by megabytes per save that
// never came back.)
TEST_F(Page, TabsAndOutlineStayDrawnThroughSavesAndTabSwitches) {
    auto out = run(R"js(
      await ch.onrequest('start', null);
      const lines = [];
      for (let i = 0; i < 400; i++) lines.push(i % 20 === 0 ? '## Part ' + i : 'words of line ' + i);
      await send('open1', lines.join('\n') + '\n', 1);
      await ch.onrequest('open', {id: 1, name: 'big.md', recent: []});
      await send('open2', '# Other\n\ntext\n', 2);
      await ch.onrequest('open', {id: 2, name: 'other.md', recent: []});
      __answers.save = {id: 1, recent: ['/tmp/big.md']};
      const rows = () => [...document.querySelectorAll('.outline li')];
      const titles = () => rows().map((r) => r.textContent);
      const steps = {
        edit: async () => { edit(at(1, 0), at(1, 0), 'z'); await sleep(300); },
        save: async () => { await ch.onrequest('command', 'save'); await sleep(300); },
        away: async () => { await ch.onrequest('activate', 2); await sleep(100); },
        back: async () => { await ch.onrequest('activate', 1); await sleep(100); },
      };
      await ch.onrequest('activate', 1);
      await sleep(300);
      const first = rows();
      const strip = () => [...document.querySelectorAll('.tab')];
      const firstTabs = strip();
      out.steps = [];
      for (const name of ['edit', 'save', 'away', 'back', 'edit', 'save', 'away', 'back']) {
        await steps[name]();
        const now = rows();
        out.steps.push({name, titles: titles(), tab: tabs().join('|'),
                        current: document.querySelector('.tab.current .name').textContent,
                        sameTabs: strip().length === 2 && strip().every((t, i) => t === firstTabs[i]),
                        same: name !== 'away' && now.length === first.length && now.every((r, i) => r === first[i])});
      }
    )js");
    const nlohmann::json big = [] {
        auto titles = nlohmann::json::array();
        for (int i = 0; i < 400; i += 20)
            titles.push_back("Part " + std::to_string(i));
        return titles;
    }();
    struct Expected {
        const char *name, *tab, *current;
        bool big_in_front;
    };
    // One round of steps. The dot appears with the edit and goes with the save, while switching
    // tabs changes just the current one.
    const Expected expected[] = {
        {"edit", "big.md \u2022|other.md", "big.md \u2022", true},
        {"save", "big.md|other.md", "big.md", true},
        {"away", "big.md|other.md", "other.md", false},
        {"back", "big.md|other.md", "big.md", true},
    };
    // The loop below reads eight entries, so a shorter list has to stop the test here.
    ASSERT_EQ(out["steps"].size(), 8u) << out.dump();
    for (std::size_t i = 0; i < 8; ++i) {
        const auto &step = out["steps"][i];
        // The table repeats after four: step 5 is checked against entry 1, 'save'.
        const Expected &e = expected[i % 4];
        SCOPED_TRACE(std::to_string(i) + " " + e.name);
        EXPECT_EQ(step["name"], e.name);
        EXPECT_EQ(step["tab"], e.tab);
        EXPECT_EQ(step["current"], e.current);
        EXPECT_EQ(step["sameTabs"], true) << "the tabs were built again";
        EXPECT_EQ(step["titles"], e.big_in_front ? big : nlohmann::json::array({"Other"}));
        // The scenario sets `same` to false for 'away', where the other document's outline is
        // shown, so it means something only with the big document in front. At 'back' it proves
        // that the very rows from before the switch have returned.
        if (e.big_in_front) {
            EXPECT_EQ(step["same"], true) << "the big document's outline rows were drawn again";
        }
    }
}

} // namespace
