// The document editor's main task and ticker on the virtual clock, against a
// model of the page: what it sends when, and how it takes the page's reports.
#include "piece_fake_page.h"

#include "zox_piece_document_editor/catalog/catalog.h"
#include "zox_piece_document_editor/catalog/res/str.h"
#include "zox_piece_document_editor/editor/editor_task.h"
#include "zox_piece_document_editor/editor/requests.h"

#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"
#include "zox_localization/locale/state.h"
#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"

#include <gtest/gtest.h>

namespace zox_piece_document_editor {
namespace {

using testing::json;
using testing::Outcome;
using testing::PageModel;

// Fixture that runs the main task and the ticker against a page model. Nothing here depends on
// real time: a test queues events, moves the virtual clock with advance(), and then reads what the
// model was asked, the document and the controller's status.
class EditorTask : public zox_core::testing::TreeTest {
public:
    void SetUp() override {
        zox_core::testing::test_platform();
        TreeTest::SetUp();
        scope_ = zox_reactive::Scope::child();
        model = std::make_shared<PageModel>();
        // The model stamps its probes with the same virtual clock that advance() moves, so a test
        // can compare the times to the exact millisecond.
        model->clock = [] { return zox_core::testing::test_platform().now_ms(); };
    }
    void TearDown() override {
        // The main task holds a callback that captures this fixture, so both tasks are aborted
        // while the fixture's members still exist, and before the scope that owns the controller
        // is disposed.
        main_.abort();
        ticker_.abort();
        scope_.dispose();
        TreeTest::TearDown();
    }

    // Starts both tasks on a new document and runs them up to their first sleep.
    // The delayed poster orders timers by the real clock, so a test that times
    // the probe runs it without the ticker beside it.
    void start(std::string text, EditorOptions options = {}, bool with_ticker = true) {
        // Each call makes a new controller, document and queue, so a test may call start() in a
        // loop. It has to replace the model beforehand, because the model current at this moment
        // is the one the script wraps.
        controller = scope_.enter([] { return EditorController(); });
        document = std::make_shared<Document>(text);
        // The task is given the shared state and no document of its own, so the document has to be
        // in place before the task is made.
        controller.shared()->document = document;
        // The sending end is shared out to the controller, the test and the ticker, while the
        // receiving end moves into the main task alone. That is why the queue closes when the main
        // task ends.
        auto [sender, receiver] = event_queue();
        controller.shared()->sender = sender;
        sender_ = sender;
        // The dark callback reads the member at the time it is called. A test that wants the page
        // to begin dark sets the member before start().
        main_ = zox_core::present::task(run_editor(std::make_shared<testing::FakeScript>(model),
                                                   controller.shared(),
                                                   std::make_shared<const EditorOptions>(std::move(options)),
                                                   std::move(receiver), [this] { return dark; }));
        if (with_ticker)
            ticker_ = zox_core::present::task(run_ticker(sender));
        run();
    }
    // The first flush runs effects the test itself has caused before time moves. The second runs
    // those the tasks have caused, so that expectations after the call see settled signals.
    void advance(std::uint64_t ms) {
        zox_reactive::flush_sync();
        zox_core::testing::test_platform().advance(ms);
        zox_reactive::flush_sync();
    }
    // Moving by zero handles work that is already due, such as an event just sent, without
    // bringing the ticker any closer to its next tick.
    void run() { advance(0); }
    bool ended() const { return main_.is_finished(); }
    // Returns copies in the order the page was asked, so back() is the latest request of that
    // kind. The result is empty if none was made, which a caller must rule out before using
    // back().
    std::vector<json> requests_of(const std::string &op) const {
        std::vector<json> out;
        for (const auto &r : model->requests)
            if (r.value("op", "") == op)
                out.push_back(r);
        return out;
    }

