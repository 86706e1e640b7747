// The editor's start-up, reset and close handshakes with its page.
#include "editor_fixture.h"

#include "zoxapp/res/catalog.h"
#include "zoxapp/root/editor.h"

#include "zox_core/build/piece.h"
#include "zox_localization/locale/state.h"
#include "zox_part_preferences/native/preferences.h"
#include "zox_process/core/panic.h"
#include "zox_toolkit_appkit/shell/quit.h"

namespace zoxapp::test {
namespace {

using files::Fingerprint;
using zox_core::windows::WindowHandle;

// Stands in for the web view: it records each script and answers through a function the test can
// swap. By default the script yields the text true, which counts as a good start.
class FakeHost final : public Host {
public:
    // Tells one load of the page from the next; empty means there is no page.
    std::optional<std::uint64_t> gen = 1;
    std::vector<std::string> scripts;
    std::function<std::optional<std::string>(const std::string &)> answer = [](const std::string &) {
        return std::optional<std::string>("true");
    };
    // Runs after the script is recorded and before its answer is given, so a test can reload or
    // remove the page in the middle of an evaluation.
    std::function<void()> while_evaluating = [] {};
    std::optional<std::uint64_t> generation() const override { return gen; }
    // The script is taken by value, so the coroutine keeps its own copy however long it is
    // suspended.
    zox_async::Async<std::optional<std::string>> eval(std::string script) override {
        scripts.push_back(script);
        while_evaluating();
        co_return answer(script);
    }
};

// Holds the editor with its fake page and host. A test sets stored preferences and answers first,
// then calls make and start_up; the hooks given to the editor write into the fields below.
class Root : public EditorTest {
public:
    void SetUp() override {
        EditorTest::SetUp();
        ::unsetenv("ZOX_LOCALE");
        // The failed-start test compares the alert's English wording, so the language is fixed
        // here rather than left to the machine.
        zox_localization::install(res::kSourceLocale, res::catalog_sources());
        zox_localization::set_locale("en");
        (void)zox_part_preferences::remove(files::kSettingsKey);
        (void)zox_part_preferences::remove(files::kRecoveryKey);
        host = std::make_shared<FakeHost>();
    }
    // With false, window stays as it was, which is empty in a test that has opened none.
    void make(bool with_window = true) {
        if (with_window)
            window = open_window();
        EditorHooks hooks;
        hooks.script = [this](const StartFacts &told) {
            facts.push_back(told);
            // Raised while the start script is being built, so the host has not yet been given
            // anything to evaluate.
            if (script_stop)
                zox_process::panic(*script_stop);
            return std::string("the start script");
        };
        hooks.stop = [this](const std::string &m) { stops.push_back(m); };
        hooks.stays_open = [this] { ++stayed_open; };
        editor = std::make_shared<Editor>(page, host, window, std::move(hooks));
    }
    WindowHandle open_window() {
        auto content = std::make_shared<const std::function<zox_core::AnyPiece()>>([] {
            return zox_core::AnyPiece(
                zox_core::PieceFn([](zox_core::BuildCx cx) { return cx.leaf("zox.text", {}); }));
        });
        zox_spec::WindowOptions options{};
        options.width = 300;
        options.height = 200;
        auto handle = zox_core::windows::open_window(content, options);
        EXPECT_TRUE(handle);
        return *handle;
    }
    // Starts the page's start-up and lets it run as far as it goes.
    void start_up() {
        editor->page_ready();
        settle();
    }
    // Empty both when nothing is presented and when what is presented is not an alert.
    std::optional<std::string> alert_waiting() {
        auto pending = zox_core::present::pending_presentation();
        if (!pending)
            return std::nullopt;
        auto *alert = std::get_if<zox_spec::PresentSpec::Alert>(&pending->second.form);
        return alert ? std::optional<std::string>(alert->message) : std::nullopt;
    }
    std::vector<std::string> stream_names() const {
        std::vector<std::string> out;
        for (const auto &s : page->streams)
            out.push_back(s.first);
        return out;
    }
    // Whether the toolkit was asked to close the newest window.
    bool closed() {
        // Looks at the newest window alone, which suits tests that open a fresh one each round.
        // With no windows it gives false.
        const auto &all = toolkit().windows();
        return !all.empty() && all.back().closed;
    }
    void file(const std::string &name, const std::string &text) { write_file(dir / name, text); }

