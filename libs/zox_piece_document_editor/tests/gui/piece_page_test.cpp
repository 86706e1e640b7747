// document_editor on the packaged editor page in a real web view, under Xvfb:
// script-driven typing, pastes with CR LF, undo, several cursors, emoji,
// changes of several ranges and the native commands; after each step the
// native snapshot must equal the page's text. Then the page alone: each
// language, the options and the highlights.
#include "zox_piece_document_editor/editor/document_editor.h"
#include "zox_piece_document_editor/site/editor_site.h"
#include "zox_piece_webview/native/testing/spin.h"

#include "zox_piece_webview/native/renderer.h"

#include "platform/appkit/flipped.h"
#include "zox_core/appearance/appearance.h"
#include "zox_core/build/piece.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/piece_ops/piece_ops.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_reactive/batch.h"
#include "zox_reactive/scope.h"
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/emit.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace zox_piece_document_editor {
namespace {

namespace zw = zox_piece_webview;
using nlohmann::json;

// GTK's loop and the core's posters, whose clock follows the real one.
bool spin_until(const std::function<bool()> &done, int ms = 20000) {
    return zox_piece_webview::testing::spin_gtk_until(done, ms);
}

const char *const kEditor =
    "ZoxCodeMirror.EditorView.findFromDOM(document.querySelector('.zox-editor .cm-editor'))";
// The view as `v` with helpers: put() types or pastes over the selection,
// at() is a position by line (from 0) and column, key() a key press.
const std::string kScript =
    std::string("const v=") + kEditor +
    ",C=ZoxCodeMirror;"
    "const put=(t,e)=>v.dispatch(v.state.replaceSelection(t),{userEvent:e||'input.type'});"
    "const at=(l,ch)=>v.state.doc.line(l+1).from+ch;"
    "const cursors=(...p)=>v.dispatch({selection:"
    "C.EditorSelection.create(p.map(x=>C.EditorSelection.cursor(x)))});"
    "const key=(k,o)=>v.contentDOM.dispatchEvent(new KeyboardEvent('keydown',"
    "Object.assign({key:k,bubbles:true,cancelable:true},o)));";

class Page : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("ZOX_ASSET_ROOT", (std::filesystem::path(ZOX_BUILD_RESOURCES) / "assets").c_str(), 1);
        zw::native::install(appkit_);
        zox_core::testing::test_platform();
        appkit_.set_event_sink([](zox_spec::NodeId node, zox_spec::Event e) {
            zox_core::enqueue_native_event(node, std::move(e));
        });
        auto *root = platform::appkit::flipped_new();
        window_ = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window_), 800, 600);
        gtk_window_set_child(GTK_WINDOW(window_), reinterpret_cast<GtkWidget *>(root));
        gtk_window_present(GTK_WINDOW(window_));
        zox_core::install_tree(
            std::make_unique<zox_core::Tree>(appkit_, zox_toolkit_appkit::view_of(root), 800, 600));
        scope_ = zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    }
    void TearDown() override {
        scope_.dispose();
        zox_core::uninstall_tree();
        gtk_window_destroy(GTK_WINDOW(window_));
        ::unsetenv("ZOX_ASSET_ROOT");
    }
    void build(zw::WebView view) {
        const auto root = zox_core::with_tree([](zox_core::TreeOps &t) { return t.root_node(); });
        node_ = scope_.enter([&] { return zox_core::build_piece(std::move(view), zox_core::BuildCx(root)); });
        zox_core::with_tree([](zox_core::TreeOps &t) {
            t.mark_layout_dirty();
            t.layout_if_needed();
        });
    }
    // The script's value as JSON, or none when it failed.
    std::optional<json> page(const std::string &script) {
        auto out = std::make_shared<std::optional<std::expected<std::string, std::string>>>();
        zox_core::piece_ops::piece_operation(
            node_, "zox.webview.eval", script,
            [out](std::expected<std::string, std::string> r) { *out = std::move(r); });
        if (!spin_until([&] { return out->has_value(); }) || !**out)
            return std::nullopt;
        return json::parse(***out, nullptr, false);
    }
    std::string page_text() {
        auto v = page(std::string(kEditor) + ".state.doc.toString()");
        return v && v->is_string() ? v->get<std::string>() : "<no text>";
    }

    zox_toolkit_appkit::AppKit appkit_;
    GtkWidget *window_ = nullptr;
    zox_reactive::Scope scope_;
    zox_core::RNode node_;
};

