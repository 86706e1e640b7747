// The application shell over GTK: the run loop and its queue, windows and
// their close path, the menu bar, dialogs, the toolbar and quitting.
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/app_menus/app_menus.h"
#include "zox_toolkit_appkit/applications/handlers.h"
#include "zox_toolkit_appkit/color/appearance.h"
#include "zox_toolkit_appkit/dialogs/present.h"
#include "zox_toolkit_appkit/shell/platform.h"
#include "zox_toolkit_appkit/toolbar/toolbar.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "platform/appkit/app_window.h"
#include "platform/appkit/application.h"
#include "platform/appkit/clipboard.h"
#include "platform/appkit/dialogs.h"
#include "platform/appkit/flipped.h"
#include "platform/appkit/icon_image.h"
#include "platform/appkit/main_queue.h"
#include "platform/appkit/menubar.h"
#include "platform/appkit/popover.h"
#include "platform/appkit/share_popover.h"
#include "platform/appkit/testing/synth.h"
#include "platform/appkit/text.h"
#include "platform/appkit/toolbar_box.h"

#include <gtk/gtk.h>

#include "zox_core/menu/menu_bar.h"
#include "zox_core/windows/windows.h"
#include "zox_part_preferences/native/standard_defaults.h"
#include "zox_process/testing/log_capture.h"
#include "zox_spec/props/node_patches.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::Event;
using zox_spec::MenuItem;
using zox_spec::NativeView;
using zox_spec::NodeId;
using zox_spec::PresentResult;
using Clock = std::chrono::steady_clock;

// Close questions are noted in asked and answered with agree, so a test steers a close by setting
// one field. Tests that need an answer per window install an asker of their own.
class ShellTest : public AppKitTest {
protected:
    void SetUp() override {
        // GLib picks its settings backend on first use, so the variable has to be set before the
        // base set-up. The memory backend keeps the test's writes out of the user's settings.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        AppKitTest::SetUp();
        app_menus::set_app_name("Zox");
        // Installed anew for each test, which also replaces an asker that the test before put in
        // its place.
        windows::set_close_asker([this](NodeId node) {
            asked.push_back(node);
            return agree;
        });
    }
    void TearDown() override {
        windows::reset();
        app_menus::reset();
        // What the windows and menus queued while they went runs here, while the application is
        // still known.
        pa::drain_main_loop();
        pa::app_forget();
        AppKitTest::TearDown();
    }

    // The owner comes back as the node of the window's events: open(7) is reported as NodeId{7}.
    NativeView open(std::uint64_t owner, std::string title = "Doc") {
        zox_spec::WindowOptions options;
        options.title = std::move(title);
        options.width = 320;
        options.height = 200;
        auto view = toolkit().open_window(owner, options, false);
        EXPECT_TRUE(view.has_value());
        pa::settle(widget_of(*view));
        return *view;
    }

    // Picks the events of one type out of all that were recorded, in the order they came, with the
    // node each was for. The result is a copy: it stays valid when events is cleared, and a later
    // report needs a new call.
    template <class T> std::vector<std::pair<NodeId, T>> taken() {
        std::vector<std::pair<NodeId, T>> out;
        for (auto &[node, e] : events)
            if (const T *t = e.template get_if<T>())
                out.emplace_back(node, *t);
        return out;
    }

    std::vector<NodeId> asked;
    bool agree = true;
};

TEST_F(ShellTest, RunStartsTheMainWindowHandsItToReadyAndEndsOnQuit) {
    shell::AppKitPlatform platform(false);
    zox_spec::WindowOptions options;
    options.title = "Runner";
    options.width = 300;
    options.height = 180;
    int readies = 0;
    std::vector<int> order;
    std::optional<Clock::time_point> delayed_at, zero_at;
    Clock::time_point posted;
    bool zero_ran_at_once = false;
    std::vector<int> primary_jobs_at; // the readies seen by each start-up job
    // Registered before run. The job notes how many readies it has seen, so the expected {0} says
    // both that it ran once and that no window had been handed over yet.
    shell::when_primary([&] { primary_jobs_at.push_back(readies); });
    // run blocks until the program quits, so the callback and the jobs it posts can refer to the
    // locals above.
    platform.run(toolkit(), options,
                 [&](zox_spec::Toolkit &tk, NativeView content, double width, double height) {
                     ++readies;
                     EXPECT_EQ(&tk, &toolkit());
                     EXPECT_NE(content.raw, 0u);
                     EXPECT_EQ(width, 300);
                     EXPECT_EQ(height, 180);
                     EXPECT_EQ(pa::app_window_title(windows::window_for(widget_of(content))), "Runner");
                     // Posts from several threads run in order on this one.
                     for (int i = 0; i < 3; ++i)
                         platform.post([&, i] { order.push_back(i); });
                     // The join makes the thread's post come after the three above, so the
                     // expected order 0, 1, 2, 3 is certain although two threads post.
                     std::thread([&] { platform.post([&] { order.push_back(3); }); }).join();
                     // Taken before the timer is armed, so the measured span covers the full 1500
                     // ms.
                     posted = Clock::now();
                     platform.post_delayed(0, [&] { zero_at = Clock::now(); });
                     // Read while the ready callback is still running: a value here would mean
                     // that the job ran inside post_delayed.
                     zero_ran_at_once = zero_at.has_value();
                     platform.post_delayed(1500, [&] {
                         delayed_at = Clock::now();
                         toolkit().quit_app();
                     });
                 });
    pa::testing::take_gtk_problems(); // no session bus here
    EXPECT_EQ(readies, 1);
    EXPECT_EQ(primary_jobs_at, std::vector<int>{0}) << "once, before the window is built";
    std::vector<zox_spec::Lifecycle> phases;
    for (auto &[node, e] : taken<Event::Lifecycle>())
        phases.push_back(e.phase);
    // Guards the end() - 2 below, which needs two elements.
    ASSERT_GE(phases.size(), 2u);
    // The last two phases are compared and no more, as how often the program became active before
    // depends on the display.
    EXPECT_EQ(std::vector(phases.end() - 2, phases.end()),
              (std::vector{zox_spec::Lifecycle::WillTerminate, zox_spec::Lifecycle::DidExit}))
        << "the core hears of the end before run returns";
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(zero_ran_at_once) << "a 0 ms job runs on a later turn, never inside its poster";
    ASSERT_TRUE(zero_at && delayed_at);
    EXPECT_GE(*delayed_at - posted, std::chrono::milliseconds(1500));
}

TEST_F(ShellTest, TheApplicationIsActiveWithItsWindowsAndZoxDumpLogsTheWidgetTree) {
    setenv("ZOX_DUMP", "", 1);
    zox_process::testing::LogCapture log;
    shell::AppKitPlatform platform(false);
    zox_spec::WindowOptions options;
    options.title = "Active";
    options.width = 300;
    options.height = 180;
    // Declared outside the callback so that the input made in a job lives until run has returned.
    std::unique_ptr<pa::testing::Synth> synth;
    platform.run(toolkit(), options, [&](zox_spec::Toolkit &, NativeView content, double, double) {
        pa::Widget *main = windows::window_for(widget_of(content));
        platform.post_delayed(200, [&, main] {
            synth = std::make_unique<pa::testing::Synth>(main); // gives the window the keyboard
        });
        // Leaves the dump, due two seconds in, some 600 ms to come.
        platform.post_delayed(2600, [] { pa::app_quit(); });
    });
    // The environment belongs to the whole process; left set, the variable would reach the tests
    // after this one.
    unsetenv("ZOX_DUMP");
    synth.reset();
    pa::testing::take_gtk_problems();
    std::vector<zox_spec::Lifecycle> phases;
    for (auto &[node, e] : taken<Event::Lifecycle>()) {
        EXPECT_EQ(node, NodeId::application());
        phases.push_back(e.phase);
    }
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.front(), zox_spec::Lifecycle::DidBecomeActive);
    // Counted over the whole run, so a second report when the input hands the window the keyboard
    // would fail here.
    EXPECT_EQ(std::count(phases.begin(), phases.end(), zox_spec::Lifecycle::DidBecomeActive), 1);
    EXPECT_EQ(log.count("ZoxFlipped"), 1u) << "the dump comes once, two seconds in";
}

TEST_F(ShellTest, StartUpRegistersThePackagedFontsAndWarnsOfOnesThatDoNotLoad) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("zox-fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / "good.ttf",
                  fs::copy_options::overwrite_existing);
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // start-up reads the folder.
    std::ofstream(dir / "bad.ttf") << "no font in here";
    setenv("ZOX_FONT_ROOT", dir.c_str(), 1);
    zox_process::testing::LogCapture log;
    shell::AppKitPlatform platform(false);
    zox_spec::WindowOptions options;
    platform.run(toolkit(), options, [&](zox_spec::Toolkit &, NativeView, double, double) {
        // Quits on a first turn of the loop: the fonts are handled at start-up, so nothing more
        // has to happen.
        platform.post([] { pa::app_quit(); });
    });
    unsetenv("ZOX_FONT_ROOT");
    pa::testing::take_gtk_problems();
    // The two counts work together: one warning in all, and it names bad.ttf, so good.ttf caused
    // none.
    EXPECT_EQ(log.count("could not register bundled font"), 1u);
    EXPECT_EQ(log.count("could not register bundled font " + (dir / "bad.ttf").string()), 1u)
        << "start-up goes on past a file that does not load";
    // With an error code, a folder that cannot be removed does not throw and fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST_F(ShellTest, AWindowThatStartsHiddenIsMadeAndReadiedButNotShown) {
    shell::AppKitPlatform platform(false);
    zox_spec::WindowOptions options;
    options.hidden = true;
    // The shown flags start as true, so the test also fails if the job that reads them does not
    // run.
    bool ready = false, main_shown = true, secondary_shown = true;
    platform.run(toolkit(), options, [&](zox_spec::Toolkit &tk, NativeView content, double, double) {
        ready = true;
        pa::Widget *main = windows::window_for(widget_of(content));
        zox_spec::WindowOptions hidden;
        hidden.hidden = true;
        NativeView second = *tk.open_window(81, hidden, false);
        // The 200 ms give a window that is wrongly shown a little late the time to appear.
        platform.post_delayed(200, [&, main, second] {
            main_shown = pa::is_visible(main);
            secondary_shown = pa::is_visible(windows::window_for(widget_of(second)));
            pa::app_quit();
        });
    });
    pa::testing::take_gtk_problems();
    EXPECT_TRUE(ready);
    EXPECT_FALSE(main_shown);
    EXPECT_FALSE(secondary_shown);
}