    std::shared_ptr<FakeHost> host;
    std::optional<WindowHandle> window;
    std::shared_ptr<Editor> editor;
    // Read when the hook runs, not when it is made, so it may be set at any time before start_up.
    std::optional<std::string> script_stop;
    std::vector<StartFacts> facts; // what each start script was told
    std::vector<std::string> stops;
    int stayed_open = 0;
};

TEST_F(Root, FilesHandedOverBeforeThePageIsReadyComeInOrderAfterStartAndRecovery) {
    ASSERT_TRUE(zox_part_preferences::set(files::kSettingsKey, R"({"theme":"forest"})"));
    const std::string unsaved = R"({"documents":[{"name":"n.txt","text":"unsaved"}]})";
    ASSERT_TRUE(zox_part_preferences::set(files::kRecoveryKey, unsaved));
    file("a.md", "a");
    file("b.md", "b");
    make();
    editor->open_files({(dir / "a.md").string()});
    editor->open_files({(dir / "b.md").string()});
    // Nothing has been sent to the page yet; the two paths wait in the order they were given.
    EXPECT_EQ(editor->pending().size(), 2u);
    start_up();
    EXPECT_EQ(host->scripts, (std::vector<std::string>{"the start script"}));
    // The script itself hears the settings and that files follow, so the page
    // applies them once and draws no blank document for a file to replace.
    ASSERT_EQ(facts.size(), 1u);
    EXPECT_EQ(facts[0].settings, (json{{"theme", "forest"}}));
    EXPECT_EQ(facts[0].opening, 2u);
    // Recovery does not appear among the calls because it travels as a stream; the stream list
    // below shows it ahead of both files.
    EXPECT_EQ(page->methods(), (std::vector<std::string>{"start", "open", "open"}));
    EXPECT_EQ(page->calls[0].value, (json{{"theme", "forest"}}));
    EXPECT_EQ(page->calls[0].ms, 15'000u);
    EXPECT_EQ(stream_names(), (std::vector<std::string>{"recovery", "open1", "open2"}));
    EXPECT_EQ(page->streams[0].second, unsaved);
    EXPECT_EQ(page->calls[1].value["name"], "a.md");
    EXPECT_EQ(page->calls[2].value["name"], "b.md");
    EXPECT_TRUE(editor->ready());
    EXPECT_TRUE(editor->pending().empty());
    // Once ready, a file goes straight to the page.
    file("c.md", "c");
    editor->open_files({(dir / "c.md").string()});
    settle();
    EXPECT_EQ(page->calls.back().value["name"], "c.md");
}

// Read while the page loads: what the page is sent and what a save in place
// compares the file against are the same text, the one read then.
TEST_F(Root, FilesHandedOverBeforeThePageIsReadyAreReadMeanwhileAndKeptAsRead) {
    file("a.md", "as handed over");
    make();
    // One path does not exist, so the read that happens ahead has a failure to carry through to
    // the start as well.
    editor->open_files({(dir / "a.md").string(), (dir / "missing.md").string()});
    // Lets the early reads finish before the file changes. Without this, the test could not tell
    // text read ahead from text read after the start.
    settle();
    file("a.md", "changed while the page loaded");
    start_up();
    ASSERT_EQ(stream_names(), (std::vector<std::string>{"open1"}));
    EXPECT_EQ(page->streams[0].second, "as handed over");
    auto files = editor->files();
    ASSERT_EQ(files->entries.count(1), 1u);
    // A later save compares the disk with this fingerprint, so the change made meanwhile will show
    // up as a conflict instead of being overwritten.
    EXPECT_EQ(files->entries.at(1).loaded, Fingerprint::of("as handed over"));
    // The missing file turns into an error call, and it takes no stream and no place among the
    // open documents checked above.
    EXPECT_EQ(page->methods(), (std::vector<std::string>{"start", "open", "error"}));
    EXPECT_TRUE(files->read_ahead.empty() && files->reading_ahead.empty()) << "each text read ahead is taken";
}

TEST_F(Root, StoredSettingsThatAreNotJsonStartWithNullAndAnEmptyRecoverySendsNothing) {
    // Settings that cannot be parsed must not stop the start: the page gets null, both in the
    // script's facts and in the start call.
    ASSERT_TRUE(zox_part_preferences::set(files::kSettingsKey, "{not json"));
    ASSERT_TRUE(zox_part_preferences::set(files::kRecoveryKey, ""));
    make();
    start_up();
    ASSERT_EQ(page->methods(), (std::vector<std::string>{"start"}));
    EXPECT_EQ(page->calls[0].value, json(nullptr));
    EXPECT_TRUE(page->streams.empty());
    EXPECT_TRUE(editor->ready());
    // No file follows: the page makes its blank document.
    ASSERT_EQ(facts.size(), 1u);
    EXPECT_EQ(facts[0].settings, json(nullptr));
    EXPECT_EQ(facts[0].opening, 0u);
}

// Without a session bus each launch is its own process: a start restores the
// work of editor instances that are gone, never of one that still runs.
TEST_F(Root, TheStartRestoresOnlyTheWorkOfGoneInstancesAndTheEditorKeepsItAsItsOwn) {
    const std::string gone = R"({"documents":[{"name":"gone.txt","text":"gone's work"}]})";
    // Holding this pointer keeps the instance running for the whole test. The one in the next
    // store call is a temporary that is destroyed at the end of its statement, so its entry
    // outlives it and counts as gone.
    auto running = files::make_recovery_instance();
    ASSERT_TRUE(running->store("running's work"));
    ASSERT_TRUE(files::make_recovery_instance()->store(gone));
    make();
    start_up();
    using Streams = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(page->streams, (Streams{{"recovery", gone}}));
    EXPECT_EQ(page->methods(), (std::vector<std::string>{"start"}));
    // The page reloads: what the editor took comes back to it, and nothing else.
    editor->disconnected();
    // Cleared so that the next comparison sees just what the second start sends.
    page->streams.clear();
    start_up();
    EXPECT_EQ(page->streams, (Streams{{"recovery", gone}}));
    // Its page's empty recovery (nothing unsaved) leaves only the running instance's entry.
    ASSERT_TRUE(files::receive(*editor->files(), chunk("recovery", 8, 0, "", true)));
    EXPECT_EQ(stored_recovery(), (files::RecoveryEntries{{running->id(), {"running's work"}}}));
}

TEST_F(Root, AFailedStartShowsTheUnavailableAlertAndKeepsThePendingFiles) {
    struct Case {
        const char *what;
        std::function<void(Root &)> spoil;
    };
    // The script's result must be exactly the text true: the quoted form is a JSON string and does
    // not count. A true that arrives after the generation moved from 1 to 2, or vanished, belongs
    // to a page that is no longer there.
    const Case cases[] = {
        {"script gives false",
         [](Root &t) { t.host->answer = [](auto &) { return std::optional<std::string>("false"); }; }},
        {"script gives \"true\" quoted",
         [](Root &t) { t.host->answer = [](auto &) { return std::optional<std::string>("\"true\""); }; }},
        {"evaluation fails",
         [](Root &t) { t.host->answer = [](auto &) { return std::optional<std::string>(); }; }},
        {"page reloaded meanwhile", [](Root &t) { t.host->while_evaluating = [&t] { t.host->gen = 2; }; }},
        {"page went away meanwhile",
         [](Root &t) { t.host->while_evaluating = [&t] { t.host->gen.reset(); }; }},
        {"start times out",
         [](Root &t) {
             // Here the script succeeds and the start call that follows fails, so the later step
             // is covered too.
             t.page->answers["start"] = [](const json &) -> CallResult {
                 return std::unexpected(ChannelError{ChannelError::Kind::Timeout, {}});
             };
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round needs a new host and page, or the answers spoiled by the previous case would
        // leak into this one.
        host = std::make_shared<FakeHost>();
        page = std::make_shared<FakePage>();
        const std::string unsaved = R"({"documents":[{"name":"n.txt","text":"unsaved"}]})";
        // Stored again each round, so an empty stream list means recovery was withheld and not
        // that there was none to send.
        ASSERT_TRUE(zox_part_preferences::set(files::kRecoveryKey, unsaved));
        file("p.md", "p");
        make(false);
        // Must come after the new host and page are in place, since it changes those objects, and
        // before start_up uses them.
        c.spoil(*this);
        editor->open_files({(dir / "p.md").string()});
        start_up();
        EXPECT_EQ(alert_waiting(),
                  "The editor could not start. Check that the system web view is available.");
        EXPECT_FALSE(editor->ready());
        // The path stays queued, so a failed start does not lose the file the user asked for.
        EXPECT_EQ(editor->pending(), (std::vector<std::string>{(dir / "p.md").string()}));
        EXPECT_TRUE(page->streams.empty()) << "no recovery";
        // Dismisses the alert; left open, it would still be pending when the next round looks for
        // its own.
        answer_panel({});
        settle();
        EXPECT_FALSE(alert_waiting());
    }
}

TEST_F(Root, ABrokenPackagedResourceEndsTheProgramInsteadOfAStartThatNeverCame) {
    script_stop = "packaged editor resource";
    make();
    start_up();
    // The hook only records the message, so the test can go on to see that neither a script nor a
    // page call followed.
    EXPECT_EQ(stops, (std::vector<std::string>{"packaged editor resource"}));
    EXPECT_TRUE(host->scripts.empty());
    EXPECT_TRUE(page->calls.empty());
}

TEST(RootStop, TheStopEndsTheProcessWithItsMessage) {
    // This style runs the test program anew for the child instead of continuing in a forked copy,
    // which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The call must exit with status 101 and its error output must match the message; returning
    // normally would fail the test.
    EXPECT_EXIT(stop_program("packaged editor resource"), ::testing::ExitedWithCode(101),
                "zox-editor: packaged editor resource");
}

TEST_F(Root, ADisconnectForgetsOpenDocumentsAndRecentFilesBeforeTheNextStart) {
    file("r.md", "r");
    make();
    start_up();
    editor->open_files({(dir / "r.md").string()});
    settle();
    ASSERT_EQ(editor->files()->entries.size(), 1u);
    editor->disconnected();
    EXPECT_FALSE(editor->ready());
    EXPECT_TRUE(editor->files()->entries.empty());
    EXPECT_TRUE(editor->files()->recent().empty());
    // The counter starts over with the page, so the file opened after the next start gets id 1
    // again, as checked at the end.
    EXPECT_EQ(editor->files()->last_id, 0u);
    file("late.md", "late");
    editor->open_files({(dir / "late.md").string()});
    EXPECT_EQ(editor->pending().size(), 1u) << "held until the page is ready again";
    start_up();
    EXPECT_EQ(page->calls.back().value["id"], 1);
}

// Anything but a JSON true keeps the window open, including 1, the string "true" and a call that
// failed. Unsaved work is therefore not lost to an unclear answer.
TEST_F(Root, TheWindowClosesOnlyWhenAReadyPageAnswersTrue) {
    struct Case {
        const char *what;
        CallResult reply;
        bool closes;
    };
    const Case cases[] = {
        {"true", json(true), true},
        {"false", json(false), false},
        {"1", json(1), false},
        {"\"true\"", json("true"), false},
        {"null", json(nullptr), false},
        {"timeout", std::unexpected(ChannelError{ChannelError::Kind::Timeout, {}}), false},
        {"disconnected", std::unexpected(ChannelError{ChannelError::Kind::Disconnected, {}}), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        page = std::make_shared<FakePage>();
        stayed_open = 0;
        // Opens a new window each round, so closed() looks at the one belonging to this case.
        make();
        start_up();
        page->answers["quit"] = [&](const json &) { return c.reply; };
        editor->close_requested();
        settle();
        ASSERT_EQ(page->methods().back(), "quit");
        // The page has 600'000 ms, ten minutes, to answer quit, against fifteen seconds for start.
        EXPECT_EQ(page->calls.back().ms, 600'000u);
        EXPECT_EQ(page->calls.back().value, json(nullptr));
        EXPECT_EQ(closed(), c.closes);
        // A window that stays open ends the Quit that may wait on it.
        EXPECT_EQ(stayed_open, c.closes ? 0 : 1);
        // A refused close leaves the window open, so it is closed by hand before the next round.
        if (!closed())
            window->close();
        settle();
    }
}

// start_up is not called, so there is no ready page to ask; waiting for an answer would leave a
// window that cannot be closed.
TEST_F(Root, AWindowWhosePageIsNotReadyClosesWithoutAsking) {
    make();
    editor->close_requested();
    settle();
    EXPECT_TRUE(closed());
    EXPECT_TRUE(page->calls.empty());
}

TEST_F(Root, ThemeChangesAreSentToThePage) {
    make();
    // Sent although the start has not run: theme is the one call the page receives.
    editor->theme_changed(true);
    settle();
    ASSERT_EQ(page->methods(), (std::vector<std::string>{"theme"}));
    EXPECT_EQ(page->calls[0].value, json(true));
}

} // namespace
} // namespace zoxapp::test

namespace zoxapp::test {
namespace {

// The shell's Quit asks every window; the editor's window answers later, from
// its page. A "no" must end that Quit, or a later plain close would quit.
TEST_F(Root, APageThatRefusesToQuitEndsTheShellsPendingQuit) {
    // The second case adds a window that never answers, so the Quit must end on the editor's
    // refusal even while another window is still open.
    struct Case {
        const char *what;
        bool other_window_open;
    };
    for (const Case c : {Case{"editor alone", false}, Case{"another window open", true}}) {
        SCOPED_TRACE(c.what);
        page = std::make_shared<FakePage>();
        make();
        start_up();
        int quits = 0;
        // Labels used by this handshake alone; they need not match the real window.
        const zox_toolkit_appkit::shell::QuitHandshake::WindowKey editor_window = 1, other = 2;
        zox_toolkit_appkit::shell::QuitHandshake shell({
            .ask =
                [&](auto key) {
                    // Reads the fixture's editor when asked, so the request reaches the
                    // replacement made further down and not the editor from make. The other window
                    // gets no action at all.
                    if (key == editor_window)
                        editor->close_requested();
                    return false; // a close hook decides later
                },
            .close = [](auto) {},
            .quit = [&] { ++quits; },
        });
        // Replaces the editor from make, because its stays-open hook must call the shell, which
        // did not exist at that point. The new editor keeps the same page, host and window, and it
        // needs a start of its own to be ready.
        editor = std::make_shared<Editor>(page, host, window,
                                          EditorHooks{[](const StartFacts &) { return std::string("s"); },
                                                      [](const std::string &) {}, [&] { shell.settled(); }});
        start_up();
        page->answers["quit"] = [](const json &) -> CallResult { return json(false); };
        std::vector<zox_toolkit_appkit::shell::QuitHandshake::WindowKey> open{editor_window};
        if (c.other_window_open)
            open.push_back(other);
        shell.request(open);
        settle();
        EXPECT_EQ(page->methods().back(), "quit");
        // The refusal travels from the page's false through the editor's stays-open hook to
        // shell.settled(), which ends the pending Quit.
        EXPECT_FALSE(shell.pending()) << "the Quit is over";
        // The user closes the editor window by hand: no quit without a new Quit.
        shell.closed(editor_window);
        // Had the Quit still been pending, closing this window could have completed it and raised
        // the count to 1.
        EXPECT_EQ(quits, 0);
        if (!closed())
            window->close();
        settle();
    }
}

} // namespace
} // namespace zoxapp::test