TEST_F(Page, ThePageScriptWaitsForBeginAndLeavesTheWorkspaceAlone) {
    build(editor_site());
    ASSERT_TRUE(spin_until([&] {
        auto v = page("typeof window.zoxEditor.request");
        return v && *v == "function";
    }));
    EXPECT_EQ(page("document.querySelectorAll('.zox-editor, #zox-editor-style').length"), json(0));
    EXPECT_EQ(page("document.getElementById('workspace').childElementCount"), json(0));
    // Not writable, so a second load of the script keeps the first.
    EXPECT_EQ(page("(window.zoxEditor = 1, typeof window.zoxEditor)"), json("object"));
    // Only "begin" may come first.
    EXPECT_EQ(page("(()=>{try{window.zoxEditor.request({op:'read',ack:0,commands:[]});return 'taken'}"
                   "catch(e){return e.message}})()"),
              json("no begin before read"));
}

TEST_F(Page, TheNativeDocumentFollowsEveryEditOnThePage) {
    auto document = std::make_shared<Document>("first line\r\nsecond\rthird \xF0\x9F\x98\x80\n");
    std::vector<std::string> chosen;
    EditorController controller = scope_.enter([] { return EditorController(); });
    EditorOptions options;
    options.language = Language::Known::JavaScript;
    options.highlights = {"second"};
    options.custom = {{"Count", [&](const std::shared_ptr<Document> &d) { chosen.push_back(d->text()); }}};
    build(scope_.enter([&] { return document_editor(document, controller, options); }));

    bool out_of_step = false;
    const auto in_step = [&](const char *what) {
        SCOPED_TRACE(what);
        std::string text;
        const bool same = spin_until([&] {
            out_of_step = out_of_step || std::holds_alternative<status::OutOfStep>(controller.status());
            text = page_text();
            return std::holds_alternative<status::Ready>(controller.status()) &&
                   controller.snapshot().rope.text() == text;
        });
        EXPECT_TRUE(same) << "page: " << text << "\nnative: " << controller.snapshot().rope.text();
        EXPECT_FALSE(out_of_step);
    };
    const auto run = [&](const std::string &body) {
        ASSERT_TRUE(page("(()=>{" + kScript + body + ";return true})()"));
    };

    ASSERT_TRUE(spin_until([&] { return std::holds_alternative<status::Ready>(controller.status()); }));
    EXPECT_EQ(page_text(), "first line\nsecond\nthird \xF0\x9F\x98\x80\n");
    in_step("mounted");
    EXPECT_EQ(page("document.querySelectorAll('.cm-zox-highlight').length"), json(1));

    run("v.dispatch({selection:{anchor:at(0,5)}});for(const c of [...' typed \\u2713 \\u{1F600}'])put(c)");
    in_step("typing, one character at a time");
    // The column counts characters: the emoji is one, though two UTF-16 units.
    ASSERT_TRUE(spin_until([&] {
        const Status now = controller.status();
        const auto *ready = std::get_if<status::Ready>(&now);
        return ready && ready->position.line == 1 && ready->position.column == 16;
    }));
    EXPECT_EQ(document->text().substr(0, 25), "first typed \xE2\x9C\x93 \xF0\x9F\x98\x80 line");

    run("put('pasted\\r\\nlines\\rhere\\r\\n','input.paste')");
    in_step("a paste with CR LF and a lone CR");
    EXPECT_EQ(document->text().find('\r'), std::string::npos);

    run("C.undo(v);C.undo(v);C.undo(v);C.redo(v)");
    in_step("undo and redo");

    run("cursors(at(0,0),at(1,0),at(2,0));put('> ');put('ab');key('Backspace')");
    in_step("three cursors typing and deleting");

    run("put('\\u{1F44D}\\u{1F3FD}')");
    in_step("emoji at three cursors");

    // Whole emoji go as they came: deleting one takes both halves.
    run("v.dispatch({selection:{anchor:v.state.doc.length}});put('\\u{1F680}');key('Backspace')");
    in_step("an emoji typed and deleted");

    controller.execute(Command::SingleCursor);
    controller.go_to_line(2);
    controller.execute(Command::Duplicate);
    controller.execute(Command::Comment);
    // They go out with the next read; its report shows where they left the cursor.
    ASSERT_TRUE(spin_until([&] {
        const Status now = controller.status();
        const auto *ready = std::get_if<status::Ready>(&now);
        return ready && ready->position.line == 3 && ready->position.cursors == 1 && ready->position.can_undo;
    }));
    in_step("the native side's commands");
    EXPECT_EQ(document->text().substr(0, 2), "> ") << "line 1 stays as it was";
    // The copy goes above the cursor's line, which then holds the comment.
    const auto third = [&] {
        const std::string t = document->text();
        const auto a = t.find('\n'), b = t.find('\n', a + 1);
        return t.substr(b + 1, t.find('\n', b + 1) - b - 1);
    };
    EXPECT_TRUE(third().starts_with("// ")) << third();
    controller.execute(Command::Undo);
    controller.execute(Command::Undo);
    in_step("the native side's undo");

    // A large replacement goes as one transaction.
    run("C.selectAll(v);let big='';for(let i=0;i<4000;i++)big+='row '+i+' \\u00e9\\u{1F600}\\r\\n';"
        "put(big,'input.paste')");
    in_step("a large paste over everything");
    EXPECT_GT(document->rope().bytes(), 60'000u);

    // Shift+F10 opens the action menu: the seven commands with the catalog's
    // labels, then the caller's own entry.
    EXPECT_EQ(
        page("(()=>{" + kScript +
             "key('F10',{keyCode:121,shiftKey:true});const m=document.querySelector('.zox-editor-menu');"
             "return [m.hidden,[...m.querySelectorAll('button')].map(b=>b.textContent),"
             "m.contains(document.activeElement)]})()"),
        json({false,
              {"Undo", "Redo", "Add cursor below", "Keep primary cursor", "Duplicate line",
               "Toggle line comment", "Select all", "Count"},
              true}));
    // The caller's menu entry, chosen on the page, reports its index.
    ASSERT_TRUE(page("(()=>{const b=[...document.querySelectorAll('.zox-editor-menu button')];"
                     "b[b.length-1].click();return b.length})()") == json(8));
    ASSERT_TRUE(spin_until([&] { return !chosen.empty(); }));
    EXPECT_EQ(page("document.querySelector('.zox-editor-menu').hidden"), json(true));
    EXPECT_EQ(chosen, (std::vector<std::string>{document->text()}));

    zox_core::appearance::dark_mode_signal().set(true);
    zox_reactive::flush_sync();
    EXPECT_TRUE(spin_until([&] {
        return page("document.querySelector('.zox-editor').classList.contains('zox-dark')") == json(true);
    }));

    // Half an emoji cannot be read back: the report is refused whole and the
    // document stays as it was.
    const std::string kept = document->text();
    run("v.dispatch({changes:{from:0,insert:'\\ud83d'}})");
    ASSERT_TRUE(spin_until([&] { return std::holds_alternative<status::OutOfStep>(controller.status()); }));
    EXPECT_EQ(document->text(), kept);
}

// A document of several batches arrives whole, and edits far into it, where
// the UTF-16 offsets and the byte offsets part ways, stay in step.
TEST_F(Page, ALargeDocumentMountsWholeAndStaysInStep) {
    std::string text;
    for (int i = 0; text.size() < 700'000; ++i)
        text += "line " + std::to_string(i) + " caf\xC3\xA9 \xF0\x9F\x8C\x8A\r\n";
    auto document = std::make_shared<Document>(text);
    EditorController controller = scope_.enter([] { return EditorController(); });
    build(scope_.enter([&] { return document_editor(document, controller, {}); }));
    ASSERT_TRUE(spin_until([&] { return std::holds_alternative<status::Ready>(controller.status()); }));
    const std::string mounted = document->text();
    EXPECT_EQ(mounted.find('\r'), std::string::npos);
    EXPECT_TRUE(page_text() == mounted) << "the page's text differs from the mounted document";

    // The last full line but one, and the line before it, from 0.
    ASSERT_TRUE(
        page("(()=>{" + kScript +
             "const last=v.state.doc.lines-2;v.dispatch({changes:{from:at(last,5),insert:'\\u{1F600}!'}});"
             "v.dispatch({changes:{from:at(last-1,0),to:at(last,0)}});return true})()"));
    ASSERT_TRUE(spin_until([&] { return controller.snapshot().revision == 2; }));
    EXPECT_TRUE(page_text() == document->text());
    EXPECT_NE(document->text().find("\xF0\x9F\x98\x80!"), std::string::npos);
    EXPECT_LT(document->rope().bytes(), mounted.size());
}

// One change of several ranges (cursors typing, lines duplicated) reaches the
// native side as one transaction per range, each at the offsets the earlier
// ones left; replayed in order they give the page's text.
TEST_F(Page, AChangeOfSeveralRangesIsReplayedRangeByRange) {
    auto document = std::make_shared<Document>("ab\nx\xF0\x9F\x98\x80y\ngamma\n");
    EditorController controller = scope_.enter([] { return EditorController(); });
    EditorOptions options;
    options.language = Language::Known::JavaScript;
    build(scope_.enter([&] { return document_editor(document, controller, options); }));
    const auto ready = [&] { return std::holds_alternative<status::Ready>(controller.status()); };
    ASSERT_TRUE(spin_until(ready));
    const auto run = [&](const std::string &body) {
        ASSERT_TRUE(page("(()=>{" + kScript + body + ";return true})()"));
    };
    // The native side reaches `revision` with the page's text and stays in step.
    const auto settled = [&](std::uint64_t revision, const std::string &text) {
        std::string page;
        const bool same = spin_until([&] {
            page = page_text();
            return ready() && controller.snapshot().revision == revision &&
                   controller.snapshot().rope.text() == page;
        });
        EXPECT_TRUE(same) << "page: " << page << "\nnative: " << controller.snapshot().rope.text()
                          << "\nrevision " << controller.snapshot().revision << ", wanted " << revision;
        EXPECT_EQ(page, text);
    };

    // A cursor added below at the same column would fall between the emoji's
    // halves; it goes before the emoji, so both cursors type whole characters.
    run("v.dispatch({selection:{anchor:at(0,2)}})");
    controller.execute(Command::AddCursor);
    ASSERT_TRUE(spin_until([&] {
        const Status now = controller.status();
        const auto *r = std::get_if<status::Ready>(&now);
        return r && r->position.cursors == 2 && r->position.line == 2 && r->position.column == 2;
    }));
    run("put('Z')");
    settled(controller.snapshot().revision + 2, "abZ\nxZ\xF0\x9F\x98\x80y\ngamma\n");

    struct Step {
        const char *what;
        const char *script;
        std::optional<Command> command;
        std::uint64_t ranges;
        const char *text;
        // Each cursor's line after the step.
        json lines;
    };
    const Step steps[] = {
        {"an insertion, a deletion and a replacement, listed out of order",
         "v.dispatch({changes:[{from:at(2,0),to:at(2,5),insert:'GAMMA\\u{1F600}'},{from:0,insert:'>> '},"
         "{from:at(1,2),to:at(1,4)}]})",
         std::nullopt,
         3,
         ">> abZ\nxZy\nGAMMA\xF0\x9F\x98\x80\n",
         {1, 2}},
        {"cursors typing on three lines",
         "cursors(at(0,0),at(1,1),at(2,5));put('\\u2713\\u2713')",
         std::nullopt,
         3,
         "\xE2\x9C\x93\xE2\x9C\x93>> "
         "abZ\nx\xE2\x9C\x93\xE2\x9C\x93Zy\nGAMMA\xE2\x9C\x93\xE2\x9C\x93\xF0\x9F\x98\x80\n",
         {1, 2, 3}},
        {"cursors deleting backwards on three lines",
         "key('Backspace')",
         std::nullopt,
         3,
         "\xE2\x9C\x93>> abZ\nx\xE2\x9C\x93Zy\nGAMMA\xE2\x9C\x93\xF0\x9F\x98\x80\n",
         {1, 2, 3}},
        // The copies go above; the cursors stay on the lines they were on.
        {"two lines duplicated",
         "cursors(at(0,0),at(2,0))",
         Command::Duplicate,
         2,
         "\xE2\x9C\x93>> abZ\n\xE2\x9C\x93>> abZ\nx\xE2\x9C\x93Zy\nGAMMA\xE2\x9C\x93\xF0\x9F\x98\x80\n"
         "GAMMA\xE2\x9C\x93\xF0\x9F\x98\x80\n",
         {2, 5}},
        {"two lines commented",
         "cursors(at(1,0),at(4,0))",
         Command::Comment,
         2,
         "\xE2\x9C\x93>> abZ\n// \xE2\x9C\x93>> abZ\nx\xE2\x9C\x93Zy\nGAMMA\xE2\x9C\x93\xF0\x9F\x98\x80\n"
         "// GAMMA\xE2\x9C\x93\xF0\x9F\x98\x80\n",
         {2, 5}},
        {"the comments undone",
         "",
         Command::Undo,
         2,
         "\xE2\x9C\x93>> abZ\n\xE2\x9C\x93>> abZ\nx\xE2\x9C\x93Zy\nGAMMA\xE2\x9C\x93\xF0\x9F\x98\x80\n"
         "GAMMA\xE2\x9C\x93\xF0\x9F\x98\x80\n",
         {2, 5}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const std::uint64_t before = controller.snapshot().revision;
        if (*step.script)
            run(step.script);
        if (step.command)
            controller.execute(*step.command);
        settled(before + step.ranges, step.text);
        EXPECT_EQ(page("(()=>{" + kScript +
                       "return v.state.selection.ranges.map(r=>v.state.doc.lineAt(r.head).number)})()"),
                  step.lines);
    }
}

// The page alone, driven through its requests: each language by name, with
// its comment syntax (none for plain text and JSON, which change nothing).
TEST_F(Page, EachLanguageByNameWithItsComments) {
    build(editor_site());
    ASSERT_TRUE(spin_until([&] { return page("typeof window.zoxEditor") == json("object"); }));
    struct Case {
        const char *language;
        const char *text;
        json comment;
    };
    const Case cases[] = {
        {"plain", "x = 1\n", json::array()},
        {"rust", "let x = 1;\n", {"// "}},
        {"javascript", "let x = 1;\n", {"// "}},
        {"json", "{\"x\": 1}\n", json::array()},
        {"markdown", "# Title\n", {"<!-- ", " -->"}},
        {"html", "<p>x</p>\n", {"<!-- ", " -->"}},
        {"css", "p { color: red; }\n", {"/* ", " */"}},
        {"python", "def f(): pass\n", {"# "}},
        {"yaml", "x: 'y'\n", {"# "}},
        {"sql", "SELECT 1;\n", {"-- "}},
        {"xml", "<a>x</a>\n", {"<!-- ", " -->"}},
        {"java", "class A {}\n", {"// "}},
        {"go", "func f() {}\n", {"// "}},
        {"cpp", "int x = 1;\n", {"// "}},
        {"typescript", "let x: number = 1;\n", {"// "}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        const json begin{{"op", "begin"},
                         {"revision", 5},
                         {"language", c.language},
                         {"custom", json::array()},
                         {"wrap", false},
                         {"spellcheck", false},
                         {"menuItems", json::array()},
                         {"highlights", json::array()},
                         {"dark", false},
                         {"labels", json::object()}};
        const json append{{"op", "append"}, {"text", c.text}};
        page("(()=>{const E=window.zoxEditor;E.request(" + begin.dump() + ");E.request(" + append.dump() +
             ");E.request({op:'mount',ack:5});return null})()");
        // The languages are read in on first need: the text takes its colours
        // (and its comments) a moment after it shows.
        const std::string coloured =
            "document.querySelectorAll('.zox-editor .cm-content [class*=\"tok-\"]').length>0";
        const bool plain = std::string_view(c.language) == "plain";
        if (!plain) {
            EXPECT_TRUE(spin_until([&] { return page(coloured) == json(true); }));
        }
        const auto out =
            page("(()=>{const r=window.zoxEditor.request({op:'read',ack:5,commands:['comment']});"
                 "return [" +
                 coloured + ",r.revision,r.transactions.map(t=>t.edits[0].text)]})()");
        EXPECT_EQ(out, json::array({!plain, 5 + c.comment.size(), c.comment}));
    }
}

// What the options give the editable element, and the keys and clicks the
// editor takes or leaves to the page.
TEST_F(Page, TheOptionsReachTheEditableElement) {
    build(editor_site());
    ASSERT_TRUE(spin_until([&] { return page("typeof window.zoxEditor") == json("object"); }));
    const auto mount = [&](bool flags) {
        const json begin{{"op", "begin"},
                         {"revision", 0},
                         {"language", "plain"},
                         {"custom", json::array()},
                         {"wrap", flags},
                         {"spellcheck", flags},
                         {"menuItems", json::array()},
                         {"highlights", json::array()},
                         {"dark", false},
                         {"labels", {{"editor", "Notes"}, {"help", "Press Shift+F10 for actions"}}}};
        return page("(()=>{const E=window.zoxEditor;E.request(" + begin.dump() +
                    ");E.request({op:'append',text:'one two\\nthree\\n'});E.request({op:'mount',ack:0});"
                    "const c=document.querySelector('.zox-editor .cm-content');"
                    "return [c.getAttribute('aria-label'),c.getAttribute('aria-describedby'),"
                    "document.getElementById(c.getAttribute('aria-describedby')).textContent,"
                    "c.getAttribute('spellcheck'),c.classList.contains('cm-lineWrapping')]})()");
    };
    EXPECT_EQ(mount(true),
              json::array({"Notes", "zox-editor-help", "Press Shift+F10 for actions", "true", true}));
    EXPECT_EQ(mount(false),
              json::array({"Notes", "zox-editor-help", "Press Shift+F10 for actions", "false", false}));

    // Tab and Shift+Tab move the focus: the editor neither takes nor cancels them.
    EXPECT_EQ(page("(()=>{" + kScript +
                   "return [key('Tab',{keyCode:9}),key('Tab',{keyCode:9,shiftKey:true}),"
                   "v.state.doc.toString()]})()"),
              json::array({true, true, "one two\nthree\n"}));
    // A click with Alt adds a cursor; a plain click leaves one.
    const auto click = [&](bool alt) {
        return page("(()=>{" + kScript +
                    "const click=(pos,altKey)=>{const r=v.coordsAtPos(pos);"
                    "const o={clientX:r.left+1,clientY:(r.top+r.bottom)/2,button:0,buttons:1,detail:1,altKey,"
                    "bubbles:true,cancelable:true};"
                    "v.contentDOM.dispatchEvent(new MouseEvent('mousedown',o));"
                    "document.dispatchEvent(new MouseEvent('mouseup',Object.assign({},o,{buttons:0})))};"
                    "click(at(0,1),false);click(at(1,2)," +
                    std::string(alt ? "true" : "false") +
                    ");return v.state.selection.ranges.map(r=>r.head)})()");
    };
    EXPECT_EQ(click(true), json::array({1, 10}));
    EXPECT_EQ(click(false), json::array({10}));

    // Highlights mark whole words only: a letter, _ or $ starts one and
    // letters, marks, digits and connectors go on with it.
    const json begin{{"op", "begin"},
                     {"revision", 0},
                     {"language", "plain"},
                     {"custom", json::array()},
                     {"wrap", false},
                     {"spellcheck", false},
                     {"menuItems", json::array()},
                     {"highlights", {"ab", "x$"}},
                     {"dark", false},
                     {"labels", json::object()}};
    const json append{{"op", "append"}, {"text", "ab abc cab ab_ $ab ab\n ab\u0301 x$ 1ab"}};
    EXPECT_EQ(page("(()=>{const E=window.zoxEditor;E.request(" + begin.dump() + ");E.request(" +
                   append.dump() +
                   ");E.request({op:'mount',ack:0});"
                   "return [...document.querySelectorAll('.cm-zox-highlight')].map(e=>e.textContent)})()"),
              json::array({"ab", "ab", "x$", "ab"}));

    // Only what shows is marked, and scrolling marks what comes into view.
    std::string rows;
    for (int i = 0; i < 5000; ++i)
        rows += "row ab\n";
    const json many{{"op", "append"}, {"text", rows}};
    ASSERT_TRUE(page("(()=>{const E=window.zoxEditor;E.request(" + begin.dump() + ");E.request(" +
                     many.dump() + ");E.request({op:'mount',ack:0});return true})()"));
    const std::string marked =
        "(()=>{" + kScript +
        "const m=[...document.querySelectorAll('.cm-zox-highlight')];"
        "return m.length?[m.length,v.state.doc.lineAt(v.posAtDOM(m[m.length-1])).number]:[0,0]})()";
    std::optional<json> seen;
    EXPECT_TRUE(spin_until([&] {
        seen = page(marked);
        return seen && (*seen)[0] > 0;
    }));
    ASSERT_TRUE(seen);
    EXPECT_LT((*seen)[0].get<int>(), 1000) << *seen;
    ASSERT_TRUE(page("(()=>{" + kScript + "v.scrollDOM.scrollTop=v.scrollDOM.scrollHeight;return true})()"));
    EXPECT_TRUE(spin_until([&] {
        seen = page(marked);
        return seen && (*seen)[1] == 5000;
    })) << (seen ? seen->dump() : "no answer");
}

} // namespace
} // namespace zox_piece_document_editor