TEST_F(ShellTest, AJobThatPostsItselfLetsTimersAndEventsRunBetweenTurns) {
    // The cap ends the chain even when the queue runs each repost in the same turn; the test then
    // fails instead of hanging.
    constexpr int kCap = 1'000'000;
    int reposts = 0;
    std::optional<int> at_timer;
    // The job posts itself again until the timer has fired or the cap is reached. It holds itself
    // by reference, so the function object has to outlive the reposts.
    std::function<void()> again = [&] {
        if (++reposts < kCap && !at_timer)
            pa::post_main(again);
    };
    // Notes how far the reposts had come when the timer got its turn. Had one turn run them all,
    // it would read 1,000,000.
    pa::post_main_after(5, [&] { at_timer = reposts; });
    pa::post_main(again);
    EXPECT_TRUE(spin_until([&] { return at_timer.has_value(); }, 10000));
    ASSERT_TRUE(at_timer);
    EXPECT_LT(*at_timer, kCap) << "the timer waited for every repost: one turn ran them all";
    spin_until([&] { return reposts >= kCap || at_timer; }, 100);
}

TEST_F(ShellTest, TheMainWindowKeepsItsSizeAndMaximizedStateInTheUserDefaults) {
    auto &defaults = zox_part_preferences::standard_defaults();
    (void)defaults.set_object("zox.main.width", std::int64_t(333));
    (void)defaults.set_object("zox.main.height", std::int64_t(222));
    (void)defaults.set_object("zox.main.maximized", false);
    zox_spec::WindowOptions options;
    // make_main reads the stored values, so they are written before it. The options name no size,
    // and the window starts at 333 by 222.
    pa::Widget *main = windows::make_main(options);
    EXPECT_EQ(pa::window_default_size(main), (std::pair{333, 222}));
    pa::app_window_present(main);
    pa::settle(main);
    pa::app_window_set_size(main, 410, 300);
    // The new size differs from the stored one in both numbers, so finding 410 and 300 afterwards
    // proves that the close wrote them.
    pa::app_window_request_close(main); // no handler: it closes, and the size is kept
    EXPECT_EQ(defaults.integer_for_key("zox.main.width"), 410);
    EXPECT_EQ(defaults.integer_for_key("zox.main.height"), 300);

    // A window placed by ZOX_WINDOW neither restores nor saves.
    setenv("ZOX_WINDOW", "", 1);
    pa::Widget *managed = windows::make_main(options);
    // 480 by 640 rather than the stored 410 by 300: nothing was restored.
    EXPECT_EQ(pa::window_default_size(managed), (std::pair{480, 640}));
    pa::app_window_present(managed);
    pa::settle(managed);
    pa::app_window_set_size(managed, 500, 500);
    pa::app_window_request_close(managed);
    unsetenv("ZOX_WINDOW");
    // Still 410 and not 500, so the close of the second window stored nothing.
    EXPECT_EQ(defaults.integer_for_key("zox.main.width"), 410);
    pa::drain_main_loop();
}

TEST_F(ShellTest, WindowsOpenTitleReportAndCloseThroughTheCloseRequest) {
    NativeView view = open(7, "First");
    pa::Widget *window = windows::window_for(widget_of(view));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(pa::app_window_title(window), "First");
    // The window is addressed through its content view, as in the other toolkit calls here.
    toolkit().set_window_title(view, "Renamed");
    EXPECT_EQ(pa::app_window_title(window), "Renamed");
    std::optional<zox_geometry::Rect> frame = toolkit().window_frame(view);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->x, 0);
    EXPECT_EQ(frame->y, 0) << "with no main window the first one opens at the work area's corner";
    // The size is reported from the loop, so the test turns it until the event is there.
    EXPECT_TRUE(spin_until([&] { return !taken<Event::WindowResized>().empty(); }));
    EXPECT_EQ(taken<Event::WindowResized>().front().first, NodeId{7});

    // The handler says no: the window stays and nothing closes.
    agree = false;
    pa::app_window_request_close(window);
    pa::drain_main_loop();
    // Asked once, about the node that was given as the owner.
    EXPECT_EQ(asked, std::vector<NodeId>{NodeId{7}});
    EXPECT_TRUE(taken<Event::WindowClosing>().empty());
    // The view still leads to its window, which shows that the refused close left it in place.
    EXPECT_EQ(windows::window_for(widget_of(view)), window);

    agree = true;
    pa::app_window_request_close(window);
    pa::drain_main_loop();
    // One report for two requests: the refused one added none.
    ASSERT_EQ(taken<Event::WindowClosing>().size(), 1u);
    EXPECT_EQ(taken<Event::WindowClosing>().front().first, NodeId{7});
    // The window is gone from the table while the view's handle still exists; releasing that is
    // left to the owner.
    EXPECT_EQ(windows::window_for(widget_of(view)), nullptr);
    toolkit().release(view); // the core's teardown

    // close_window destroys at once, without asking.
    NativeView second = open(8);
    asked.clear();
    toolkit().close_window(second);
    // The list was cleared just before, so an entry here could come from close_window alone.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(taken<Event::WindowClosing>().back().first, NodeId{8});
    toolkit().release(second);
}

TEST_F(ShellTest, ReleasingAWindowRootDestroysItWithoutAClosingReport) {
    NativeView view = open(9);
    // The owner itself lets go of the view here, so there is no one to tell of a close: the window
    // goes and no event is sent.
    toolkit().release(view);
    pa::drain_main_loop();
    EXPECT_TRUE(taken<Event::WindowClosing>().empty());
    EXPECT_TRUE(windows::all().empty());
}

MenuItem action(std::string title, std::uint64_t id, bool enabled = true) {
    MenuItem m = MenuItem::item(std::move(title), id);
    m.enabled = enabled;
    return m;
}

TEST_F(ShellTest, MenuBarInEveryWindowFiresActionsAndKeepsEnabledStatePerMenu) {
    // The menu is set before any window is open, and the window opened next must still carry it.
    // Id 7 stands in both menus on purpose, once disabled and once enabled.
    toolkit().set_app_menu({MenuItem::submenu("Tools", {action("Run", 5), action("Seven off", 7, false)}),
                            MenuItem::submenu("More", {action("Seven on", 7, true)})});
    NativeView view = open(10);
    pa::Widget *window = windows::window_for(widget_of(view));
    std::vector<std::string> titles = pa::menubar_titles(window);
    // At least four: the one named for the application, the two given here and one more from the
    // framework.
    ASSERT_GE(titles.size(), 4u);
    EXPECT_EQ(titles[0], "Zox");
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Tools"), titles.end());

    // menubar_action_for turns a title into the name that the other menu bar calls take. Here it
    // is looked up in the window where it is used.
    ASSERT_TRUE(pa::menubar_activate(window, pa::menubar_action_for(window, "Run")));
    ASSERT_EQ(taken<Event::MenuAction>().size(), 1u);
    EXPECT_EQ(taken<Event::MenuAction>()[0].second.action, 5u);
    // A menu action goes to the application node and not to node 10, although it was picked in
    // that window's bar.
    EXPECT_EQ(taken<Event::MenuAction>()[0].first, NodeId::application());

    // One id, disabled in one menu and enabled in another: each keeps its own.
    EXPECT_FALSE(pa::menubar_enabled(window, pa::menubar_action_for(window, "Seven off")));
    EXPECT_TRUE(pa::menubar_enabled(window, pa::menubar_action_for(window, "Seven on")));
    // Activating a disabled item says false and reports nothing, so the count below is still 1.
    EXPECT_FALSE(pa::menubar_activate(window, pa::menubar_action_for(window, "Seven off")));
    EXPECT_EQ(taken<Event::MenuAction>().size(), 1u);
    toolkit().release(view);
}

TEST_F(ShellTest, EscapeReachesAMenuItemBeforeTheFocusedSearchField) {
    using K = zox_spec::ToolbarItemKind;
    // The menu item has id 21 and the search field 22, so the reported id tells which of the two
    // took the key.
    MenuItem stop = MenuItem::item("Stop", 21);
    stop.shortcut = zox_spec::Shortcut{zox_spec::ShortcutKey::from("Escape"), false};
    toolkit().set_app_menu({MenuItem::submenu("Tools", {stop})});
    NativeView view = open(12);
    pa::Widget *window = windows::window_for(widget_of(view));
    zox_spec::ToolbarItem search;
    search.identifier = "find";
    search.kind = K{K::Search{"text", "Find", {}}};
    search.action = 22;
    ASSERT_TRUE(toolkit().edit_toolbar(view, {zox_spec::ToolbarOp{zox_spec::ToolbarOp::Insert{search, 0}}}));
    pa::Widget *field = toolbar::item_widget(window, "find");
    // Making the input gives the window the keyboard, so the field is focused after that and not
    // before.
    pa::testing::Synth synth(window);
    pa::bar_focus(field);
    pa::testing::Synth::pump(50);
    // Drops the reports of opening the window and building the toolbar; what is counted below
    // comes from the key press.
    events.clear();
    synth.tap("Escape");
    EXPECT_TRUE(spin_until([&] { return !taken<Event::MenuAction>().empty(); }, 1000))
        << "the search field would take Escape first";
    ASSERT_EQ(taken<Event::MenuAction>().size(), 1u);
    EXPECT_EQ(taken<Event::MenuAction>()[0].second.action, 21u);
    toolkit().release(view);
}

