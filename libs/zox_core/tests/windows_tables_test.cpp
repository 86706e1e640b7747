// Edge cases of the window layer in tables: frames on screen, status items
// held while their menu is open, new windows, events, covers and slot ids.
#include "windows_support.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/layout/pass_through.h"
#include "zox_core/menu/actions.h"
#include "zox_core/status/status.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/node_patches.h"

#include <algorithm>

namespace zox_core {
namespace {

using test::WindowsTest;
using zox_geometry::Rect;
using zox_spec::Event;

// --- Remembered frames on screen ---

struct OnScreenCase {
    const char *name;
    Rect frame;
    bool shown;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to live in the namespace
// of the type. A failing row is then reported by its name and not as raw bytes.
void PrintTo(const OnScreenCase &c, std::ostream *os) {
    *os << c.name;
}

class FramesOnScreen : public ::testing::TestWithParam<OnScreenCase> {};

// The visible frame (0, 25, 1440, 875): right edge 1440, bottom edge 900.
TEST_P(FramesOnScreen, NeedSixtyFourByThirtyTwoPoints) {
    const OnScreenCase &c = GetParam();
    EXPECT_EQ(frames::on_screen(c.frame, {Rect{0, 25, 1440, 875}}), c.shown);
}

// Both limits are inclusive and both must hold. At the bottom right 1440 - 1376 = 64 and 900 - 868
// = 32 is just enough, and moving the origin by 0.1 leaves 63.9 or 31.9, which is too little. At
// the top left -136 + 200 = 64 points reach past x 0, and the lower edge at -143 + 200 = 57 lies
// 32 points below the visible top at 25.
INSTANTIATE_TEST_SUITE_P(
    Overlaps, FramesOnScreen,
    ::testing::Values(OnScreenCase{"bottom_right_exact", Rect{1376, 868, 200, 200}, true},
                      OnScreenCase{"bottom_right_63_9_wide", Rect{1376.1, 868, 200, 200}, false},
                      OnScreenCase{"bottom_right_31_9_high", Rect{1376, 868.1, 200, 200}, false},
                      OnScreenCase{"top_left_exact", Rect{-136, -143, 200, 200}, true},
                      OnScreenCase{"top_left_63_9_wide", Rect{-136.1, -143, 200, 200}, false},
                      OnScreenCase{"inside", Rect{100, 100, 400, 300}, true},
                      OnScreenCase{"far_away", Rect{3000, 3000, 400, 300}, false}),
    [](const auto &info) { return std::string(info.param.name); });

using Frames = WindowsTest;

// The frame commands the toolkit got for the window opened last.
std::vector<zox_spec::WindowCommand::Frame> frame_commands(testing::RecordingToolkit &toolkit) {
    // Reads the last window record, so the toolkit must have at least one window by now. Commands
    // that hold another alternative of the variant are passed over.
    std::vector<zox_spec::WindowCommand::Frame> out;
    for (const zox_spec::WindowCommand &c : toolkit.windows().back().commands)
        if (auto *f = std::get_if<zox_spec::WindowCommand::Frame>(&c.command))
            out.push_back(*f);
    return out;
}

TEST_F(Frames, WithoutMonitorsTheMainRootIsTheOnlyMonitor) {
    toolkit().answers().monitors.clear();
    // The root has no frame before a layout pass, and the stand-alone monitor expected below has
    // exactly the root's 800 x 600 frame, so the tree is laid out before the list is read.
    with_tree([](TreeOps &tree) {
        tree.mark_layout_dirty();
        tree.layout_if_needed();
    });
    std::vector<zox_spec::Monitor> list = windows::monitors();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, "0");
    EXPECT_EQ(list[0].name, "");
    EXPECT_EQ(list[0].frame, (Rect{0, 0, 800, 600}));
    // The visible frame equals the full frame here: nothing is cut off for a menu bar, unlike the
    // monitor in the table above, which starts at y 25.
    EXPECT_EQ(list[0].visible_frame, (Rect{0, 0, 800, 600}));
    EXPECT_EQ(list[0].scale, 1.0);
    EXPECT_TRUE(list[0].primary);

