// document_editor built in the element tree over the recording toolkit: its
// evaluations go out as the web view's patches and a model of the page answers
// them; the page's script messages, dark mode and the scope's disposal reach
// the editor's tasks.
#include "piece_fake_page.h"

#include "zox_piece_document_editor/editor/document_editor.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/build/piece.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_piece_webview/piece/web_patch.h"
#include "zox_reactive/batch.h"
#include "zox_reactive/scope.h"

#include <gtest/gtest.h>

namespace zox_piece_document_editor {
namespace {

namespace zw = zox_piece_webview;
using testing::json;
using zox_core::RNode;
using zox_spec::Event;

const std::string US(1, '\x1f');

// The script inside the evaluation's eval wrapper.
std::string unwrap(const std::string &text) {
    const std::string head = "try{v=eval(";
    const std::string tail = R"();}catch(e){return "0\u001f"+((e&&e.name)||"Error"))";
    const auto from = text.find(head);
    const auto to = text.rfind(tail);
    if (from == std::string::npos || to == std::string::npos)
        return {};
    return json::parse(text.substr(from + head.size(), to - from - head.size())).get<std::string>();
}

class EditorWiring : public zox_core::testing::TreeTest {
public:
    void SetUp() override {
        zox_core::testing::test_platform();
        TreeTest::SetUp();
        scope_ = zox_reactive::Scope::child();
        zox_core::appearance::dark_mode_signal().set(false);
        zox_reactive::flush_sync();
    }
    void TearDown() override {
        scope_.dispose();
        zox_core::testing::test_platform().advance(1'000'000);
        TreeTest::TearDown();
    }
    void build(std::string text, EditorOptions options = {}) {
        document = std::make_shared<Document>(text);
        node_ = scope_.enter([&] {
            controller = EditorController();
            return zox_core::build_piece(document_editor(document, controller, std::move(options)),
                                         zox_core::BuildCx(root()));
        });
    }
    zox_spec::NativeView view() {
        return *zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_handle_any(node_); });
    }
    // Runs the tasks, answering every evaluation the way the page does.
    void pump(std::uint64_t ms = 0) {
        zox_reactive::flush_sync();
        zox_core::testing::test_platform().advance(ms);
        for (int round = 0; round < 10'000; ++round) {
            zox_reactive::flush_sync();
            zox_core::testing::test_platform().run_due();
            zox_reactive::flush_sync();
            const auto *record = toolkit().find(view());
            if (!record || cursor_ >= record->patches.size())
                return;
            const auto patch = std::any_cast<zw::WebPatch>(record->patches[cursor_++].patch);
            if (const auto *e = std::get_if<zw::WebPatch::Evaluate>(&patch.value)) {
                const auto answer = model.answer(unwrap(e->source));
                reply(e->id, answer ? "1" + US + *answer : "0" + US + "Error" + US + answer.error());
            }
        }
        FAIL() << "the page never went quiet";
    }
    void reply(std::uint64_t id, std::string text) {
        toolkit().send(node_.node_id(),
                       Event(Event::Custom{zw::events::kEval, std::move(text), static_cast<double>(id)}));
    }
    void message(std::uint64_t id, const std::string &name) {
        toolkit().send(
            node_.node_id(),
            Event(Event::Custom{
                zw::events::kMessage,
                json{{"id", id},
                     {"message",
                      {{"name", name}, {"payload", "anything"}, {"origin", ""}, {"main_frame", true}}}}
                    .dump(),
                -8}));
    }
    std::size_t reads() const {
        std::size_t n = 0;
        for (const auto &r : model.requests)
            n += r.value("op", "") == "read";
        return n;
    }

    testing::PageModel model;
    std::shared_ptr<Document> document;
    EditorController controller;
    RNode node_;
    std::size_t cursor_ = 0;
    zox_reactive::Scope scope_;
};

TEST_F(EditorWiring, ThePageIsProbedMountedAndAskedAfterEachMessage) {
    build("alpha\r\nbeta");
    const auto props = std::any_cast<zw::WebProps>(toolkit().find(view())->props);
    EXPECT_EQ(props.site_root, "zox-piece-document-editor");
    EXPECT_EQ(props.message_handlers, (std::vector<std::string>{"editor"}));
    pump();
    EXPECT_TRUE(model.requests.empty()) << "the task waits a millisecond before it probes";
    pump(1);
    EXPECT_EQ(model.ops(), (std::vector<std::string>{"begin", "append", "mount"}));
    EXPECT_EQ(model.mounted, "alpha\nbeta");
    EXPECT_EQ(controller.status(), Status(status::Ready{Position{0, 1, 1, 1, 1, false, false}}));

    // A message's payload is not read: each one asks the page once.
    model.edit({{10, 10, "!"}});
    message(1, "editor");
    pump();
    EXPECT_EQ(reads(), 1u);
    EXPECT_EQ(document->text(), "alpha\nbeta!");
    EXPECT_EQ(controller.snapshot().revision, 1u);
    message(2, "other");
    pump();
    EXPECT_EQ(reads(), 1u) << "a message to another handler is not the editor's";

    // A change of dark mode goes out with the next read.
    zox_core::appearance::dark_mode_signal().set(true);
    pump();
    ASSERT_EQ(reads(), 2u);
    EXPECT_EQ(model.requests.back()["dark"], true);

    // The controller's commands go through the same queue.
    controller.execute(Command::SelectAll);
    pump();
    EXPECT_EQ(model.requests.back()["commands"], json({"selectAll"}));
}

TEST_F(EditorWiring, AfterTheScopeIsDisposedNothingReachesThePage) {
    build("text");
    pump(1);
    ASSERT_EQ(model.ops().back(), "mount");
    const auto asked = model.requests.size();
    // The controller was made in the scope: its status signal goes with it.
    scope_.dispose();
    zox_reactive::flush_sync();
    controller.execute(Command::Undo);
    controller.go_to_line(4);
    zox_core::appearance::dark_mode_signal().set(true);
    zox_reactive::flush_sync();
    zox_core::testing::test_platform().advance(10'000);
    zox_reactive::flush_sync();
    EXPECT_EQ(model.requests.size(), asked);
    // The last status is still there to read.
    EXPECT_EQ(controller.status(), Status(status::Ready{Position{0, 1, 1, 1, 1, false, false}}));
    EXPECT_EQ(controller.snapshot().rope.text(), "text");
}

// The editor's own scope goes while its view stays: a message from the page
// then finds the queue closed, and the controller's disposed status is not read.
TEST_F(EditorWiring, AMessageAfterTheEditorsScopeIsGoneDoesNothing) {
    document = std::make_shared<Document>("kept");
    auto editor_scope = scope_.enter([] { return zox_reactive::Scope::child(); });
    auto view = editor_scope.enter([&] {
        controller = EditorController();
        return document_editor(document, controller, {});
    });
    node_ = scope_.enter([&] { return zox_core::build_piece(std::move(view), zox_core::BuildCx(root())); });
    pump(1);
    ASSERT_EQ(model.ops().back(), "mount");
    const auto asked = model.requests.size();
    editor_scope.dispose();
    zox_reactive::flush_sync();
    message(1, "editor");
    controller.go_to_line(2);
    pump(5'000);
    EXPECT_EQ(model.requests.size(), asked);
    EXPECT_EQ(controller.status(), Status(status::Ready{Position{0, 1, 1, 1, 1, false, false}}));
    EXPECT_EQ(document->text(), "kept");
}

} // namespace
} // namespace zox_piece_document_editor