TEST_F(ShellTest, TheDefaultBarEndsWithWindowAndPasteWaitsForTheClipboard) {
    NativeView view = open(13);
    pa::Widget *window = windows::window_for(widget_of(view));
    EXPECT_EQ(pa::menubar_titles(window), (std::vector<std::string>{"Zox", "Edit", "Window"}))
        << "no New Window command: no File menu";
    EXPECT_TRUE(pa::menubar_enabled(window, pa::menubar_action_for(window, "Bring All to Front")));

    // The name is kept, since the item's title does not change when it is enabled.
    std::string paste = pa::menubar_action_for(window, "Paste");
    ASSERT_FALSE(paste.empty());
    pa::clipboard_set({});
    // The core allows Paste here, so the clipboard alone can be the reason that it stays disabled.
    toolkit().set_edit_state(
        {.can_cut = false, .can_copy = false, .can_paste = true, .can_select_all = false});
    EXPECT_FALSE(pa::menubar_enabled(window, paste)) << "an empty clipboard has nothing to paste";
    auto text = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{'h', 'i'});
    pa::clipboard_set({{pa::kClipboardText, text}});
    // The bar learns of new clipboard content through the loop, hence the wait.
    EXPECT_TRUE(spin_until([&] { return pa::menubar_enabled(window, paste); }, 1000));
    toolkit().release(view);
}

TEST_F(ShellTest, EditItemsFollowTheEditAndUndoStateAndGoToTheCore) {
    toolkit().set_app_menu({});
    NativeView view = open(11);
    pa::Widget *window = windows::window_for(widget_of(view));
    std::string copy = pa::menubar_action_for(window, "Copy");
    ASSERT_FALSE(copy.empty());
    // The list of application menus is empty, so this is the framework's own Edit menu, in the
    // state it has before set_edit_state is called.
    EXPECT_FALSE(pa::menubar_enabled(window, copy)) << "nothing to copy before the core says so";
    toolkit().set_edit_state(
        {.can_cut = false, .can_copy = true, .can_paste = false, .can_select_all = true});
    EXPECT_TRUE(pa::menubar_enabled(window, copy));
    ASSERT_TRUE(pa::menubar_activate(window, copy));
    // With no text widget in focus the command goes to the core as an Edit event.
    ASSERT_EQ(taken<Event::Edit>().size(), 1u);
    EXPECT_EQ(taken<Event::Edit>()[0].second.op, zox_spec::EditOp::Copy);

    // Undo is possible and named Typing; redo is not possible and has no name.
    toolkit().set_undo_state({"Typing", "", true, false});
    // Looked up after the state was set, because the title has changed with it: "Undo" plus the
    // name "Typing".
    std::string undo = pa::menubar_action_for(window, "Undo Typing");
    ASSERT_FALSE(undo.empty()) << "the undo title carries the action name";
    EXPECT_TRUE(pa::menubar_enabled(window, undo));
    // With an empty name the title stays plain "Redo".
    EXPECT_FALSE(pa::menubar_enabled(window, pa::menubar_action_for(window, "Redo")));
    ASSERT_TRUE(pa::menubar_activate(window, undo));
    ASSERT_EQ(taken<Event::UndoRedo>().size(), 1u);
    // Undo and redo share one event type; false in redo means undo.
    EXPECT_FALSE(taken<Event::UndoRedo>()[0].second.redo);
    toolkit().release(view);
}

// The focused text widget answers for the edit items, before the core's state.
TEST_F(ShellTest, EditItemsFollowTheFocusedTextFieldAndActOnIt) {
    toolkit().set_app_menu({});
    NativeView view = open(14);
    pa::Widget *window = windows::window_for(widget_of(view));
    // A bare GTK entry put straight into the window's content, so the core knows nothing of it.
    GtkWidget *entry = gtk_entry_new();
    pa::flipped_append(widget_of(view), entry);
    pa::set_child_frame(entry, {10, 10, 200, 30});
    pa::settle(entry);
    gtk_editable_set_text(GTK_EDITABLE(entry), "hello");
    gtk_widget_grab_focus(entry);
    // Focusing a GTK entry can select its whole text. The empty range clears that, so that the
    // field starts with nothing to cut or copy.
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, 0);
    // Looks the action up by title on each call, so the answer reflects the bar as it is at that
    // moment.
    auto enabled = [&](const char *title) {
        return pa::menubar_enabled(window, pa::menubar_action_for(window, title));
    };
    // The core allows everything, so a disabled item below can be explained by the field alone.
    toolkit().set_edit_state({.can_cut = true, .can_copy = true, .can_paste = true, .can_select_all = true});
    EXPECT_FALSE(enabled("Cut")) << "the field has no selection, whatever the core says";
    EXPECT_FALSE(enabled("Copy"));
    EXPECT_TRUE(enabled("Select All"));
    // Selects the characters 0 and 1, "he", so that cutting them from "hello" leaves "llo".
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, 2);
    EXPECT_TRUE(enabled("Cut")) << "a new selection enables them at once";
    EXPECT_TRUE(enabled("Copy"));
    events.clear();
    ASSERT_TRUE(pa::menubar_activate(window, pa::menubar_action_for(window, "Cut")));
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(entry)), "llo");
    EXPECT_TRUE(taken<Event::Edit>().empty()) << "the field took it, not the core";
    // The cut took the selection with it, so there is nothing left to cut.
    EXPECT_FALSE(enabled("Cut"));
    toolkit().release(view);
}

TEST_F(ShellTest, AboutOpensTheAboutWindowWithTheVersionUnlessTheApplicationHasItsOwn) {
    // Collects the visible about dialogs among all of GTK's toplevels, including ones the toolkit
    // does not list as windows of its own.
    auto about_windows = [] {
        std::vector<GtkWidget *> out;
        // GTK owns this list and it is not released here. Each item fetched from it comes with a
        // reference that is given back below, so the returned pointers are borrowed.
        GListModel *all = gtk_window_get_toplevels();
        for (guint i = 0; i < g_list_model_get_n_items(all); ++i) {
            auto *w = static_cast<GtkWidget *>(g_list_model_get_item(all, i));
            if (GTK_IS_ABOUT_DIALOG(w) && gtk_widget_get_visible(w))
                out.push_back(w);
            g_object_unref(w);
        }
        return out;
    };
    zox_spec::WindowOptions launched;
    launched.version_text = "0.1.1";
    zox_core::windows::set_launch_options(launched);
    // Set before the menu is built, since the title "About Zox Editor" contains the name.
    app_menus::set_app_name("Zox Editor");
    toolkit().set_app_menu({MenuItem::submenu("File", {action("Open", 5)})});
    NativeView view = open(15);
    pa::Widget *window = windows::window_for(widget_of(view));
    ASSERT_TRUE(pa::menubar_activate(window, pa::menubar_action_for(window, "About Zox Editor")));
    ASSERT_TRUE(spin_until([&] { return about_windows().size() == 1; }));
    GtkWidget *about = about_windows()[0];
    EXPECT_STREQ(gtk_about_dialog_get_program_name(GTK_ABOUT_DIALOG(about)), "Zox Editor");
    // The framework's version text, the number isolated for right-to-left languages.
    EXPECT_STREQ(gtk_about_dialog_get_version(GTK_ABOUT_DIALOG(about)), "Version \u20680.1.1\u2069");
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(about)), GTK_WINDOW(window));
    EXPECT_TRUE(taken<Event::MenuAction>().empty());
    // Closed here because the second half of the test expects to find no about window at all.
    gtk_window_destroy(GTK_WINDOW(about));

    // An application's own About action is fired instead.
    zox_core::windows::set_reserved_actions(0, 31, 0, 0);
    toolkit().set_app_menu({MenuItem::submenu("File", {action("Open", 5)})});
    ASSERT_TRUE(pa::menubar_activate(window, pa::menubar_action_for(window, "About Zox Editor")));
    ASSERT_EQ(taken<Event::MenuAction>().size(), 1u);
    EXPECT_EQ(taken<Event::MenuAction>()[0].second.action, 31u);
    // A dialog that opened late would appear during this drain and fail the next check.
    pa::drain_main_loop();
    EXPECT_TRUE(about_windows().empty());
    // Reserved actions and launch options are kept outside the fixture, so they are put back to
    // empty for the tests that follow.
    zox_core::windows::set_reserved_actions(0, 0, 0, 0);
    zox_core::windows::set_launch_options({});
    toolkit().release(view);
}

TEST_F(ShellTest, QuitAsksEveryWindowAndQuitsOnlyWhenAllAgree) {
    NativeView a = open(21), b = open(22);
    // The second window's handler says no.
    windows::set_close_asker([&](NodeId node) {
        asked.push_back(node);
        return node == NodeId{21};
    });
    pa::Widget *window = windows::window_for(widget_of(a));
    ASSERT_TRUE(pa::menubar_activate(window, pa::menubar_action_for(window, "Quit Zox")));
    // Both are asked, in the order in which they were opened.
    EXPECT_EQ(asked, (std::vector<NodeId>{NodeId{21}, NodeId{22}}));
    EXPECT_TRUE(windows::quit_pending());
    EXPECT_TRUE(spin_until([] { return !windows::quit_pending(); })) << "the window that stayed cancels it";
    pa::drain_main_loop();
    EXPECT_FALSE(pa::app_quitting());
    // Window 21 agreed and has closed, so 22 is the one that is left.
    EXPECT_EQ(windows::all().size(), 1u);
    toolkit().release(a);

    // Now every window agrees: the program ends once they have closed.
    windows::set_close_asker([](NodeId) { return true; });
    // The second attempt calls request_quit directly instead of going through the menu.
    windows::request_quit();
    EXPECT_TRUE(spin_until([] { return pa::app_quitting(); }));
    // Quitting is reached with no window left: 22 closed this time as well.
    EXPECT_TRUE(windows::all().empty());
    toolkit().release(b);
}