    // Tests swap in a new model for each case to start again with empty request, probe and batch
    // lists.
    std::shared_ptr<PageModel> model;
    EditorController controller;
    std::shared_ptr<Document> document;
    // Lets a test send raw events such as Wake and Dark without the controller. send() returns
    // false once the queue is closed.
    EventSender sender_;
    bool dark = false;
    // The ticker's handle stays empty in tests that never start it, and it is aborted in the same
    // way at the end.
    zox_core::present::TaskHandle main_, ticker_;
    zox_reactive::Scope scope_;
};

Position at(std::uint64_t revision) {
    return Position{revision, 1, 1, 1, 1, false, false};
}

TEST_F(EditorTask, BeginCarriesTheOptionsTheLabelsAndTheMenuItems) {
    struct Case {
        std::vector<Command> commands;
        json menu_items;
    };
    // The order matters as well as the names, since JSON arrays compare element by element.
    const json seven = {"undo", "redo", "addCursor", "singleCursor", "duplicate", "comment", "selectAll"};
    // Menu is never itself an entry: it is dropped from the list, and a list left empty by that
    // counts as no choice and gives all seven. So SelectAll, Menu, Undo becomes selectAll, undo in
    // the caller's order, while three times Menu gives the full set.
    const Case cases[] = {
        {{}, seven},
        {{Command::Menu}, seven},
        {{Command::Menu, Command::Menu, Command::Menu}, seven},
        {{Command::SelectAll, Command::Menu, Command::Undo}, {"selectAll", "undo"}},
        {{Command::Comment}, {"comment"}},
    };
    for (const auto &c : cases) {
        EditorOptions options;
        options.menu_items = c.commands;
        const json begin = begin_request(options, 7, false);
        EXPECT_EQ(begin["menuItems"], c.menu_items);
    }

    EditorOptions options;
    options.highlights = {"TODO", "fixme"};
    // Only the names travel to the page, which later reports a chosen entry by its index. The
    // actions can therefore be null here, as none is chosen.
    options.custom = {{"Word count", nullptr}, {"Upper case", nullptr}};
    options.language = Language::Known::Rust;
    options.wrap = true;
    dark = true;
    start("", options);
    // The first probe comes at one millisecond, and once it succeeds the requests up to the mount
    // go out within the same step.
    advance(1);
    const auto begin = requests_of("begin");
    ASSERT_EQ(begin.size(), 1u);
    // The whole object is compared, so a field added to the request or left out of it fails here
    // too.
    EXPECT_EQ(begin[0],
              (json{{"op", "begin"},
                    {"revision", 0},
                    {"language", "rust"},
                    {"custom", {"Word count", "Upper case"}},
                    {"wrap", true},
                    {"spellcheck", false},
                    {"menuItems", seven},
                    {"highlights", {"TODO", "fixme"}},
                    {"dark", true},
                    {"labels",
                     {{"editor", "Document editor"},
                      {"help", "Use Alt or Option with a click for additional cursors. Press Shift+F10 for "
                               "editor actions. Tab moves focus out of the editor."},
                      {"actions", "Editor actions"},
                      {"undo", "Undo"},
                      {"redo", "Redo"},
                      {"addCursor", "Add cursor below"},
                      {"singleCursor", "Keep primary cursor"},
                      {"duplicate", "Duplicate line"},
                      {"comment", "Toggle line comment"},
                      {"selectAll", "Select all"},
                      {"cursorCount", "Cursors"}}}}));

    // The caller's own label replaces the catalog's; a custom language keeps its name.
    EditorOptions own;
    own.label = "Notes";
    own.language = Language::custom("fortran");
    const json labelled = begin_request(own, 3, false);
    EXPECT_EQ(labelled["labels"]["editor"], "Notes");
    EXPECT_EQ(labelled["language"], "fortran");
    EXPECT_EQ(labelled["revision"], 3);
}

TEST_F(EditorTask, RequestsAreWrittenWithSortedKeys) {
    // The expected text relies on the JSON library keeping object keys in alphabetical order: ack,
    // then commands, then op. This makes the script text the same on each run.
    EXPECT_EQ(request_script(mount_request(4)), R"(window.zoxEditor.request({"ack":4,"op":"mount"}))");
    const Event events[] = {event::Execute{Command::Undo}};
    EXPECT_EQ(request_script(read_request(events, 9)),
              R"(window.zoxEditor.request({"ack":9,"commands":["undo"],"op":"read"}))");
    // Malformed UTF-8 from a caller's text does not stop the request.
    EditorOptions options;
    options.highlights = {std::string("a\xff")};
    // The byte FF can't occur in UTF-8. It is written as the replacement character U+FFFD, whose
    // bytes are EF BF BD, where the JSON library's default is to throw.
    EXPECT_NE(request_script(begin_request(options, 0, false)).find("a\xEF\xBF\xBD"), std::string::npos);
}

TEST_F(EditorTask, TheProbeMissesUntilThePageDefinesTheEditorAtMostThreeHundredTimes) {
    // With n misses the page is probed n + 1 times, up to the limit of 300. So 299 misses still
    // mount on the last probe, and 300 misses give up after the same number of probes.
    struct Case {
        int misses;
        bool mounts;
        int probes;
    };
    for (const Case c : {Case{0, true, 1}, Case{1, true, 2}, Case{299, true, 300}, Case{300, false, 300},
                         Case{1000, false, 300}}) {
        SCOPED_TRACE(c.misses);
        model = std::make_shared<PageModel>();
        model->misses = c.misses;
        model->clock = [] { return zox_core::testing::test_platform().now_ms(); };
        // The virtual clock isn't set back between cases, so the probe times are measured from
        // each case's own start.
        const std::uint64_t t0 = zox_core::testing::test_platform().now_ms();
        start("text", {}, false);
        // Nothing before the first millisecond.
        EXPECT_EQ(model->probes, 0);
        advance(1);
        EXPECT_EQ(model->probes, 1);
        if (c.misses > 0) {
            EXPECT_TRUE(model->requests.empty()) << "nothing is mounted before the editor is defined";
        }
        // Probe i comes at 1 + 100 * i ms, which puts the 300th at 29,901. The clock now stands at
        // 30,001, exactly when a 301st would be due, so one probe too many would be counted.
        advance(30'000);
        EXPECT_EQ(model->probes, c.probes);
        ASSERT_EQ(model->probe_times.size(), static_cast<std::size_t>(c.probes));
        for (std::size_t i = 0; i < model->probe_times.size(); ++i)
            EXPECT_EQ(model->probe_times[i] - t0, 1 + 100 * i) << "probe " << i;
        EXPECT_EQ(!model->requests.empty(), c.mounts);
        if (c.mounts) {
            EXPECT_EQ(controller.status(), Status(status::Ready{at(0)}));
        } else {
            // Running out of probes ends the task for good: it reports the editor as unavailable
            // and doesn't wait for a page that comes later.
            EXPECT_EQ(controller.status(), Status(status::Unavailable{}));
            EXPECT_TRUE(ended());
        }
        // The case's task must stop before the next start() replaces the controller and the
        // document it works on.
        main_.abort();
        ticker_.abort();
    }
}

TEST_F(EditorTask, AnErrorOrAnotherTextIsAMiss) {
    int tries = 0;
    // Answers the probe in turn with an error, the JSON string "true", the number 1 and at last
    // the JSON value true. Only the last may count as a hit, so the answer has to match exactly
    // and not merely look true.
    struct Probe final : PageScript {
        int *tries;
        explicit Probe(int *t) : tries(t) {}
        zox_async::Async<Outcome> eval(std::string source) override {
            // Requests sent after the successful probe get null and are not counted, so the
            // counter holds probes alone.
            if (source != kProbeScript)
                co_return "null";
            ++*tries;
            if (*tries == 1)
                co_return std::unexpected(std::string("ReferenceError: zoxEditor"));
            if (*tries == 2)
                co_return "\"true\"";
            if (*tries == 3)
                co_return "1";
            co_return "true";
        }
    };
    // The parts are put together by hand because start() always wraps the page model, and this
    // test needs its own script.
    controller = scope_.enter([] { return EditorController(); });
    controller.shared()->document = std::make_shared<Document>("");
    auto [sender, receiver] = event_queue();
    main_ = zox_core::present::task(run_editor(std::make_shared<Probe>(&tries), controller.shared(),
                                               std::make_shared<const EditorOptions>(), std::move(receiver),
                                               [] { return false; }));
    advance(1);
    EXPECT_EQ(tries, 1);
    // The probes fall at 1, 101, 201 and 301 ms, so 300 more milliseconds reach just the fourth.
    advance(300);
    EXPECT_EQ(tries, 4);
}

TEST_F(EditorTask, TheTextGoesOverInBatchesThatEndOnChunkBoundaries) {
    // Emoji and accents, so a batch cut inside a character would show.
    std::string unit = "h\xC3\xA9llo \xF0\x9F\x98\x80 w\xC3\xB6rld\n";
    struct Case {
        std::size_t bytes;
    };
    // The sizes cover an empty text, a single byte, and one byte below, at and above 131,072,
    // where an error of one in the batching would show.
    for (const Case c :
         {Case{0}, Case{1}, Case{4096}, Case{131'071}, Case{131'072}, Case{131'073}, Case{600'000}}) {
        SCOPED_TRACE(c.bytes);
        model = std::make_shared<PageModel>();
        std::string text;
        while (text.size() + unit.size() <= c.bytes)
            text += unit;
        // Fills up to the exact size with single-byte letters, so no character is cut. The unit
        // has 19 bytes: for 4096, 215 units make 4085 and 11 letters follow. The loop stops at or
        // below the size, so the subtraction can't wrap.
        text.append(c.bytes - text.size(), 'x');
        start(text);
        advance(1);
        const auto ops = model->ops();
        // Stops the test here if requests are missing, since front() and back() on an empty list
        // are undefined.
        ASSERT_GE(ops.size(), 2u);
        EXPECT_EQ(ops.front(), "begin");
        EXPECT_EQ(ops.back(), "mount");
        EXPECT_EQ(model->mounted, text);
        if (c.bytes == 0) {
            EXPECT_EQ(ops, (std::vector<std::string>{"begin", "mount"}))
                << "an empty document sends no append";
        }
        // Every batch but the last reached the size; each ends where a chunk ends.
        std::vector<std::size_t> chunk_ends;
        std::size_t offset = 0;
        // Builds the running end offset of each chunk in the rope. Chunks of 10, 20 and 5 bytes
        // would give 10, 30 and 35.
        for (std::string_view chunk : document->rope()) {
            offset += chunk.size();
            chunk_ends.push_back(offset);
        }
        offset = 0;
        for (std::size_t i = 0; i < model->appends.size(); ++i) {
            const auto &batch = model->appends[i];
            EXPECT_FALSE(batch.empty());
            if (i + 1 < model->appends.size()) {
                EXPECT_GE(batch.size(), kAppendBatchBytes);
            }
            offset += batch.size();
            // Batches are made of whole chunks, so the sum of their sizes so far must be one of
            // these ends. This also keeps each batch on a character boundary.
            EXPECT_NE(std::find(chunk_ends.begin(), chunk_ends.end(), offset), chunk_ends.end());
        }
        // Sent as soon as the size is reached: without its last chunk, a batch is short of it.
        offset = 0;
        for (const auto &batch : model->appends) {
            const auto end = offset + batch.size();
            const auto last = std::find(chunk_ends.begin(), chunk_ends.end(), end);
            ASSERT_NE(last, chunk_ends.end());
            // The batch's size without its last chunk must stay below the limit, or it should have
            // gone out earlier. A batch from 0 to 120 over chunk ends 40, 80 and 120 is checked
            // with 80. For a batch of one chunk the difference is 0, and min() keeps the unsigned
            // subtraction from wrapping.
            const std::size_t before_last = last == chunk_ends.begin() ? 0 : *(last - 1);
            EXPECT_LT(before_last - std::min(before_last, offset), kAppendBatchBytes);
            offset = end;
        }
        main_.abort();
        ticker_.abort();
    }
}

TEST_F(EditorTask, ALineJumpAndTwoCommandsQueuedTogetherGoOutInOneRead) {
    start("one\ntwo\nthree");
    advance(1);
    ASSERT_EQ(controller.status(), Status(status::Ready{at(0)}));
    // The three calls are made without running the task in between, so all of them wait in the
    // queue when it next wakes.
    controller.go_to_line(3);
    controller.execute(Command::Duplicate);
    controller.execute(Command::Undo);
    run();
    const auto reads = requests_of("read");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0],
              (json{{"op", "read"}, {"ack", 0}, {"commands", {{{"line", 3}}, "duplicate", "undo"}}}));