    struct Case {
        const char *key;
        frames::RememberedFrame frame;
        bool keeps_origin;
    };
    for (const Case &c : {Case{"near", {736, 568, 200, 200, false}, true},    // 64 x 32 over the main root
                          Case{"off", {737, 568, 200, 200, false}, false}}) { // 63 x 32
        SCOPED_TRACE(c.key);
        // The frame has to be saved before the window opens, because the open is the step that
        // looks it up under the restore key.
        frames::save(c.key, c.frame);
        zox_spec::WindowOptions options = test::window_options(300, 200);
        options.restore_key = c.key;
        std::optional<windows::WindowHandle> window = windows::open_window(test::text_content(), options);
        ASSERT_TRUE(window);
        std::vector<zox_spec::WindowCommand::Frame> sent = frame_commands(toolkit());
        ASSERT_EQ(sent.size(), 1u);
        // The remembered 200 x 200 replaces the requested 300 x 200 in both cases. Too small an
        // overlap costs the window its remembered position but not its remembered size.
        EXPECT_EQ(sent[0].size, (zox_geometry::Size{200, 200}));
        EXPECT_EQ(sent[0].origin.has_value(), c.keeps_origin);
        close_natively(window->root());
    }
}

struct StateCase {
    const char *name;
    zox_spec::WindowState state;
    // What the store must hold under the restore key after the window has closed.
    frames::RememberedFrame kept;
};

void PrintTo(const StateCase &c, std::ostream *os) {
    *os << c.name;
}

class FramesAtTeardown : public WindowsTest, public ::testing::WithParamInterface<StateCase> {};

// The entry saved up front differs from the window's own frame in every number, so the final load
// shows whether closing rewrote the entry or left it alone.
TEST_P(FramesAtTeardown, AreSavedOnlyForNormalAndMaximizedWindows) {
    const StateCase &c = GetParam();
    frames::save("doc", frames::RememberedFrame{10, 40, 500, 400, false});
    zox_spec::WindowOptions options = test::window_options(300, 200);
    options.restore_key = "doc";
    std::optional<windows::WindowHandle> window = windows::open_window(test::text_content(), options);
    ASSERT_TRUE(window);
    // The state has to arrive before the close, since the teardown decides by the last reported
    // state whether the frame is worth keeping.
    send(window->root(), Event::WindowState{c.state});
    close_natively(window->root());
    EXPECT_EQ(frames::load("doc"), c.kept);
}

// Normal and maximized replace the entry with the window's 300 x 200 at the origin, and the last
// field tells the two apart. Minimized and fullscreen keep 10, 40, 500, 400, so a window closed in
// one of those states does not lose the frame it had before.
INSTANTIATE_TEST_SUITE_P(
    States, FramesAtTeardown,
    ::testing::Values(StateCase{"normal", zox_spec::WindowState::Normal, {0, 0, 300, 200, false}},
                      StateCase{"maximized", zox_spec::WindowState::Maximized, {0, 0, 300, 200, true}},
                      StateCase{"minimized", zox_spec::WindowState::Minimized, {10, 40, 500, 400, false}},
                      StateCase{"fullscreen", zox_spec::WindowState::Fullscreen, {10, 40, 500, 400, false}}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Status items held while their menu is open ---

using StatusItems = WindowsTest;

zox_spec::StatusItemSpec item(std::string title, std::uint64_t action) {
    zox_spec::StatusItemSpec spec{};
    // The id is fixed, so each spec built here addresses the same status item: setting a second
    // one is an update and not an additional item.
    spec.id = "clock";
    spec.title = std::move(title);
    spec.action = action;
    return spec;
}

// Between begin_menu_tracking and the matching end there is room for one held update: "second"
// takes the place of "first", and a single call goes out at the end. Action ids live as long as
// something uses them, so dropping "first" frees its own id but not the one it shares with the
// item on screen.
TEST_F(StatusItems, UpdatesWaitForTheMenuAndOnlyTheNewestIsSent) {
    std::uint64_t shown = menu::register_menu_action([] {});
    std::uint64_t first = menu::register_menu_action([] {});
    std::uint64_t second = menu::register_menu_action([] {});
    status::set_status_item(item("shown", shown));
    std::uint64_t token = status::begin_menu_tracking("clock");
    // Forgets the call made for the "shown" item, so the zero expected below speaks of the held
    // updates alone.
    toolkit().clear_calls();

    zox_spec::StatusItemSpec held = item("first", first);
    held.menu.push_back(zox_spec::MenuItem{});
    held.menu.back().action = shown; // still in use by the shown item
    status::set_status_item(held);
    status::set_status_item(item("second", second));
    EXPECT_EQ(toolkit().count("set_status_items"), 0u);
    EXPECT_FALSE(menu::action_handler(first)); // the discarded update's own id
    EXPECT_TRUE(menu::action_handler(shown));
    EXPECT_TRUE(menu::action_handler(second));

    status::end_menu_tracking("clock", token + 1); // not this menu's token
    EXPECT_EQ(toolkit().count("set_status_items"), 0u);
    status::end_menu_tracking("clock", token);
    // The matching token releases the held update. Only now is the old item replaced, which is why
    // its action had to keep working until this point.
    EXPECT_EQ(toolkit().count("set_status_items"), 1u);
    ASSERT_EQ(toolkit().app().status_items.size(), 1u);
    EXPECT_EQ(toolkit().app().status_items[0].title, "second");
    EXPECT_FALSE(menu::action_handler(shown)); // replaced, and nothing uses it now
    // Ending the same tracking again finds nothing held and must not send the item a second time.
    status::end_menu_tracking("clock", token);
    EXPECT_EQ(toolkit().count("set_status_items"), 1u);
    status::remove_status_item("clock");
}

// Each begin hands out a new token, and the held update waits for the newest one. An end that
// arrives late for the first menu must be ignored, or the item would change under the menu that is
// open now.
TEST_F(StatusItems, AReopenedMenuKeepsItsHeldUpdateAgainstAnOldToken) {
    status::set_status_item(item("shown", 0));
    std::uint64_t old = status::begin_menu_tracking("clock");
    status::set_status_item(item("held", 0));
    std::uint64_t reopened = status::begin_menu_tracking("clock");
    toolkit().clear_calls();
    status::end_menu_tracking("clock", old);
    EXPECT_EQ(toolkit().count("set_status_items"), 0u);
    status::end_menu_tracking("clock", reopened);
    // The update made during the first tracking survives the reopening and goes out when the
    // second one ends.
    ASSERT_EQ(toolkit().app().status_items.size(), 1u);
    EXPECT_EQ(toolkit().app().status_items[0].title, "held");
    status::remove_status_item("clock");
}

// --- Opening new windows ---

class NewWindows : public WindowsTest {
protected:
    // The launch window differs from the 800 x 600 default, so the size of a new window tells
    // which of the two it was taken from.
    NewWindows() : WindowsTest(1000, 700) {}
};

TEST_F(NewWindows, TakeTheLaunchWindowsSizeOrEightHundredBySixHundred) {
    zox_spec::WindowOptions launch = test::window_options(1000, 700);
    launch.title = "Notes";
    launch.app_name = "Notes App";
    launch.restore_key = "main";
    launch.window_key = "launch";
    windows::set_launch_options(launch);
    windows::register_new_window(
        [] { return AnyPiece(PieceFn([](BuildCx cx) { return cx.leaf("zox.text", {}); })); });
    bool laid_out = with_tree([](TreeOps &tree) { return tree.node_frame(tree.root_node()).has_value(); });
    ASSERT_FALSE(laid_out); // the launch window has no frame yet
    // The launch options already say 1000 x 700 at this point, yet 800 x 600 is expected. The size
    // is taken from the laid-out frame of the launch window and not from the options, and without
    // a frame the default applies.
    ASSERT_TRUE(windows::open_new_window());
    EXPECT_EQ(toolkit().windows().back().options.width, 800);
    EXPECT_EQ(toolkit().windows().back().options.height, 600);
    // This layout pass gives the launch window its frame; the windows opened after it get 1000 x
    // 700.
    with_tree([](TreeOps &tree) {
        tree.mark_layout_dirty();
        tree.layout_if_needed();
    });
    std::size_t before = windows::open_window_count();
    ASSERT_TRUE(windows::open_new_window());
    ASSERT_TRUE(windows::open_new_window()); // no window key: a second window
    EXPECT_EQ(windows::open_window_count(), before + 2);
    // Title and app name carry over from the launch options, but both keys are dropped. A shared
    // window key would make the second open return the existing window, and a shared restore key
    // would have all these windows read and write one remembered frame.
    const testing::WindowRecord &last = toolkit().windows().back();
    EXPECT_EQ(last.options.width, 1000);
    EXPECT_EQ(last.options.height, 700);
    EXPECT_EQ(last.options.title, "Notes");
    EXPECT_EQ(last.options.app_name, std::optional<std::string>("Notes App"));
    EXPECT_FALSE(last.options.window_key);
    EXPECT_FALSE(last.options.restore_key);
    EXPECT_TRUE(last.commands.empty()); // no remembered frame applied
}

TEST_F(NewWindows, ATabNewActionRunsOnTheNextTurnAndOpensNoWindow) {
    int ran = 0;
    // The group has a window builder as well, so the test shows which one wins: with a tab-new
    // action registered, the builder is not used.
    windows::register_group_window(
        "docs", [] { return AnyPiece(PieceFn([](BuildCx cx) { return cx.leaf("zox.text", {}); })); });
    // Tab-new entries outlive the registry's reset: this one goes with its scope.
    zox_reactive::Scope owner =
        zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    owner.enter([&] { windows::register_tab_new("docs", [&] { ++ran; }); });
    std::size_t opened = toolkit().count("open_window");
    // False says that no window was opened. The action is merely queued, so the counter stays at 0
    // until the posted work runs.
    EXPECT_FALSE(windows::open_new_window_for_group("docs"));
    EXPECT_EQ(ran, 0);
    run_posted();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(toolkit().count("open_window"), opened);
    owner.dispose();
}

TEST_F(NewWindows, ATabNewActionRemovedBeforeItsTurnDoesNothing) {
    int ran = 0;
    zox_reactive::Scope owner =
        zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    owner.enter([&] { windows::register_tab_new("docs", [&] { ++ran; }); });
    std::size_t opened = toolkit().count("open_window");
    EXPECT_FALSE(windows::open_new_window_for_group("docs"));
    // The request is already queued when the scope goes. Whether the entry still exists must
    // therefore be settled when the turn runs, not when it is posted.
    owner.dispose();
    run_posted();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(toolkit().count("open_window"), opened);
}

TEST_F(NewWindows, FinishingAPendingWindowTwiceAnswersTrueOnce) {
    // The node is made by hand, without going through open_window, so that the test controls when
    // the native side appears.
    RNode pending = with_tree([](TreeOps &tree) {
        return tree.create_node("zox.container", std::any(), layout::FillLayout::shared(), {},
                                NodeOptions{false, false, zox_reactive::Scope::root()});
    });
    zox_reactive::Scope scope =
        zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    // As the opening registers a window the toolkit realises later.
    windows::register_(pending, std::nullopt, 0, false, scope, windows::PendingTier{"Later", nullptr});
    windows::wire_window_events(pending);
    // The toolkit's window is made only after the record exists, which is the order of an opening
    // that completes later.
    zox_spec::NativeView content = toolkit().create_window(300, 200);
    // The first call ties the native view to the pending record, gives the window its waiting
    // title and answers true. After that nothing is pending, so a repeated report answers false
    // and changes nothing.
    EXPECT_TRUE(windows::finish_window_open(pending.node_id(), content, 300, 200));
    EXPECT_FALSE(windows::finish_window_open(pending.node_id(), content, 300, 200));
    EXPECT_TRUE(windows::WindowHandle(pending).is_native());
    EXPECT_EQ(toolkit().window(content)->title, "Later");
    // Once finished, the window closes like one that was native from the start, and its record
    // goes.
    close_natively(pending);
    EXPECT_FALSE(windows::WindowHandle(pending).is_open());
}

// --- Window events ---

using WindowEvents = WindowsTest;

TEST_F(WindowEvents, KeyChangesMoveFocusAndRaiseTheRevisionByThree) {
    std::optional<windows::WindowHandle> first =
        windows::open_window(test::text_content(), test::window_options(300, 200));
    std::optional<windows::WindowHandle> second =
        windows::open_window(test::text_content(), test::window_options(300, 200));
    ASSERT_TRUE(first && second);
    // Read after both opens, so any change they make to the revision stays out of the count.
    std::uint64_t before = windows::focus_revision().get_untracked();
    send(first->root(), Event::WindowKey{true});
    EXPECT_EQ(windows::focused_window(), first->root());
    // The second window takes the focus although the first has not reported losing it. That is one
    // step of the revision, so the three events add up to three.
    send(second->root(), Event::WindowKey{true});
    EXPECT_EQ(windows::focused_window(), second->root());
    // The focused window gives up the key state and no other window takes it, which leaves no
    // focused window at all.
    send(second->root(), Event::WindowKey{false});
    EXPECT_FALSE(windows::focused_window());
    EXPECT_EQ(windows::focus_revision().get_untracked(), before + 3);
}

TEST_F(WindowEvents, ACloseRequestHandlerAnswersFalseAndRunsOncePerRequestLater) {
    std::optional<windows::WindowHandle> window =
        windows::open_window(test::text_content(), test::window_options(300, 200));
    ASSERT_TRUE(window);
    EXPECT_TRUE(windows::native_close_requested(window->root().node_id())); // no handler: it may close
    int asked = 0;
    window->on_close_request([&] { ++asked; });
    // With a handler in place the answer is false: the window stays, and closing is left to the
    // handler. Each request queues a run of its own, so two requests give two runs and are not
    // merged into one.
    EXPECT_FALSE(windows::native_close_requested(window->root().node_id()));
    EXPECT_FALSE(windows::native_close_requested(window->root().node_id()));
    EXPECT_EQ(asked, 0); // not inside the toolkit's callback
    run_posted();
    EXPECT_EQ(asked, 2);
    // The handler only counts, so refusing the native close has left the window open.
    EXPECT_TRUE(window->is_open());
}

TEST_F(WindowEvents, ACloseRequestForAWindowGoneBeforeItsTurnRunsNothing) {
    std::optional<windows::WindowHandle> window =
        windows::open_window(test::text_content(), test::window_options(300, 200));
    ASSERT_TRUE(window);
    int asked = 0;
    window->on_close_request([&] { ++asked; });
    EXPECT_FALSE(windows::native_close_requested(window->root().node_id()));
    // The window goes between the request and its turn. The queued run has to check that the
    // window still exists before it calls the handler.
    windows::teardown(window->root());
    run_posted();
    EXPECT_EQ(asked, 0);
}

TEST_F(WindowEvents, RevivingANativeWindowSendsNothing) {
    std::optional<windows::WindowHandle> window =
        windows::open_window(test::text_content(), test::window_options(300, 200));
    ASSERT_TRUE(window);
    toolkit().clear_calls();
    // Neither the native window nor the launch window is being dismissed, so both calls must fall
    // through without sending a patch.
    windows::revive_if_dismissing(window->root());
    windows::revive_if_dismissing(root());
    EXPECT_EQ(toolkit().count("update"), 0u);
}

// --- Covers ---

struct CoverCase {
    const char *name;
    // Width given to the main root before the cover opens. The cover's own options stay at 300 x
    // 200 in each row, so they cannot be what decides.
    double primary_width;
    bool sheet;
};

void PrintTo(const CoverCase &c, std::ostream *os) {
    *os << c.name;
}

class Covers : public WindowsTest, public ::testing::WithParamInterface<CoverCase> {};

// Goes from the node to its native view and on to the recorded props. The pointer form of any_cast
// yields null for another type, so a missing view, a missing record and props of another kind all
// come back as nullopt and nothing throws.
std::optional<zox_spec::CoverProps> cover_props(testing::RecordingToolkit &toolkit, RNode cover) {
    std::optional<zox_spec::NativeView> view = toolkit.view_of(cover.node_id());
    if (!view)
        return std::nullopt;
    const testing::ViewRecord *record = toolkit.find(*view);
    const auto *props = record ? std::any_cast<zox_spec::CoverProps>(&record->props) : nullptr;
    return props ? std::optional(*props) : std::nullopt;
}

TEST_P(Covers, AnAuxiliaryWindowIsASheetFromSixHundredPoints) {
    const CoverCase &c = GetParam();
    // The resize must come before the open, because the choice is checked on the props the cover
    // is presented with. 600 is the first width that gives a sheet; 599 does not.
    send(root(), Event::WindowResized{zox_geometry::Size{c.primary_width, 500}});
    // With this answer the toolkit refuses native windows. open_window then still returns a valid
    // handle, but to a cover, which is why is_native is false.
    toolkit().answers().open_windows = false;
    zox_spec::WindowOptions options = test::window_options(300, 200);
    options.auxiliary = true;
    std::optional<windows::WindowHandle> cover = windows::open_window(test::text_content(), options);
    ASSERT_TRUE(cover);
    EXPECT_FALSE(cover->is_native());
    std::optional<zox_spec::CoverProps> props = cover_props(toolkit(), cover->root());
    ASSERT_TRUE(props);
    EXPECT_EQ(props->sheet, c.sheet);
}

INSTANTIATE_TEST_SUITE_P(Widths, Covers,
                         ::testing::Values(CoverCase{"narrow_599", 599, false},
                                           CoverCase{"at_600", 600, true}, CoverCase{"wide_900", 900, true}),
                         [](const auto &info) { return std::string(info.param.name); });

using CoverDismissal = WindowsTest;

// Counts the update calls recorded for the cover's view without looking at what they carry, so it
// serves for the patch that dismisses and for the one that presents again. Callers clear the
// record first to count a single step. A cover without a view gives 0.
std::size_t closing_patches(testing::RecordingToolkit &toolkit, RNode cover) {
    std::optional<zox_spec::NativeView> view = toolkit.view_of(cover.node_id());
    std::size_t n = 0;
    for (const testing::Call &call : toolkit.calls("update"))
        if (view && call.view == *view)
            ++n;
    return n;
}

TEST_F(CoverDismissal, TwoBacksSendOneDismissPatchAndCoverClosedRemovesIt) {
    toolkit().answers().open_windows = false;
    zox_spec::WindowOptions options = test::window_options(300, 200);
    options.window_key = "panel";
    std::optional<windows::WindowHandle> cover = windows::open_window(test::text_content(), options);
    ASSERT_TRUE(cover);
    // Taken while the cover is open, so the count includes it and must be one lower at the end.
    std::size_t open = windows::open_window_count();
    send(cover->root(), Event::CoverClosed{}); // not dismissing: stays
    run_posted();
    EXPECT_TRUE(cover->is_open());

    toolkit().clear_calls();
    send(cover->root(), Event::Back{});
    // The first Back has already started the dismissal, so the second must not send another patch.
    send(cover->root(), Event::Back{});
    run_posted();
    // Counted before the toolkit reports the end of the dismissal: until then the cover keeps its
    // node and view, and the count needs the view.
    EXPECT_EQ(closing_patches(toolkit(), cover->root()), 1u);
    // The same event that was ignored above now removes the cover, because a dismissal is under
    // way. The window count drops by one and the key is free again.
    send(cover->root(), Event::CoverClosed{});
    run_posted();
    EXPECT_FALSE(cover->is_open());
    EXPECT_EQ(windows::open_window_count(), open - 1);
    EXPECT_FALSE(windows::window_by_key("panel"));
}

TEST_F(CoverDismissal, OpeningTheKeyAgainRevivesTheCover) {
    toolkit().answers().open_windows = false;
    zox_spec::WindowOptions options = test::window_options(300, 200);
    options.window_key = "panel";
    std::optional<windows::WindowHandle> cover = windows::open_window(test::text_content(), options);
    ASSERT_TRUE(cover);
    // Starts the dismissal but leaves it unfinished; the cover still holds the key "panel".
    send(cover->root(), Event::Back{});
    run_posted();
    toolkit().clear_calls();
    // The key still belongs to the cover on its way out, so this returns that same window and
    // presents it again with one patch. The content passed in the second call opens no window of
    // its own.
    std::optional<windows::WindowHandle> again = windows::open_window(test::text_content(), options);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *cover);
    EXPECT_EQ(closing_patches(toolkit(), cover->root()), 1u); // the presentation again
    EXPECT_EQ(toolkit().count("open_window"), 0u);
    // The report of the abandoned dismissal can still arrive after the revival. As the cover is no
    // longer dismissing, it must be ignored, or the window just reopened would vanish.
    send(cover->root(), Event::CoverClosed{});
    run_posted();
    EXPECT_TRUE(cover->is_open());
    toolkit().clear_calls();
    windows::revive_if_dismissing(cover->root()); // shown: nothing to revive
    EXPECT_EQ(closing_patches(toolkit(), cover->root()), 0u);
}

// --- Slot ids ---

using SlotIds = WindowsTest;

zox_spec::ToolbarItem action_item(std::string id, std::uint64_t action) {
    zox_spec::ToolbarItem item{};
    item.identifier = std::move(id);
    item.label = "x";
    item.action = action;
    return item;
}

// The action field in the model holds a slot id, not the registered action id; resolve_slot leads
// from one to the other. The first item with the identifier wins, and 0 stands for an item that is
// not in the model.
std::uint64_t slot_of(const std::string &id) {
    for (const zox_spec::ToolbarItem &i : toolbar::toolbar_model())
        if (i.identifier == id)
            return i.action;
    return 0;
}

TEST_F(SlotIds, AnItemThatComesBackKeepsItsSlotUntilTheWindowIsForgotten) {
    std::uint64_t save = menu::register_menu_action([] {});
    std::uint64_t open = menu::register_menu_action([] {});
    std::uint64_t token = toolbar::register_contribution(
        toolbar::Chrome::window(root()), {action_item("save", save), action_item("open", open)});
    std::uint64_t save_slot = slot_of("save");
    std::uint64_t open_slot = slot_of("open");
    EXPECT_NE(save_slot, 0u);
    EXPECT_NE(save_slot, open_slot);
    EXPECT_EQ(toolbar::resolve_slot(save_slot), save);

    // Taking "save" out removes it from the model but keeps its slot reserved. "open" moves from
    // second to first place with its slot unchanged, so slots do not depend on position.
    toolbar::update_contribution(token, {action_item("open", open)});
    EXPECT_EQ(slot_of("save"), 0u);
    EXPECT_EQ(slot_of("open"), open_slot);
    // "save" returns behind "open", the reverse of the first order, and still gets its old slot.
    toolbar::update_contribution(token, {action_item("open", open), action_item("save", save)});
    EXPECT_EQ(slot_of("save"), save_slot);
    EXPECT_EQ(slot_of("open"), open_slot);
    // Dropping this contribution also makes sure that the "save" looked up below can only come
    // from the other window.
    toolbar::unregister_contribution(token);
    EXPECT_EQ(slot_of("save"), 0u);

    std::optional<windows::WindowHandle> other =
        windows::open_window(test::text_content(), test::window_options(300, 200));
    ASSERT_TRUE(other);
    std::uint64_t save2 = menu::register_menu_action([] {});
    toolbar::with_window(other->root(), [&] {
        toolbar::register_contribution(toolbar::Chrome::window(other->root()), {action_item("save", save2)});
    });
    // The same identifier in another window gets a slot of its own, so a click there cannot
    // resolve to the first window's action.
    std::uint64_t other_slot = slot_of("save");
    EXPECT_NE(other_slot, 0u);
    EXPECT_NE(other_slot, save_slot);
    // The second contribution's token was not kept. Closing the window has to drop its items
    // without an unregister call.
    close_natively(other->root());
    EXPECT_EQ(slot_of("save"), 0u);
}

} // namespace
} // namespace zox_core