TEST_F(ShellTest, AQuitWaitsForAHandlerThatClosesItsWindowAfterADialog) {
    NativeView a = open(31);
    // A handler that opens a dialog has to say no at first and close the window itself later; this
    // one stands for it.
    windows::set_close_asker([](NodeId) { return false; });
    zox_spec::PresentSpec save{
        zox_spec::PresentSpec::Alert{"Save changes?", std::nullopt, {{"Save"}, {"Cancel"}}}};
    toolkit().present(1, save);
    windows::request_quit();
    // Twenty turns with 5 ms between them, at least 100 ms in all, in which a quit with no dialog
    // open could lapse as in the test before.
    for (int i = 0; i < 20; ++i) {
        pa::drain_main_loop();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(windows::quit_pending()) << "an open dialog means the handler has not answered yet";
    // Button 0 is Save. With the answer the dialog is gone, and the quit hangs on the window
    // alone.
    pa::dialog_respond(dialogs::shown(1), 0);
    toolkit().close_window(a); // the handler agrees after the answer
    EXPECT_TRUE(spin_until([] { return pa::app_quitting(); }));
    toolkit().release(a);
}

TEST_F(ShellTest, AlertsAnswerTheirButtonIndexAndClosingIsCancelled) {
    zox_spec::PresentSpec alert{
        zox_spec::PresentSpec::Alert{"Sure?", "Really", {{"One"}, {"Two"}, {"Three"}}}};
    // A request without a window still gets its one answer, so the caller does not wait for good.
    toolkit().present(1, alert);
    ASSERT_EQ(taken<Event::Presented>().size(), 1u) << "no window: answered at once";
    EXPECT_EQ(taken<Event::Presented>()[0].second.result, PresentResult{PresentResult::Dismissed{}});
    events.clear();

    NativeView view = open(40);
    pa::Widget *window = windows::window_for(widget_of(view));
    toolkit().present(2, alert);
    ASSERT_NE(dialogs::shown(2), nullptr);
    EXPECT_EQ(pa::alert_buttons(dialogs::shown(2)), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(pa::dialog_transient_for(dialogs::shown(2)), window);
    // A dialog asked for while another shows stacks on it.
    toolkit().present(3, alert);
    // The dialog for request 3 hangs on the one for request 2 and not on the window.
    EXPECT_EQ(pa::dialog_transient_for(dialogs::shown(3)), static_cast<pa::Widget *>(dialogs::shown(2)));
    // The newer dialog is answered first, so the answers below come as request 3 and then 2. The 2
    // given here is the index of "Three".
    pa::dialog_respond(dialogs::shown(3), 2);
    // A response that is no button's index counts as a dismissal.
    pa::dialog_respond(dialogs::shown(2), -4);
    auto answers = taken<Event::Presented>();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].second.request, 3u);
    EXPECT_EQ(answers[0].second.result, PresentResult{PresentResult::Button{2}});
    EXPECT_EQ(answers[1].second.result, PresentResult{PresentResult::Dismissed{}});
    EXPECT_EQ(dialogs::shown(2), nullptr);

    zox_spec::PresentSpec prompt{
        zox_spec::PresentSpec::TextPrompt{"Name", "name", "draft", "OK", "Cancel", {}}};
    toolkit().present(4, prompt);
    pa::dialog_set_prompt_text(dialogs::shown(4), "typed");
    // In a text prompt, response 0 is OK and 1 is Cancel, so the typed text must not come back.
    pa::dialog_respond(dialogs::shown(4), 1);
    // A new prompt from the same spec: it starts with "draft" again, and what was typed into the
    // one before has left no trace.
    toolkit().present(5, prompt);
    pa::dialog_respond(dialogs::shown(5), 0);
    answers = taken<Event::Presented>();
    // Two answers from the alerts and two from the prompts, as the list was last cleared before
    // them.
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[2].second.result, PresentResult{PresentResult::Dismissed{}}) << "Cancel drops the text";
    EXPECT_EQ(answers[3].second.result, PresentResult{PresentResult::Text{"draft"}});

    // Dismissed by automation: gone, and no answer of its own.
    toolkit().present(6, alert);
    // The second call finds no dialog for the id any more and must do nothing.
    toolkit().dismiss(6);
    toolkit().dismiss(6);
    EXPECT_EQ(dialogs::shown(6), nullptr);
    pa::drain_main_loop();
    EXPECT_EQ(taken<Event::Presented>().size(), 4u);
    toolkit().release(view);
}

TEST_F(ShellTest, AnAnswerWhoseDeliveryFailsStillDropsItsDialog) {
    NativeView view = open(45);
    // Replaces the fixture's sink, so nothing is added to events until it is put back. It throws
    // on the answer and lets other events pass.
    toolkit().set_event_sink([](NodeId, Event e) {
        if (e.get_if<Event::Presented>())
            throw std::runtime_error("the core failed on the answer");
    });
    zox_spec::PresentSpec alert{zox_spec::PresentSpec::Alert{"Sure?", std::nullopt, {{"Yes"}}}};
    toolkit().present(1, alert);
    // The answer is delivered from within this call, so the throwing sink is reached before the
    // dialog's entry is checked.
    pa::dialog_respond(dialogs::shown(1), 0);
    EXPECT_EQ(dialogs::shown(1), nullptr) << "a stale entry would block a pending quit forever";
    toolkit().dismiss(1);
    // No dialog counts as open: a quit whose window says no lapses.
    windows::set_close_asker([](NodeId) { return false; });
    windows::request_quit();
    // The quit goes on waiting while a dialog counts as open, so its lapse shows that none is left
    // in the books.
    EXPECT_TRUE(spin_until([] { return !windows::quit_pending(); }));
    // Puts the recording sink back, so that what follows, the release and the teardown included,
    // is noted as usual.
    toolkit().set_event_sink(
        [this](zox_spec::NodeId node, zox_spec::Event e) { events.emplace_back(node, std::move(e)); });
    toolkit().release(view);
}

TEST_F(ShellTest, FileChoosersFilterAndAnswerPaths) {
    NativeView view = open(50);
    std::string dir = std::getenv("ZOX_TEST_SCRATCH") ? std::getenv("ZOX_TEST_SCRATCH") : "/tmp";
    std::filesystem::create_directories(dir);
    std::string file = dir + "/chosen.md";
    std::ofstream(file) << "# hi";
    zox_spec::PresentSpec open_file{
        zox_spec::PresentSpec::OpenFile{"Open", {{"Text", {"txt", "md"}}, {"Rich", {"rtf"}}}, false}};
    toolkit().present(1, open_file);
    ASSERT_NE(dialogs::shown(1), nullptr);
    // The suffixes of both filters are joined into one list, in the order given, so one file view
    // shows the files of either.
    EXPECT_EQ(pa::chooser_suffixes(dialogs::shown(1)), (std::vector<std::string>{"txt", "md", "rtf"}));
    // GTK's own filter decides, in any case of the extension.
    struct Shown {
        const char *name;
        bool shown;
    };
    // The cases cover letter case, a name with no dot, which has no extension, and a longer
    // extension that merely begins like a listed one.
    for (const Shown &s : {Shown{"README.MD", true}, Shown{"notes.Txt", true}, Shown{"a.md", true},
                           Shown{"photo.png", false}, Shown{"md", false}, Shown{"a.markdown", false}})
        EXPECT_EQ(pa::chooser_shows(dialogs::shown(1), s.name), s.shown) << s.name;
    pa::chooser_accept(dialogs::shown(1), file);
    // The chooser answers some turns later, hence the wait.
    ASSERT_TRUE(spin_until([&] { return !taken<Event::Presented>().empty(); }));
    // The answer is the plain path that was written above, not a URI.
    EXPECT_EQ(taken<Event::Presented>()[0].second.result, PresentResult{PresentResult::Paths{{file}}});

    zox_spec::PresentSpec save{zox_spec::PresentSpec::SaveFile{"Save", "Untitled.md", "", {}}};
    toolkit().present(2, save);
    // Again a response that stands for no choice, which a save dialog also answers as dismissed.
    pa::dialog_respond(dialogs::shown(2), -6);
    ASSERT_TRUE(spin_until([&] { return taken<Event::Presented>().size() == 2; }));
    EXPECT_EQ(taken<Event::Presented>()[1].second.result, PresentResult{PresentResult::Dismissed{}});
    pa::testing::take_gtk_problems();
    toolkit().release(view);
}

zox_spec::ToolbarItem bar_item(std::string id, zox_spec::ToolbarItemKind kind, std::uint64_t action) {
    zox_spec::ToolbarItem i;
    // The identifier serves as the label too. It is also the key by which update_toolbar and
    // item_widget find the item.
    i.identifier = id;
    i.label = id;
    i.kind = std::move(kind);
    i.action = action;
    return i;
}

zox_spec::ToolbarOp insert(zox_spec::ToolbarItem item, std::size_t at) {
    return zox_spec::ToolbarOp{zox_spec::ToolbarOp::Insert{std::move(item), at}};
}

zox_spec::ToolbarOp remove(std::string id) {
    return zox_spec::ToolbarOp{zox_spec::ToolbarOp::Remove{std::move(id)}};
}