    // A wake alone still sends the list, empty.
    sender_.send(event::Wake{});
    run();
    ASSERT_EQ(requests_of("read").size(), 2u);
    EXPECT_EQ(requests_of("read")[1], (json{{"op", "read"}, {"ack", 0}, {"commands", json::array()}}));
}

TEST_F(EditorTask, TwoDarkEventsInOneBatchSendTheLater) {
    struct Case {
        std::vector<Event> events;
        std::optional<bool> dark;
    };
    // An empty optional means the key must be absent, not false: a read without a change of
    // appearance says nothing about it. In the second case the command between the two Dark events
    // doesn't split the batch.
    const Case cases[] = {
        {{event::Dark{true}, event::Dark{false}}, false},
        {{event::Dark{false}, event::Execute{Command::Redo}, event::Dark{true}}, true},
        {{event::Wake{}}, std::nullopt},
    };
    start("");
    advance(1);
    for (const auto &c : cases) {
        for (const auto &e : c.events)
            sender_.send(e);
        run();
        const json read = requests_of("read").back();
        if (c.dark) {
            EXPECT_EQ(read["dark"], *c.dark);
        } else {
            EXPECT_FALSE(read.contains("dark"));
        }
    }
    // One read per case shows that each group of events went out together. The clock stands still
    // during the loop, so the ticker adds none.
    EXPECT_EQ(requests_of("read").size(), std::size(cases));
}

TEST_F(EditorTask, ReportsBringTheDocumentInStepRevisionByRevision) {
    start("h\xC3\xA9llo");
    advance(1);
    // Two changes on the page between reads: each its own transaction, the
    // second seeing the text after the first; "\xF0\x9F\x98\x80" is two UTF-16 units.
    model->edit({{5, 5, " \xF0\x9F\x98\x80"}});
    // The offset counts UTF-16 units in the text left by the first edit: 5 for the word, 1 for the
    // space and 2 for the emoji make 8. The same place is byte 11 in the native text.
    model->edit({{8, 8, "!"}});
    sender_.send(event::Wake{});
    run();
    EXPECT_EQ(document->text(), "h\xC3\xA9llo \xF0\x9F\x98\x80!");
    EXPECT_EQ(document->revision(), 2u);
    EXPECT_EQ(controller.snapshot().revision, 2u);
    EXPECT_EQ(controller.snapshot().rope.text(), document->text());
    EXPECT_EQ(controller.status(), Status(status::Ready{at(2)}));
    // The next read acknowledges them, and the page stops sending them.
    sender_.send(event::Wake{});
    run();
    // The acknowledged revision is the document's own after the replay. The revision then stays at
    // 2, so neither change is applied a second time.
    EXPECT_EQ(requests_of("read").back()["ack"], 2);
    EXPECT_EQ(document->revision(), 2u);
}

TEST_F(EditorTask, TheStatusIsWrittenOnlyWhenItChanges) {
    start("");
    // The watch is set up before the first probe, so the step to Ready at mounting is the one
    // change counted so far.
    int writes = 0;
    scope_.enter([&] {
        (void)zox_reactive::watch([&] { return controller.status(); }, [&](const Status &) { ++writes; });
    });
    advance(1);
    EXPECT_EQ(writes, 1);
    for (int i = 0; i < 3; ++i) {
        sender_.send(event::Wake{});
        run();
    }
    EXPECT_EQ(writes, 1) << "the same position again writes nothing";
    // An empty optional lets the model answer as usual, so only reads are replaced and the rest of
    // the exchange goes on.
    model->answer_instead = [](const json &request) -> std::optional<Outcome> {
        if (request["op"] != "read")
            return std::nullopt;
        // The report has no transactions or actions, and the revision stays 0. Moving the cursor
        // alone is enough for a new status.
        return R"({"revision":0,"line":4,"column":2,"lines":9,"cursors":2,"canUndo":true,"canRedo":false})";
    };
    sender_.send(event::Wake{});
    run();
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(controller.status(), Status(status::Ready{Position{0, 4, 2, 9, 2, true, false}}));
}

TEST_F(EditorTask, ChosenMenuEntriesCallTheirActionsInOrder) {
    struct Case {
        std::vector<std::uint64_t> actions;
        std::vector<std::string> called;
    };
    // The numbers are indexes into the caller's entries. A repeated index calls its action again,
    // and one past the end is skipped without stopping those after it: 7, 0 still calls the first.
    const Case cases[] = {
        {{0}, {"first"}},    {{1, 0, 1}, {"second", "first", "second"}},
        {{2}, {}}, // equal to the number of entries
        {{7, 0}, {"first"}}, {{}, {}},
    };
    std::vector<std::string> called;
    std::vector<std::string> texts_seen;
    EditorOptions options;
    // The name is captured by value because the actions run long after this loop has ended.
    for (const char *name : {"first", "second"})
        options.custom.push_back({name, [&called, &texts_seen, name](const std::shared_ptr<Document> &doc) {
                                      called.push_back(name);
                                      texts_seen.push_back(doc->text());
                                  }});
    start("abc", options);
    advance(1);
    for (const auto &c : cases) {
        called.clear();
        texts_seen.clear();
        model->actions = c.actions;
        // Offset 3 is valid in every round, as the text starts with three letters and only grows.
        model->edit({{3, 3, "d"}});
        sender_.send(event::Wake{});
        run();
        EXPECT_EQ(called, c.called);
        // The action sees the document with the same report's edits applied.
        for (const auto &t : texts_seen)
            EXPECT_EQ(t, document->text());
    }
}

TEST_F(EditorTask, AFailedRequestOrAReportThatDoesNotFitEndsTheTaskWithTheDocumentKept) {
    struct Case {
        const char *name;
        std::string op;                  // the request that fails
        int nth;                         // its how manieth of that op
        std::optional<std::string> text; // the answer, or a failed evaluation
        // A request whose evaluation fails ends as Unavailable. An answer that arrives but can't
        // be taken ends as OutOfStep.
        Status ends_as;
    };
    // Named so that the rows show a failed evaluation where the optional is empty.
    const std::optional<std::string> failed;
    const Case cases[] = {
        {"begin fails", "begin", 1, failed, status::Unavailable{}},
        {"an append fails", "append", 2, failed, status::Unavailable{}},
        {"mount fails", "mount", 1, failed, status::Unavailable{}},
        {"a read fails", "read", 2, failed, status::Unavailable{}},
        {"mount is unreadable", "mount", 1, std::string("{\"revision\":0"), status::OutOfStep{}},
        {"a read misses a field", "read", 2, std::string(R"({"revision":1,"line":1})"), status::OutOfStep{}},
        {"a read with a lone surrogate", "read", 2,
         std::string(
             R"({"revision":2,"line":1,"column":1,"lines":1,"cursors":1,"canUndo":true,"canRedo":false,)"
             R"("transactions":[{"revision":2,"edits":[{"from":0,"to":0,"text":"\ud83d"}]}]})"),
         status::OutOfStep{}},
        {"a read that skips a revision", "read", 2,
         std::string(
             R"({"revision":3,"line":1,"column":1,"lines":1,"cursors":1,"canUndo":true,"canRedo":false,)"
             R"("transactions":[{"revision":3,"edits":[{"from":0,"to":0,"text":"x"}]}]})"),
         status::OutOfStep{}},
        {"a read whose edit splits an emoji", "read", 2,
         std::string(
             R"({"revision":2,"line":1,"column":1,"lines":1,"cursors":1,"canUndo":true,"canRedo":false,)"
             R"("transactions":[{"revision":2,"edits":[{"from":1,"to":1,"text":"x"}]}]})"),
         status::OutOfStep{}},
        {"a read whose revision is not the last transaction's", "read", 2,
         std::string(
             R"({"revision":5,"line":1,"column":1,"lines":1,"cursors":1,"canUndo":true,"canRedo":false,)"
             R"("transactions":[{"revision":2,"edits":[{"from":0,"to":0,"text":"x"}]}]})"),
         status::OutOfStep{}},
    };
    // Over two batches, so an append can fail after one went through.
    const std::string text(3 * kAppendBatchBytes, 'a');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model = std::make_shared<PageModel>();
        // The counter is shared because the function that changes it is stored in the model and
        // may be copied.
        auto seen = std::make_shared<int>(0);
        model->answer_instead = [&c, seen](const json &request) -> std::optional<Outcome> {
            // The counter goes up only for the named request, since the second test isn't reached
            // for others. For the second read, the first one raises it to 1 and gets the model's
            // own answer.
            if (request["op"] != c.op || ++*seen != c.nth)
                return std::nullopt;
            if (!c.text)
                return std::unexpected(std::string("Error: gone"));
            return *c.text;
        };
        start(text);
        advance(1);
        // The first read carries one accepted change: an emoji at the start.
        model->edit({{0, 0, "\xF0\x9F\x98\x80"}});
        sender_.send(event::Wake{});
        run();
        sender_.send(event::Wake{});
        run();
        EXPECT_EQ(controller.status(), c.ends_as);
        EXPECT_TRUE(ended());
        // In the read cases the first read went through, so its change stays although the second
        // one failed. In the others the task ended before any read, and the document is still at
        // revision 0.
        const bool first_read_taken = c.op == "read";
        EXPECT_EQ(document->revision(), first_read_taken ? 1u : 0u);
        EXPECT_EQ(document->text(), first_read_taken ? "\xF0\x9F\x98\x80" + text : text);
        // The queue is closed: nothing more is asked, whoever sends.
        const auto asked = model->requests.size();
        // A command on a closed queue must have no effect and raise no error, as callers can keep
        // the controller after the task has ended.
        controller.execute(Command::Undo);
        EXPECT_FALSE(sender_.send(event::Wake{}));
        // Ten seconds cover several ticks, enough for the ticker to try to send, fail and stop.
        advance(10'000);
        EXPECT_EQ(model->requests.size(), asked);
        EXPECT_TRUE(ticker_.is_finished()) << "the ticker ends once it finds the queue closed";
    }
}

TEST_F(EditorTask, TheTickerAsksEveryTwoSeconds) {
    start("");
    advance(1);
    EXPECT_TRUE(requests_of("read").empty());
    // The clock now stands at 1,999 ms, one short of the first tick. The two seconds count from
    // the start of the ticker, not from the mount.
    advance(1'998);
    EXPECT_TRUE(requests_of("read").empty());
    advance(1);
    EXPECT_EQ(requests_of("read").size(), 1u);
    advance(6'000);
    // Reads at 2, 4, 6 and 8 seconds make four.
    EXPECT_EQ(requests_of("read").size(), 4u);
}

TEST_F(EditorTask, AbortingTheMainTaskClosesTheQueue) {
    start("");
    advance(1);
    main_.abort();
    // The aborted task takes its receiving end with it, so the very next send fails without the
    // clock having to move.
    EXPECT_FALSE(sender_.send(event::Wake{}));
    controller.go_to_line(1);
    advance(4'000);
    EXPECT_TRUE(requests_of("read").empty());
    EXPECT_TRUE(ticker_.is_finished());
}

TEST(EditorUpdate, ReadsTheReportAndRefusesWhatIsNone) {
    struct Case {
        const char *text;
        bool ok;
    };
    // Unknown keys are ignored, and transactions and actions may be absent. The other fields are
    // required and strictly typed: a negative or fractional revision, or 1 in place of true,
    // refuses the whole report.
    const Case cases[] = {
        {R"({"revision":1,"line":2,"column":3,"lines":4,"cursors":5,"canUndo":true,"canRedo":false})", true},
        {R"({"revision":1,"line":2,"column":3,"lines":4,"cursors":5,"canUndo":true,"canRedo":false,"extra":[1]})",
         true},
        {R"({"revision":1,"line":2,"column":3,"lines":4,"cursors":5,"canUndo":true,"canRedo":false,)"
         R"("transactions":[[1,[[0,0,"a"]]]],"actions":[0,3]})",
         true},
        {R"({"line":2,"column":3,"lines":4,"cursors":5,"canUndo":true,"canRedo":false})", false},
        {R"({"revision":-1,"line":2,"column":3,"lines":4,"cursors":5,"canUndo":true,"canRedo":false})",
         false},
        {R"({"revision":1.5,"line":2,"column":3,"lines":4,"cursors":5,"canUndo":true,"canRedo":false})",
         false},
        {R"({"revision":1,"line":2,"column":3,"lines":4,"cursors":5,"canUndo":1,"canRedo":false})", false},
        {R"({"revision":1,"line":2,"column":3,"lines":4,"cursors":5,"canUndo":true,"canRedo":false,"actions":[-1]})",
         false},
        {R"({"revision":1,"line":2,"column":3,"lines":4,"cursors":5,"canUndo":true,"canRedo":false,"transactions":[[1]]})",
         false},
        {R"([1,2,3,4,5,true,false])", false},
        {R"(null)", false},
        {R"()", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_update(c.text).has_value(), c.ok);
    }
    // Takes the third case by its index, so a case added before it would change what is checked
    // here.
    const auto full = read_update(cases[2].text);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->position, (Position{1, 2, 3, 4, 5, true, false}));
    EXPECT_EQ(full->transactions, (std::vector<Transaction>{{1, {{0, 0, "a"}}}}));
    EXPECT_EQ(full->actions, (std::vector<std::uint64_t>{0, 3}));
}

TEST(EditorCatalog, TheAccessorsReadThePiecesOwnCatalog) {
    EXPECT_EQ(catalog::catalog().name, "zox_piece_document_editor");
    EXPECT_EQ(catalog::catalog().source_locale, "en");
    EXPECT_EQ(catalog::res::str::cursor_count().format(), "Cursors");
    // Compares addresses, not contents: the text must be bound to this piece's one catalog object.
    EXPECT_EQ(catalog::res::str::select_all().catalog(), &catalog::catalog());
    // English is its only locale: another one still reads the English texts.
    const std::string before = zox_localization::locale().get_untracked();
    for (const char *tag : {"fr", "de-CH", "en-GB"}) {
        zox_localization::set_locale(tag);
        EXPECT_EQ(catalog::res::str::editor_label().format(), "Document editor") << tag;
        EXPECT_EQ(begin_request({}, 0, false)["labels"]["addCursor"], "Add cursor below") << tag;
    }
    // The locale is shared by the whole process, so it is put back for the tests that run after
    // this one.
    zox_localization::set_locale(before);
}

} // namespace
} // namespace zox_piece_document_editor
