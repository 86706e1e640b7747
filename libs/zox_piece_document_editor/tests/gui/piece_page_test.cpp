// document_editor on the packaged editor page in a real web view, under Xvfb:
// script-driven typing, pastes with CR LF, undo, several cursors, emoji and
// the native commands; after each step the native snapshot must equal the
// page's text.
#include "zox_piece_webview/native/tests/spin.h"
#include "zox_piece_document_editor/editor/document_editor.h"
#include "zox_piece_document_editor/site/editor_site.h"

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

const char *const kEditor = "document.querySelector('.zox-editor .CodeMirror').CodeMirror";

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
        auto v = page(std::string(kEditor) + ".getValue()");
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
        ASSERT_TRUE(page("(()=>{const cm=" + std::string(kEditor) + ";" + body + ";return true})()"));
    };

    ASSERT_TRUE(spin_until([&] { return std::holds_alternative<status::Ready>(controller.status()); }));
    EXPECT_EQ(page_text(), "first line\nsecond\nthird \xF0\x9F\x98\x80\n");
    in_step("mounted");
    EXPECT_EQ(page("document.querySelectorAll('.cm-zox-highlight').length"), json(1));

    run("cm.setCursor({line:0,ch:5});for(const c of [...' typed \\u2713 "
        "\\u{1F600}'])cm.replaceSelection(c,'end','+input')");
    in_step("typing, one character at a time");
    // The column counts characters: the emoji is one, though two UTF-16 units.
    ASSERT_TRUE(spin_until([&] {
        const Status now = controller.status();
        const auto *ready = std::get_if<status::Ready>(&now);
        return ready && ready->position.line == 1 && ready->position.column == 16;
    }));
    EXPECT_EQ(document->text().substr(0, 25), "first typed \xE2\x9C\x93 \xF0\x9F\x98\x80 line");

    run("cm.replaceSelection('pasted\\r\\nlines\\rhere\\r\\n','end','paste')");
    in_step("a paste with CR LF and a lone CR");
    EXPECT_EQ(document->text().find('\r'), std::string::npos);

    run("cm.undo();cm.undo();cm.undo();cm.redo()");
    in_step("undo and redo");

    run("cm.setSelections([{anchor:{line:0,ch:0}},{anchor:{line:1,ch:0}},{anchor:{line:2,ch:0}}]);"
        "cm.replaceSelection('> ');cm.replaceSelection('ab');cm.execCommand('delCharBefore')");
    in_step("three cursors typing and deleting");

    run("cm.replaceSelection('\\u{1F44D}\\u{1F3FD}')");
    in_step("emoji at three cursors");

    // Whole emoji go as they came: deleting one takes both halves.
    run("cm.execCommand('goDocEnd');cm.replaceSelection('\\u{1F680}');cm.execCommand('delCharBefore')");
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
    run("cm.execCommand('selectAll');let big='';for(let i=0;i<4000;i++)big+='row '+i+' "
        "\\u00e9\\u{1F600}\\r\\n';"
        "cm.replaceSelection(big,'end','paste')");
    in_step("a large paste over everything");
    EXPECT_GT(document->rope().bytes(), 60'000u);

    // Shift+F10 opens the action menu: the seven commands with the catalog's
    // labels, then the caller's own entry.
    EXPECT_EQ(page("(()=>{const cm=" + std::string(kEditor) +
                   ";cm.triggerOnKeyDown({type:'keydown',keyCode:121,shiftKey:true,preventDefault(){},"
                   "stopPropagation(){}});const m=document.querySelector('.zox-editor-menu');"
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
    run("cm.replaceRange('\\ud83d',{line:0,ch:0})");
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

    ASSERT_TRUE(page("(()=>{const cm=" + std::string(kEditor) +
                     ";const last=cm.lastLine()-1;cm.replaceRange('\\u{1F600}!',{line:last,ch:5});"
                     "cm.replaceRange('',{line:last-1,ch:0},{line:last,ch:0});return true})()"));
    ASSERT_TRUE(spin_until([&] { return controller.snapshot().revision == 2; }));
    EXPECT_TRUE(page_text() == document->text());
    EXPECT_NE(document->text().find("\xF0\x9F\x98\x80!"), std::string::npos);
    EXPECT_LT(document->rope().bytes(), mounted.size());
}

} // namespace
} // namespace zox_piece_document_editor