TEST_F(ShellTest, ToolbarItemsReportAndPatchesStaySilent) {
    using K = zox_spec::ToolbarItemKind;
    NativeView view = open(60);
    pa::Widget *window = windows::window_for(widget_of(view));
    EXPECT_FALSE(toolkit().update_toolbar(view, {"a", zox_spec::ToolbarPatch::Enabled{false}}))
        << "no toolbar yet";
    // The view of the test's own root is in no window that the toolkit opened, so there is no bar
    // to edit.
    EXPECT_FALSE(toolkit().edit_toolbar(view_of(root), {}));
    events.clear();
    ASSERT_TRUE(toolkit().edit_toolbar(
        view, {insert(bar_item("a", K{K::Button{}}, 11), 0),
               insert(bar_item("s", K{K::Search{"", "Find", {}}}, 12), 1),
               insert(bar_item("t", K{K::Toggle{false}}, 13), 2),
               insert(bar_item("g", K{K::Segmented{{{"L", {}}, {"R", {}}}, 0}}, 14), 3)}));
    EXPECT_FALSE(toolkit().ui_idle()) << "the chrome settles for 120 ms";
    // The bar takes its height from the content, so building it reports a new content size.
    EXPECT_FALSE(taken<Event::WindowResized>().empty());
    pa::Widget *box = toolbar::bar_of(window);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(pa::bar_count(box), 4u) << "the sidebar tracking separator has no widget here";
    events.clear();

    pa::bar_click(toolbar::item_widget(window, "a"));
    pa::bar_type(toolbar::item_widget(window, "s"), "h");
    // A search field may hold typed text back for a moment before it reports it. Waiting for each
    // event keeps "h" and "hi" from arriving as one change.
    spin_until([&] { return events.size() == 2; }, 500);
    pa::bar_type(toolbar::item_widget(window, "s"), "i");
    spin_until([&] { return events.size() == 3; }, 500);
    // A patch from the core changes the field without a report: the list below has no TextChanged
    // for "x", while the submit that follows does carry it.
    EXPECT_TRUE(toolkit().update_toolbar(view, {"s", zox_spec::ToolbarPatch::SearchText{"x"}}));
    pa::bar_submit(toolbar::item_widget(window, "s"));
    // At least 20 ms of turns, so that a change wrongly reported for the patch would come before
    // the next clicks.
    for (int i = 0; i < 10; ++i) {
        pa::drain_main_loop();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pa::bar_click(toolbar::item_widget(window, "t"));
    // The toggle started off, so the two clicks report on and then off.
    pa::bar_click(toolbar::item_widget(window, "t"));
    pa::bar_choose_segment(toolbar::item_widget(window, "g"), 1);
    // Sets the toggle from the core's side. The list below has no third OnOff for it, and the
    // state is read from the widget at the end.
    EXPECT_TRUE(toolkit().update_toolbar(view, {"t", zox_spec::ToolbarPatch::ToggleState{true}}));
    using V = zox_spec::ToolbarValue;
    // The exact sequence expected: one entry per action of the user, with the item's action id,
    // and none for the two patches.
    std::vector<Event> want{
        Event::MenuAction{11},
        Event::Toolbar{V{V::TextChanged{"h"}}, 12},
        Event::Toolbar{V{V::TextChanged{"hi"}}, 12},
        Event::Toolbar{V{V::TextSubmitted{"x"}}, 12},
        Event::Toolbar{V{V::OnOff{true}}, 13},
        Event::Toolbar{V{V::OnOff{false}}, 13},
        Event::Toolbar{V{V::Selection{1}}, 14},
    };
    std::vector<Event> got;
    // Other events, such as new window sizes, may lie in between, so the two kinds that toolbar
    // items send are picked out.
    for (auto &[node, e] : events)
        if (e.get_if<Event::MenuAction>() || e.get_if<Event::Toolbar>())
            got.push_back(e);
    // Makes the recorded events readable in the failure message. It is called for that message
    // alone.
    auto describe = [](const std::vector<Event> &list) {
        std::string out;
        for (const Event &e : list) {
            if (const auto *m = e.get_if<Event::MenuAction>())
                out += "menu " + std::to_string(m->action) + "; ";
            else if (const auto *t = e.get_if<Event::Toolbar>())
                out += "toolbar " + std::to_string(t->action) + " kind " +
                       std::to_string(t->value.value.index()) +
                       std::visit(
                           [](const auto &v) {
                               using T = std::decay_t<decltype(v)>;
                               // Chosen by the members a value has: both text kinds share the
                               // first branch, the toggle takes the second and a segment's index
                               // the third.
                               if constexpr (requires { v.text; })
                                   return " " + v.text;
                               else if constexpr (requires { v.on; })
                                   return std::string(v.on ? " on" : " off");
                               else if constexpr (std::is_same_v<T, zox_spec::ToolbarValue::Selection>)
                                   return " " + std::to_string(v.index);
                               else
                                   return std::string();
                           },
                           t->value.value) +
                       "; ";
            else
                out += "other; ";
        }
        return out;
    };
    EXPECT_EQ(got, want) << describe(got);
    EXPECT_TRUE(pa::bar_toggle_on(toolbar::item_widget(window, "t")));
    // The settling time that began with the edit must also end.
    EXPECT_TRUE(spin_until([] { return toolkit().ui_idle(); }, 1000));
    toolkit().release(view);
}

TEST_F(ShellTest, ToolbarRotationKeepsTheWidgetsThatStayAndAnEmptyBarGoes) {
    using K = zox_spec::ToolbarItemKind;
    NativeView view = open(61);
    pa::Widget *window = windows::window_for(widget_of(view));
    ASSERT_TRUE(toolkit().edit_toolbar(view, {insert(bar_item("a", K{K::Button{}}, 1), 0),
                                              insert(bar_item("b", K{K::Button{}}, 2), 1),
                                              insert(bar_item("c", K{K::Button{}}, 3), 2)}));
    // The widgets are remembered by address, to be compared after the move.
    pa::Widget *a = toolbar::item_widget(window, "a"), *b = toolbar::item_widget(window, "b");
    // The operations run in order: taking "c" out of a, b, c leaves a, b, and inserting a new one
    // at 0 gives c, a, b.
    ASSERT_TRUE(toolkit().edit_toolbar(view, {remove("c"), insert(bar_item("c", K{K::Button{}}, 3), 0)}));
    pa::Widget *box = toolbar::bar_of(window);
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < pa::bar_count(box); ++i)
        ids.push_back(pa::bar_identifier_at(box, i));
    EXPECT_EQ(ids, (std::vector<std::string>{"c", "a", "b"}));
    // The same address means that the widget was kept and not rebuilt, so its state was kept with
    // it.
    EXPECT_EQ(toolbar::item_widget(window, "a"), a);
    EXPECT_EQ(toolbar::item_widget(window, "b"), b);

    // A cover hides the items; they come back when it goes.
    pa::Widget *cover = pa::flipped_new();
    toolbar::cover_presented(cover, window);
    // Presenting the same cover again must not count twice, since the single dismissal below has
    // to bring the items back.
    toolbar::cover_presented(cover, window);
    EXPECT_EQ(pa::bar_count(box), 0u);
    toolbar::cover_dismissed(cover);
    EXPECT_EQ(pa::bar_count(box), 3u);

    // Taking out the last item removes the bar itself: bar_of gives null and an update is refused,
    // as before the first edit.
    ASSERT_TRUE(toolkit().edit_toolbar(view, {remove("a"), remove("b"), remove("c")}));
    EXPECT_EQ(toolbar::bar_of(window), nullptr);
    EXPECT_FALSE(toolkit().update_toolbar(view, {"a", zox_spec::ToolbarPatch::Enabled{false}}));
    toolkit().release(view);
}

TEST_F(ShellTest, CoversInsideAWindowHideItsToolbarUntilTheLastGoesOrIsReleased) {
    using K = zox_spec::ToolbarItemKind;
    NativeView view = open(62);
    pa::Widget *window = windows::window_for(widget_of(view));
    ASSERT_TRUE(toolkit().edit_toolbar(
        view, {insert(bar_item("a", K{K::Button{}}, 1), 0), insert(bar_item("b", K{K::Button{}}, 2), 1)}));
    pa::Widget *box = toolbar::bar_of(window);
    // Makes a cover and puts it into the window's content. It does not hide anything until show
    // patches it.
    auto cover = [&](std::uint64_t node) {
        NativeView c = toolkit().realize("zox.cover", std::any(zox_spec::CoverProps{}), NodeId{node});
        toolkit().insert(view, c, 0);
        return c;
    };
    // The patch with the presentation counts as the cover being shown.
    auto show = [&](NativeView c) {
        toolkit().update(c, "zox.cover", std::any(zox_spec::CoverPatch{zox_spec::CoverPatch::Presentation{}}),
                         std::nullopt);
    };
    // The closing patch counts as the cover going; the view itself stays, so it can be shown again
    // further down.
    auto close = [&](NativeView c) {
        toolkit().update(c, "zox.cover", std::any(zox_spec::CoverPatch{zox_spec::CoverPatch::Closing{}}),
                         std::nullopt);
    };
    NativeView one = cover(901), two = cover(902);
    show(one);
    // The first cover is shown twice and closed once, which must be enough for it.
    show(one);
    show(two);
    EXPECT_EQ(pa::bar_count(box), 0u);
    close(one);
    EXPECT_EQ(pa::bar_count(box), 0u) << "the second cover still shows";
    close(two);
    EXPECT_EQ(pa::bar_count(box), 2u) << "a cover shown twice counts once";
    show(one);
    EXPECT_EQ(pa::bar_count(box), 0u);
    // Released while it shows and without a closing patch, as when the tree drops it.
    toolkit().release(one);
    EXPECT_EQ(pa::bar_count(box), 2u) << "a released cover gives the items back";
    toolkit().release(two);
    toolkit().release(view);
}

TEST_F(ShellTest, AWindowsAppearanceIsTheWholeApplicationsOnGtk) {
    NativeView view = open(74);
    using A = zox_spec::WindowAppearance;
    // The command goes to one window, but what is read back is the toolkit's single dark mode.
    toolkit().apply_window(view, {zox_spec::WindowCommand::Appearance{A::Dark}});
    EXPECT_TRUE(toolkit().dark_mode());
    toolkit().apply_window(view, {zox_spec::WindowCommand::Appearance{A::Light}});
    EXPECT_FALSE(toolkit().dark_mode());
    toolkit().apply_window(view, {zox_spec::WindowCommand::Appearance{A::System}});
    // Compared with a fresh decision and not with a fixed value, because the desktop the test runs
    // on may be light or dark.
    EXPECT_EQ(toolkit().dark_mode(), color::decide_dark(color::sources())) << "back to what the desktop says";
    pa::drain_main_loop();
    toolkit().release(view);
}

TEST_F(ShellTest, MonitorsListTheDisplaysWithOnlyTheFirstPrimary) {
    std::vector<zox_spec::Monitor> monitors = toolkit().monitors();
    ASSERT_FALSE(monitors.empty()) << "Xvfb has one screen";
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        // The first in the list is the primary one, and no other may claim to be.
        EXPECT_EQ(monitors[i].primary, i == 0);
        EXPECT_FALSE(monitors[i].id.empty());
        EXPECT_GT(monitors[i].frame.width, 0);
        EXPECT_EQ(monitors[i].visible_frame, monitors[i].frame) << "GTK 4 tells no work area";
        EXPECT_GE(monitors[i].scale, 1.0);
    }
}

TEST_F(ShellTest, AnAuxiliaryWindowHasOnlyItsTitleAndCloseButton) {
    zox_spec::WindowOptions options;
    options.title = "Settings";
    NativeView plain = open(75);
    // The last argument makes the window auxiliary; open passes false there, so the two windows
    // differ in this point.
    NativeView settings = *toolkit().open_window(76, options, true);
    EXPECT_TRUE(pa::app_window_resizable(windows::window_for(widget_of(plain))));
    EXPECT_FALSE(pa::app_window_resizable(windows::window_for(widget_of(settings))));
    toolkit().release(plain);
    toolkit().release(settings);
}

TEST_F(ShellTest, GroupingReportsEachWindowsSizeAndNoWindowIsEverTabbed) {
    NativeView a = open(71), b = open(72);
    events.clear();
    // The view in the middle belongs to no toolkit window. It must be left out without disturbing
    // the order of the other two.
    toolkit().group_windows({a, view_of(root), b});
    std::vector<std::pair<NodeId, Event::WindowResized>> sizes = taken<Event::WindowResized>();
    ASSERT_EQ(sizes.size(), 2u) << "a view of no window is dropped";
    EXPECT_EQ(sizes[0].first, NodeId{71});
    EXPECT_EQ(sizes[1].first, NodeId{72});
    EXPECT_GT(sizes[0].second.size.width, 0);
    // The order is empty even for a window that has just been grouped.
    EXPECT_TRUE(toolkit().window_tab_order(a).empty());
    EXPECT_TRUE(toolkit().window_tab_order(view_of(root)).empty());
    toolkit().release(a);
    toolkit().release(b);
}

TEST_F(ShellTest, TheSidebarToggleIsAButtonOfItsOwnAndTheHostAnswersTheToggle) {
    using K = zox_spec::ToolbarItemKind;
    NativeView view = open(73);
    pa::Widget *window = windows::window_for(widget_of(view));
    EXPECT_FALSE(toolkit().toggle_sidebar(view)) << "no navigation host answers";
    std::vector<pa::Widget *> asked_for;
    // Stands in for the navigation host. It is handed the widget of the view that was asked about,
    // and its result becomes the answer of toggle_sidebar.
    windows::set_sidebar_toggle([&](pa::Widget *v) {
        asked_for.push_back(v);
        return true;
    });
    EXPECT_TRUE(toolkit().toggle_sidebar(view));
    EXPECT_EQ(asked_for, std::vector<pa::Widget *>{widget_of(view)});
    // The callback refers to a local of this test, so it is taken out before the test ends.
    windows::set_sidebar_toggle(nullptr);

    zox_spec::ToolbarItem toggle = bar_item("zox::sidebar_toggle", K{K::Button{}}, 31);
    toggle.icon = zox_spec::Symbol::Sidebar;
    ASSERT_TRUE(toolkit().edit_toolbar(view, {insert(toggle, 0)}));
    pa::Widget *button = toolbar::item_widget(window, "zox::sidebar_toggle");
    ASSERT_NE(button, nullptr) << "GTK has no system sidebar button to stand in";
    // The icon comes from the symbol set on the item above and must have led to a name.
    EXPECT_NE(pa::icon_image_shown(button), "");
    events.clear();
    pa::bar_click(button);
    // The button reports its action as an ordinary menu action, like the other plain buttons.
    ASSERT_EQ(taken<Event::MenuAction>().size(), 1u);
    EXPECT_EQ(taken<Event::MenuAction>()[0].second.action, 31u);
    EXPECT_TRUE(
        toolkit().update_toolbar(view, {"zox::sidebar_toggle", zox_spec::ToolbarPatch::Enabled{false}}));
    EXPECT_FALSE(pa::is_sensitive(button));
    toolkit().release(view);
}

TEST_F(ShellTest, PopoversReportOnlyTheUsersDismissal) {
    pa::Widget *loose = pa::flipped_new();
    pa::hold(loose);
    // Held by the test, so the content outlives the first popover and can be shown in the second.
    pa::Widget *content = pa::hold(pa::flipped_new());
    EXPECT_FALSE(toolkit().open_popover(view_of(loose), view_of(content), NodeId{70}, {120, 80}))
        << "an anchor in no window";
    NativeView win = open(71);
    pa::Widget *anchor = pa::flipped_new();
    pa::flipped_append(widget_of(win), anchor);
    toolkit().set_frame(view_of(anchor), {10, 10, 60, 24}, std::nullopt);
    // The anchor needs its place in the window before a popover can point at it.
    pa::settle(anchor);
    ASSERT_TRUE(toolkit().open_popover(view_of(anchor), view_of(content), NodeId{70}, {120, 80}));
    pa::Widget *popover = pa::popover_of(content);
    ASSERT_NE(popover, nullptr);
    toolkit().close_popover(view_of(content));
    pa::drain_main_loop();
    EXPECT_TRUE(taken<Event::PopoverDismissed>().empty()) << "closed by us";

    // The same content and node again: a popover closed by the program leaves nothing behind that
    // stops a new one.
    ASSERT_TRUE(toolkit().open_popover(view_of(anchor), view_of(content), NodeId{70}, {120, 80}));
    gtk_popover_popdown(GTK_POPOVER(pa::popover_of(content))); // as a click outside does
    pa::drain_main_loop();
    ASSERT_EQ(taken<Event::PopoverDismissed>().size(), 1u);
    // The report goes to the node given to open_popover and not to the window's node 71.
    EXPECT_EQ(taken<Event::PopoverDismissed>()[0].first, NodeId{70});
    pa::unhold(loose);
    toolkit().release(win);
}

TEST_F(ShellTest, ToastsOneSecondApartEachLastThreeSecondsFromTheirOwnStart) {
    NativeView win = open(80);
    pa::Widget *window = windows::window_for(widget_of(win));
    toolkit().show_toast(win, "First");
    pa::Widget *first = pa::toast_of(window);
    ASSERT_NE(first, nullptr);
    pa::hold(first); // its address is not reused while we compare
    EXPECT_FALSE(gtk_widget_get_can_target(first)) << "clicks reach what is under it";
    // A condition that stays false makes this a plain wait of one second during which the loop and
    // its timers run.
    spin_until([] { return false; }, 1000);
    toolkit().show_toast(win, "Second");
    pa::Widget *second = pa::toast_of(window);
    ASSERT_NE(second, first) << "the newer toast replaces the first at once";
    EXPECT_EQ(pa::label_text(second), "Second");
    // The first toast is now about 3300 ms old and its timer has been due, while the second is
    // about 2300 ms old and has some 700 ms left.
    spin_until([] { return false; }, 2300); // past the first toast's end
    EXPECT_EQ(pa::toast_of(window), second) << "the first toast's timer leaves the second alone";
    // The second must go by itself, well within these 1500 ms.
    EXPECT_TRUE(spin_until([&] { return pa::toast_of(window) == nullptr; }, 1500));
    // The replaced toast was taken out of the window and not merely hidden below the newer one.
    EXPECT_EQ(pa::parent_of(first), nullptr);
    pa::unhold(first);
    toolkit().release(win);
}

} // namespace
} // namespace zox_toolkit_appkit::testing

namespace zox_toolkit_appkit::testing {
namespace {

// Installed applications come from a folder of our own: a .desktop file and
// its mimeinfo.cache under XDG_DATA_HOME, the default in mimeapps.list under
// XDG_CONFIG_HOME, and the system folders pointed at an empty one.
TEST(OpenWithTest, HandlersComeFromTheDesktopFilesAndOpeningCompletesOnce) {
    namespace fs = std::filesystem;
    // GLib reads the XDG folders once per process: this test runs in a
    // process of its own whose environment points them at the fixture.
    const char *fixture = std::getenv("ZOX_OPEN_WITH_ROOT");
    // Without the variable the process still sees the real XDG folders, so the test is skipped
    // before it touches a file.
    if (!fixture)
        GTEST_SKIP() << "runs as zox_toolkit_appkit_open_with";
    fs::path root = fixture;
    // Everything below the folder is deleted first, so the variable has to name one that belongs
    // to this test alone.
    fs::remove_all(root);
    fs::create_directories(root / "data/applications");
    fs::create_directories(root / "config");
    fs::create_directories(root / "empty");
    // The MIME database only, none of the system's applications.
    fs::create_directory_symlink("/usr/share/mime", root / "empty/mime");
    // The command is true, which ends at once with success, so a launch shows nothing and leaves
    // nothing running.
    std::ofstream(root / "data/applications/zoxnotes.desktop")
        << "[Desktop Entry]\nType=Application\nName=Zox Notes\nExec=true %U\nMimeType=text/markdown;\n";
    std::ofstream(root / "data/applications/zoxviewer.desktop")
        << "[Desktop Entry]\nType=Application\nName=a viewer\nExec=true %U\nMimeType=text/markdown;\n";
    // Both applications are listed for Markdown, the later default first, so the order found below
    // cannot come from this file.
    std::ofstream(root / "data/applications/mimeinfo.cache")
        << "[MIME Cache]\ntext/markdown=zoxnotes.desktop;zoxviewer.desktop;\n";
    std::ofstream(root / "config/mimeapps.list")
        << "[Default Applications]\ntext/markdown=zoxnotes.desktop\n";
    // GTK is started once the files are in place, since GLib may read the folders from here on.
    pa::testing::start_gui();

    using zox_spec::applications::ApplicationError;
    using zox_spec::applications::ApplicationQuery;
    auto md = applications::handlers({ApplicationQuery::Kind::Extension, "md"});
    ASSERT_TRUE(md.has_value());
    ASSERT_EQ(md->applications.size(), 2u) << "the default is listed once";
    // The list is sorted by name without regard to case: by plain character codes, "Zox Notes"
    // would come before "a viewer".
    EXPECT_EQ(md->applications[0].name, "a viewer");
    EXPECT_EQ(md->applications[1].name, "Zox Notes");
    ASSERT_TRUE(md->default_);
    EXPECT_EQ(md->default_->url,
              applications::file_url((root / "data/applications/zoxnotes.desktop").string()));
    // Asking by type gives the very same answer as asking by extension, default included.
    EXPECT_EQ(applications::handlers({ApplicationQuery::Kind::MimeType, "text/markdown"}), md);
    // The extension is expected without its dot.
    EXPECT_EQ(applications::handlers({ApplicationQuery::Kind::Extension, ".md"}),
              std::unexpected(ApplicationError::InvalidArgument));
    auto unknown = applications::handlers({ApplicationQuery::Kind::Extension, "zzqqx"});
    // An unknown extension is a valid question with an empty answer, unlike the malformed queries
    // around it, which are errors.
    ASSERT_TRUE(unknown.has_value());
    EXPECT_TRUE(unknown->applications.empty()) << "an unsure guess is no type";
    EXPECT_EQ(applications::handlers({ApplicationQuery::Kind::Url, "/bare/path"}),
              std::unexpected(ApplicationError::InvalidArgument));

    std::vector<std::optional<ApplicationError>> answers;
    applications::open("file:///tmp/x.md", *md->default_, [&](auto e) { answers.push_back(e); });
    // A launch completes through the loop. An answer without an error means success, which is the
    // nullopt expected below.
    ASSERT_TRUE(spin_until([&] { return !answers.empty(); }, 5000));
    EXPECT_EQ(answers, (std::vector<std::optional<ApplicationError>>{std::nullopt}));
    // This is "a viewer", the entry at index 0, whose description was fetched while the file still
    // existed.
    fs::remove(root / "data/applications/zoxviewer.desktop");
    applications::open("file:///tmp/x.md", md->applications[0], [&](auto e) { answers.push_back(e); });
    // Read without turning the loop: a refusal is answered before open returns, and so is the
    // malformed address below.
    EXPECT_EQ(answers.back(), ApplicationError::NotFound) << "a deleted application is not launched";
    applications::open("nowhere", md->applications[1], [&](auto e) { answers.push_back(e); });
    EXPECT_EQ(answers.back(), ApplicationError::InvalidArgument);
    // Gives a completion that runs a second time the chance to be seen: one success and two
    // refusals must stay three answers.
    for (int i = 0; i < 20; ++i)
        pa::drain_main_loop();
    EXPECT_EQ(answers.size(), 3u) << "each completion runs once";
    pa::testing::take_gtk_problems();
}

} // namespace
} // namespace zox_toolkit_appkit::testing

#include "zox_core/appearance/appearance.h"
#include "zox_core/build/build_cx.h"
#include "zox_core/build/piece.h"
#include "zox_core/documents/documents.h"
#include "zox_core/launch/launch.h"
#include "zox_core/layout/stack_layout.h"
#include "zox_core/lifecycle/lifecycle.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/tree/window_functions.h"
#include "zox_core/urls/urls.h"
#include "zox_core/windows/windows.h"

namespace zox_toolkit_appkit::testing {
namespace {

// The text is captured by value, because the piece is built after this function has returned.
zox_core::AnyPiece label_piece(std::string text) {
    return zox_core::AnyPiece(zox_core::PieceFn([text](zox_core::BuildCx cx) {
        zox_spec::LabelProps props;
        props.text = text;
        return cx.leaf("zox.label", std::any(props));
    }));
}

// The whole application over GTK: the core's launch, its tree on the main
// window, our run loop; the thread is reset afterwards.
class LiveShellTest : public ShellTest {
protected:
    void launch(zox_core::RootPieceFn root) {
        zox_spec::WindowOptions options;
        options.title = "Live";
        options.width = 320;
        options.height = 200;
        // Returns once the program has quit. The jobs that a test posts from its root function
        // therefore run inside this call, and its checks come after it.
        zox_core::launch_with(toolkit(), platform, options, std::move(root));
        // The platform is a member of the fixture and goes with it, so the core must let go of it
        // before that.
        zox_core::forget_platform(platform);
        zox_core::prepare_remount();
        pa::testing::take_gtk_problems(); // no session bus here
    }
    // A job of this test only: one still waiting when the test ends does nothing.
    void later(std::uint64_t ms, std::function<void()> job) {
        platform.post_delayed(ms, [alive = std::weak_ptr<int>(alive_), job = std::move(job)] {
            // Looked at when the job falls due and not when it is posted; by then the fixture may
            // be gone.
            if (alive.lock())
                job();
        });
    }
    // Quits after that long whatever happened, so a test cannot hang.
    void quit_after(std::uint64_t ms) {
        // The tests quit by themselves much earlier, so timed_out stays false unless something got
        // stuck.
        later(ms, [this] {
            timed_out = true;
            pa::app_quit();
        });
    }
    shell::AppKitPlatform platform{false};
    bool timed_out = false;
    // The value is of no interest. Its lifetime is: jobs from later run while it exists.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

TEST_F(LiveShellTest, OpenedUrlsAndFilesReachTheCoreAndAReopenWithoutAWindowOpensOne) {
    std::vector<std::string> urls;
    std::vector<std::vector<std::string>> files;
    std::size_t after_visible_reopen = 0, after_hidden_reopen = 0;
    bool terminating = false;
    launch([&] {
        zox_core::lifecycle::on_lifecycle(zox_spec::Lifecycle::WillTerminate, [&] { terminating = true; });
        zox_core::urls::register_url_handler(
            std::make_shared<const std::function<bool(const std::string &)>>([&](const std::string &url) {
                urls.push_back(url);
                // True says that the address was handled.
                return true;
            }));
        zox_core::documents::on_open_files(
            [&](const std::vector<std::string> &paths) { files.push_back(paths); });
        zox_core::windows::register_new_window([] { return label_piece("new"); });
        // As the desktop's "open" hands them over: one web address, two files.
        platform.post([] {
            // One call with mixed addresses: the web address goes to the URL handler, and the two
            // files go to the documents as paths, with %20 turned back into a space.
            pa::app_open_uris({"https://example.com/a", "file:///tmp/one.txt", "file:///tmp/t%20wo.md"});
        });
        later(300, [&] { pa::app_activate(); }); // a window shows: nothing to do
        later(600, [&] {
            after_visible_reopen = windows::all().size();
            // The main window is hidden and not closed, so it still counts in all(): with the new
            // one that makes 2.
            pa::set_visible(windows::main_window(), false);
            pa::app_activate();
        });
        // Counted 600 ms later, so that the window asked for has time to be made.
        later(1200, [&] {
            after_hidden_reopen = windows::all().size();
            pa::app_quit();
        });
        quit_after(5000);
        return label_piece("main");
    });
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(urls, std::vector<std::string>{"https://example.com/a"});
    EXPECT_EQ(files, (std::vector<std::vector<std::string>>{{"/tmp/one.txt", "/tmp/t wo.md"}}))
        << "the files come as one list, in their order, as the paths the open panel gives";
    EXPECT_EQ(after_visible_reopen, 1u);
    EXPECT_EQ(after_hidden_reopen, 2u) << "a reopen with no window shown opens a new one";
    EXPECT_TRUE(terminating) << "the core's termination handlers ran before run returned";
}

// The application's share action, picked with a click in the popover the core
// asked for, runs in the application.
TEST_F(LiveShellTest, AShareActionPickedInThePopoverRunsInTheApplication) {
    std::vector<std::string> ran;
    bool shown = false;
    std::unique_ptr<pa::testing::Synth> synth;
    // The name is copied into the handler, as the parameter is gone by the time the entry is
    // clicked.
    auto action = [&](std::string name) {
        return zox_core::CustomShareAction{
            name, std::nullopt,
            std::make_shared<const std::function<void()>>([&ran, name] { ran.push_back(name); })};
    };
    launch([&] {
        later(200, [&] {
            pa::Widget *main = windows::main_window();
            synth = std::make_unique<pa::testing::Synth>(main); // the main window is the active one
            // Turns the loop from inside a job. With no anchor given the popover needs an active
            // window, so present_share has to wait for that.
            spin_until([&] { return pa::app_window_active(main); });
            shown = zox_core::present_share("https://example.org/a", "", {action("Post")}, std::nullopt);
        });
        // 300 ms after the share was asked for, so that the popover can be up and take the click.
        later(500, [&] {
            for (pa::Widget *b : pa::share_popover_buttons()) {
                GtkWidget *label = gtk_button_get_child(GTK_BUTTON(b));
                // Looks at entries whose direct child is a label. The action was made without a
                // symbol, so its entry can be found this way.
                if (GTK_IS_LABEL(label) && g_strcmp0(gtk_label_get_text(GTK_LABEL(label)), "Post") == 0)
                    synth->click(b, 10, pa::height(b) / 2.0);
            }
        });
        later(900, [&] { pa::app_quit(); });
        quit_after(5000);
        return label_piece("main");
    });
    // The input was made in a job for a window of this run, so it is dropped as soon as the run is
    // over.
    synth.reset();
    EXPECT_FALSE(timed_out);
    EXPECT_TRUE(shown);
    EXPECT_EQ(ran, std::vector<std::string>{"Post"});
    ASSERT_TRUE(pa::last_share());
    EXPECT_EQ(pa::last_share()->answer, pa::ShareAnswer::Picked);
}

TEST_F(LiveShellTest, TheDesktopsDarkModeReachesTheLiveTreeBothWays) {
    GtkSettings *settings = gtk_settings_get_default();
    // A known starting point: the setting may be on already on the machine that runs the test.
    g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
    pa::drain_main_loop();
    std::optional<bool> at_start, after_dark, after_repeat, after_light;
    auto desktop_prefers = [settings](gboolean dark) {
        g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
    };
    // Each job reads what the change before it led to and then makes the next change, so there are
    // 300 ms for each to reach the core.
    launch([&] {
        later(100, [&] {
            at_start = zox_core::appearance::dark_mode_signal().get_untracked();
            desktop_prefers(TRUE);
        });
        later(400, [&] {
            after_dark = zox_core::appearance::dark_mode_signal().get_untracked();
            desktop_prefers(TRUE); // GTK notifies an unchanged value too
        });
        later(700, [&] {
            after_repeat = zox_core::appearance::dark_mode_signal().get_untracked();
            desktop_prefers(FALSE);
        });
        later(1000, [&] {
            after_light = zox_core::appearance::dark_mode_signal().get_untracked();
            pa::app_quit();
        });
        quit_after(5000);
        return label_piece("main");
    });
    // GTK's settings are shared by the whole process, so the preference is put back for the tests
    // that follow.
    desktop_prefers(FALSE);
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(at_start, false);
    EXPECT_EQ(after_dark, true) << "the shell tells the core, which reads dark mode again";
    EXPECT_EQ(after_repeat, true);
    EXPECT_EQ(after_light, false);
}

// A button at its natural width, in a row.
zox_core::AnyPiece button_piece(std::string title) {
    return zox_core::AnyPiece(zox_core::PieceFn([title](zox_core::BuildCx cx) {
        namespace layout = zox_core::layout;
        // The row lies between the window and the button; placed directly as the root, the button
        // would not show its natural width.
        zox_core::RNode row = cx.layout_only(
            std::make_shared<layout::StackLayout>(0.0, true, layout::CrossAlign::Center), {}, false);
        zox_spec::ButtonProps props;
        props.title = title;
        // A context made on the row, so that the button becomes the row's child and not its
        // sibling.
        zox_core::BuildCx(row).leaf("zox.button", std::any(props));
        return row;
    }));
}

// Depth first like a reading of the tree, so it finds the button wherever the core's containers
// put it; null if there is none.
GtkWidget *first_button(GtkWidget *w) {
    if (GTK_IS_BUTTON(w))
        return w;
    for (GtkWidget *c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
        if (GtkWidget *found = first_button(c))
            return found;
    return nullptr;
}

// GTK's text resolution and the desktop's text scaling each have the core
// measure text again (its text-scale epoch moves once per change of value), and
// a GTK button laid out at its natural width follows the resolution. GTK on
// X11 scales nothing by the text scaling itself: a settings daemon would
// change the resolution with it.
TEST_F(LiveShellTest, TheDesktopsTextSizeHasTheLiveTreeMeasuredAgain) {
    GtkSettings *settings = gtk_settings_get_default();
    int dpi = 0;
    // The resolution found here is put back at the end.
    g_object_get(settings, "gtk-xft-dpi", &dpi, nullptr);
    // GTK counts this setting in 1024ths of a dot per inch, so 96 * 1024 is 96 dpi and the doubled
    // value further down 192 dpi.
    g_object_set(settings, "gtk-xft-dpi", 96 * 1024, nullptr);
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    // Looked up first because making a GSettings for a schema that is not installed ends the
    // program.
    GSettingsSchema *schema =
        source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE) : nullptr;
    GSettings *interface = schema ? g_settings_new_full(schema, nullptr, nullptr) : nullptr;
    if (schema)
        g_settings_schema_unref(schema);
    // g_object_get hands over a reference of its own, which is given back after the type name has
    // been read.
    GSettingsBackend *backend = nullptr;
    if (interface)
        g_object_get(interface, "backend", &backend, nullptr);
    // Only a memory backend can be written here (dconf would need a session bus).
    bool scaling = backend && std::string_view(G_OBJECT_TYPE_NAME(backend)) == "GMemorySettingsBackend";
    if (backend)
        g_object_unref(backend);
    // The frame the core laid the button out in.
    auto frame_width = [] {
        // Measures the parent, whose size is the frame given by the core. It gives -1 when there
        // is no button, which the check for a width above 0 catches.
        GtkWidget *button = first_button(windows::main_window());
        return button ? gtk_widget_get_width(gtk_widget_get_parent(button)) : -1;
    };
    // Read without tracking, since the test runs outside the tree and must not become a dependent
    // of the signal.
    auto epoch = [] { return zox_core::appearance::text_scale_epoch_signal().get_untracked(); };
    int at_start = 0, larger = 0, back = 0;
    std::uint64_t epochs[4] = {};
    launch([&] {
        // As in the dark mode test, each job first records the result of the step before and then
        // takes the next step.
        later(200, [&] {
            at_start = frame_width();
            epochs[0] = epoch();
            g_object_set(settings, "gtk-xft-dpi", 2 * 96 * 1024, nullptr);
        });
        later(600, [&] {
            larger = frame_width();
            epochs[1] = epoch();
            g_object_set(settings, "gtk-xft-dpi", 96 * 1024, nullptr);
        });
        later(1000, [&] {
            back = frame_width();
            epochs[2] = epoch();
            g_object_set(settings, "gtk-xft-dpi", 96 * 1024, nullptr); // unchanged: nothing to measure
            if (scaling)
                g_settings_set_double(interface, "text-scaling-factor", 1.5);
        });
        later(1400, [&] {
            // Two things happened since the last reading, the unchanged resolution and perhaps the
            // text scaling; where scaling could be set, the count must have moved by exactly one.
            epochs[3] = epoch();
            pa::app_quit();
        });
        quit_after(5000);
        return button_piece("Measured again");
    });
    g_object_set(settings, "gtk-xft-dpi", dpi, nullptr);
    if (interface) {
        // The settings object reaches beyond this test, so the key goes back to its default before
        // the reference is dropped.
        g_settings_reset(interface, "text-scaling-factor");
        g_object_unref(interface);
    }
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(epochs[1], epochs[0] + 1) << "a larger resolution";
    EXPECT_EQ(epochs[2], epochs[1] + 1) << "the resolution back";
    // Stops here if the button was not found or not laid out, as the comparisons after it would
    // mean nothing.
    ASSERT_GT(at_start, 0);
    EXPECT_GT(larger, at_start + 20) << "twice the resolution: the title is measured wider";
    EXPECT_EQ(back, at_start);
    // Comes last on purpose: the checks of the resolution have run by then, even where the scaling
    // cannot be written.
    if (!scaling)
        GTEST_SKIP() << "no writable org.gnome.desktop.interface here";
    EXPECT_EQ(epochs[3], epochs[2] + 1) << "the same resolution again is dropped; the text scaling is one";
}

TEST_F(ShellTest, ClosingTheMainWindowEndsTheProgramUnlessItKeepsRunning) {
    // Both rounds run in one test, so each gets its own platform and cleans up by hand at its end.
    for (bool keep : {false, true}) {
        shell::AppKitPlatform platform(false);
        zox_spec::WindowOptions options;
        options.title = "Main";
        options.width = 300;
        options.height = 180;
        bool timed_out = false, alive_after_close = false;
        // Lives for one round. The weak pointer in later lets a job that is left over find out
        // that its round has ended.
        auto alive = std::make_shared<int>(0);
        // Jobs of this round only: the first round ends before its jobs are due.
        auto later = [&platform, weak = std::weak_ptr<int>(alive)](std::uint64_t ms,
                                                                   std::function<void()> job) {
            platform.post_delayed(ms, [weak, job = std::move(job)] {
                if (weak.lock())
                    job();
            });
        };
        events.clear();
        platform.run(toolkit(), options, [&](zox_spec::Toolkit &tk, NativeView content, double, double) {
            // Set in the ready callback, before the window is closed 200 ms later.
            tk.set_keep_running(keep);
            pa::Widget *main = windows::window_for(widget_of(content));
            // The check is armed by the close itself: on a loaded machine both
            // timers could otherwise fall due in one loop turn.
            later(200, [main, &later, &alive_after_close] {
                pa::app_window_request_close(main);
                // If the close ends the program, the loop is gone before these 600 ms are over and
                // the flag stays false. If the program keeps running, the job sets the flag and
                // quits itself.
                later(600, [&alive_after_close] {
                    alive_after_close = true;
                    pa::app_quit();
                });
            });
            // The way out if the close neither ends the program nor lets the check run.
            later(4000, [&] {
                timed_out = true;
                pa::app_quit();
            });
        });
        pa::testing::take_gtk_problems();
        std::vector<std::pair<NodeId, Event::WindowClosing>> closings = taken<Event::WindowClosing>();
        EXPECT_FALSE(timed_out) << keep;
        if (keep) {
            EXPECT_TRUE(alive_after_close) << "keeping running, the program outlives its main window";
            ASSERT_EQ(closings.size(), 1u);
            // The main window has no owner node of its own, so its close is reported for the
            // application.
            EXPECT_EQ(closings[0].first, NodeId::application());
        } else {
            EXPECT_FALSE(alive_after_close) << "the main window's close ends the program at once";
            EXPECT_TRUE(closings.empty()) << "no closing report: the program ends";
        }
        // Let go before the windows are reset, so that jobs of this round still in the queue do
        // nothing from here on.
        alive.reset();
        windows::reset();
        // Forgets the application that has quit, so that the second round can start one afresh in
        // the same process.
        pa::app_forget();
    }
}

} // namespace
} // namespace zox_toolkit_appkit::testing
