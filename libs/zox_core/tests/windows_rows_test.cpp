// Tables of the window layer's rules: what the toolkit is told about keeping
// the application running, tracking tokens, shields as the toolkit sees them,
// the last-window rule, state echoes, resizes and toolbar delivery.
#include "windows_support.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/lifecycle/lifecycle.h"
#include "zox_core/shield/shield.h"
#include "zox_core/status/status.h"
#include "zox_core/status/status_group.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"

#include "zox_process/testing/log_capture.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"

#include <limits>
#include <thread>

namespace zox_core {
namespace {

using status::KeepRunning;
using test::WindowsTest;
using zox_spec::Event;
using zox_spec::ToolbarItem;
using zox_spec::ToolbarItemKind;
using zox_spec::ToolbarOp;
using zox_spec::ToolbarPatch;
using zox_spec::ToolbarValue;

// Keeps the recorded calls in the order they were made, so comparing the result with a list checks
// the number of calls as well as their values.
std::vector<std::string> details(const testing::RecordingToolkit &toolkit, std::string_view op) {
    std::vector<std::string> out;
    for (const testing::Call &call : toolkit.calls(op))
        out.push_back(call.detail);
    return out;
}

using Strings = std::vector<std::string>;
using PatchChange = decltype(ToolbarPatch::change);

// --- Keeping the application running ---

struct KeepCase {
    const char *name;
    KeepRunning policy;
    // Details expected from boot_sync alone; the empty list means the toolkit must not be called
    // for this at boot.
    Strings at_boot;
    // Details expected over the five item changes together, in order. A change that leaves the
    // answer as it was adds no entry.
    Strings over_item_changes;
};

void PrintTo(const KeepCase &c, std::ostream *os) {
    *os << c.name;
}

class KeepRunningPolicy : public WindowsTest, public ::testing::WithParamInterface<KeepCase> {};

// Under Auto the answer follows whether a status item exists: adding a gives "true", retitling a,
// adding b and removing a change nothing, and removing b gives "false". Always says "true" at boot
// and then stays quiet. Never is silent at boot and says "false" once during the item changes.
TEST_P(KeepRunningPolicy, TellsTheToolkitOnlyWhatChanged) {
    const KeepCase &c = GetParam();
    status::set_keep_running(c.policy);
    // Drops whatever set_keep_running passed on by itself, so the next check sees boot_sync alone.
    toolkit().clear_calls();
    status::boot_sync();
    EXPECT_EQ(details(toolkit(), "set_keep_running"), c.at_boot);

    toolkit().clear_calls();
    zox_spec::StatusItemSpec a{};
    a.id = "a";
    status::set_status_item(a);
    a.title = "A";
    status::set_status_item(a);
    zox_spec::StatusItemSpec b{};
    b.id = "b";
    status::set_status_item(b);
    status::remove_status_item("a");
    status::remove_status_item("b");
    EXPECT_EQ(details(toolkit(), "set_keep_running"), c.over_item_changes);
    // Unlike the keep-running flag, the item list goes out on each change, the retitling of a
    // included: three sets and two removals make five.
    EXPECT_EQ(toolkit().count("set_status_items"), 5u);
}

INSTANTIATE_TEST_SUITE_P(Policies, KeepRunningPolicy,
                         ::testing::Values(KeepCase{"auto", KeepRunning::Auto, {}, {"true", "false"}},
                                           KeepCase{"never", KeepRunning::Never, {}, {"false"}},
                                           KeepCase{"always", KeepRunning::Always, {"true"}, {}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Runs f on a new thread and joins it before returning, so f may capture the caller's locals by
// reference. A new thread shows the first token values no matter how many tokens earlier tests
// took on the main one. The result type must be default-constructible and assignable.
template <class F> auto on_fresh_thread(F f) {
    decltype(f()) result{};
    std::thread([&] { result = f(); }).join();
    return result;
}

TEST_F(WindowsTest, TrackingTokensStartAtOneAndWrapToOne) {
    EXPECT_EQ(on_fresh_thread([] { return status::begin_menu_tracking("clock"); }), 1u);
    constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
    // Puts the counter at its largest value, so the next token is that value and the one after it
    // has to wrap. It wraps to 1, not 0: zero is skipped.
    status::group().next_tracking = kLast;
    EXPECT_EQ(status::begin_menu_tracking("clock"), kLast);
    EXPECT_EQ(status::begin_menu_tracking("clock"), 1u);
    status::end_menu_tracking("clock", 1);
}

// --- Shields, as the toolkit sees them ---

TEST_F(WindowsTest, ShieldTokensOfAllThreeKindsAreOneTwoThreeOnAFreshThread) {
    auto tokens = on_fresh_thread([] {
        // A braced list is evaluated left to right, so the three pushes happen in the order
        // written. One counter serves the three kinds; separate counters would give 1, 1, 1 here.
        std::vector<std::uint64_t> out{shield::push_dismiss_disabled(),
                                       shield::push_gesture_deferral(zox_spec::Edges::top()),
                                       shield::push_status_bar_request(true)};
        return out;
    });
    EXPECT_EQ(tokens, (std::vector<std::uint64_t>{1, 2, 3}));
}

using Shields = WindowsTest;

// The toolkit is handed the whole union after a push or a pop, not the edge that changed: top,
// then top and bottom, then bottom once top is popped, and an empty set at the end.
TEST_F(Shields, TheToolkitGetsTheUnionOfTheDeferredEdges) {
    std::uint64_t top = shield::push_gesture_deferral(zox_spec::Edges::top());
    EXPECT_EQ(toolkit().app().deferred_edges, zox_spec::Edges::top());
    std::uint64_t bottom = shield::push_gesture_deferral(zox_spec::Edges::bottom());
    EXPECT_EQ(toolkit().app().deferred_edges, zox_spec::Edges::top() | zox_spec::Edges::bottom());
    shield::pop_gesture_deferral(top);
    EXPECT_EQ(toolkit().app().deferred_edges, zox_spec::Edges::bottom());
    shield::pop_gesture_deferral(top); // not active: applied again all the same
    // Two pushes and two pops, the second pop of top counted although its token was already gone.
    EXPECT_EQ(toolkit().count("defer_system_gestures"), 4u);
    shield::pop_gesture_deferral(bottom);
    EXPECT_EQ(toolkit().app().deferred_edges, zox_spec::Edges{});
}

// One active request for hiding outweighs requests for showing. That is why pushing false after
// true passes "true" a second time, and why the bar shows again as soon as the one hiding request
// is turned to false.
TEST_F(Shields, TheStatusBarIsHiddenWhileOneRequestSaysSo) {
    std::uint64_t hidden = shield::push_status_bar_request(true);
    std::uint64_t shown = shield::push_status_bar_request(false);
    EXPECT_EQ(details(toolkit(), "set_status_bar_hidden"), (Strings{"true", "true"}));
    toolkit().clear_calls();
    shield::set_status_bar_request(hidden, false);
    EXPECT_EQ(details(toolkit(), "set_status_bar_hidden"), (Strings{"false"}));
    shield::set_status_bar_request(hidden, false); // the value it has: nothing passed
    shield::set_status_bar_request(999'999, true); // no such request
    // Still the one call from the change to false: setting an equal value or naming an unknown
    // token stops before the toolkit.
    EXPECT_EQ(toolkit().count("set_status_bar_hidden"), 1u);
    shield::pop_status_bar_request(hidden);
    shield::pop_status_bar_request(shown);
    EXPECT_FALSE(toolkit().app().status_bar_hidden);
}

TEST_F(Shields, DismissalReadersFollowDismissalAndGestureRequestsOnly) {
    int runs = 0;
    bool disabled = false;
    zox_reactive::Scope owner =
        zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    // The reaction belongs to owner, so it goes on running after this lambda and its local reader
    // variable have ended.
    owner.enter([&] {
        zox_reactive::Effect reader([&] {
            ++runs;
            disabled = shield::dismiss_disabled();
        });
    });
    // Reactions are flushed before each check; otherwise runs and disabled could still hold the
    // values from before the last push or pop.
    auto settle = [] { zox_reactive::flush_sync(); };
    std::uint64_t a = shield::push_dismiss_disabled();
    std::uint64_t b = shield::push_dismiss_disabled();
    settle();
    EXPECT_TRUE(disabled);
    // Compared as a difference from here on, so the test does not depend on how many runs the
    // first two pushes caused.
    int before = runs;
    std::uint64_t bar = shield::push_status_bar_request(true);
    shield::set_status_bar_request(bar, false);
    shield::pop_status_bar_request(bar);
    settle();
    EXPECT_EQ(runs, before);           // status-bar requests do not touch the change counter
    shield::pop_dismiss_disabled(bar); // another kind's token: removes nothing, still notifies
    settle();
    EXPECT_EQ(runs, before + 1);
    EXPECT_TRUE(disabled);
    // Dismissal stays disabled while b is active, yet the reader runs again, as a removal notifies
    // even when the answer stays the same.
    shield::pop_dismiss_disabled(a);
    settle();
    EXPECT_TRUE(disabled);
    shield::pop_dismiss_disabled(b);
    settle();
    EXPECT_FALSE(disabled);
    // The three runs are the pop with the foreign token, the pop of a and the pop of b.
    EXPECT_EQ(runs, before + 3);
    // The reaction writes to runs and disabled by reference, so it has to end before they go out
    // of scope.
    owner.dispose();
}

// While the tree is held, pushes and pops take effect and return tokens at once, but the toolkit
// is told afterwards. Popping bottom and pushing top therefore gives one call with top's bits,
// without the empty set in between, and the status bar's true followed by false gives a single
// "false".
TEST_F(Shields, InsideATreeAccessTheToolkitGetsOnlyTheNewestValueAfterIt) {
    std::uint64_t bottom = shield::push_gesture_deferral(zox_spec::Edges::bottom());
    toolkit().clear_calls();
    std::uint64_t top = 0;
    std::uint64_t bar = 0;
    with_tree([&](TreeOps &) {
        shield::pop_gesture_deferral(bottom);
        top = shield::push_gesture_deferral(zox_spec::Edges::top());
        bar = shield::push_status_bar_request(true);
        shield::set_status_bar_request(bar, false);
    });
    EXPECT_EQ(details(toolkit(), "defer_system_gestures"),
              Strings{std::to_string(zox_spec::Edges::top().bits)});
    EXPECT_EQ(details(toolkit(), "set_status_bar_hidden"), Strings{"false"});
    shield::pop_gesture_deferral(top);
    shield::pop_status_bar_request(bar);
}

// --- The last-window rule ---

struct LastWindowCase {
    const char *name;
    KeepRunning policy;
    // Windows still open after the launch window has closed, with the preferences window included
    // in the count.
    std::size_t left_open;
    int terminations;
    // Expected number of quit_app calls to the toolkit, counted apart from the WillTerminate
    // callbacks.
    std::size_t quits;
};

void PrintTo(const LastWindowCase &c, std::ostream *os) {
    *os << c.name;
}

class LastWindow : public WindowsTest, public ::testing::WithParamInterface<LastWindowCase> {
protected:
    // Opens the preferences window beside the launch window. The primary count stays at 1
    // afterwards, which shows that preferences are not counted as a primary window.
    void open_preferences() {
        windows::register_preferences(
            [] { return AnyPiece(PieceFn([](BuildCx cx) { return cx.leaf("zox.text", {}); })); },
            zox_spec::WindowOptions{});
        ASSERT_TRUE(windows::open_preferences());
        ASSERT_EQ(windows::primary_window_count(), 1u);
    }
    int terminations_ = 0;
    // Has to be called before the window is closed or quit is called, as the callback counts
    // terminations from its registration on.
    void count_terminations() {
        lifecycle::on_lifecycle(zox_spec::Lifecycle::WillTerminate, [this] { ++terminations_; });
    }
};

// Closing the launch window leaves no primary window. Under Never this ends the application
// although preferences are open: they are torn down too, leaving 0 windows, 1 termination and 1
// quit_app. Under Auto and Always the preferences window stays, so the numbers are 1, 0 and 0.
TEST_P(LastWindow, WithPreferencesOpenEndsTheApplicationOnlyUnderNever) {
    const LastWindowCase &c = GetParam();
    count_terminations();
    open_preferences();
    status::set_keep_running(c.policy);
    close_natively(root());
    EXPECT_EQ(windows::open_window_count(), c.left_open);
    EXPECT_EQ(terminations_, c.terminations);
    EXPECT_EQ(toolkit().count("quit_app"), c.quits);
}

INSTANTIATE_TEST_SUITE_P(Policies, LastWindow,
                         ::testing::Values(LastWindowCase{"never", KeepRunning::Never, 0, 1, 1},
                                           LastWindowCase{"auto", KeepRunning::Auto, 1, 0, 0},
                                           LastWindowCase{"always", KeepRunning::Always, 1, 0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LastWindow, ClosingAnAuxiliaryWindowNeverEndsTheApplication) {
    count_terminations();
    open_preferences();
    std::optional<windows::WindowHandle> prefs = windows::window_by_key("zox.preferences");
    ASSERT_TRUE(prefs);
    close_natively(root()); // under Auto: the toolkit decides
    // The switch to Never has to wait until the launch window is closed. Made earlier, that first
    // close would have ended the application and taken the preferences window with it.
    status::set_keep_running(KeepRunning::Never);
    close_natively(prefs->root()); // no primary window is left, but this one is auxiliary
    EXPECT_EQ(windows::open_window_count(), 0u);
    EXPECT_EQ(terminations_, 0);
    EXPECT_EQ(toolkit().count("quit_app"), 0u);
}

// Two primary windows are open under Never, so tearing them down also passes the point where the
// last one goes. The termination and the quit must still come once, not once from quit and again
// from the last-window rule.
TEST_F(LastWindow, QuitTearsEveryWindowDownAndEndsOnce) {
    count_terminations();
    status::set_keep_running(KeepRunning::Never);
    ASSERT_TRUE(windows::open_window(test::text_content(), test::window_options(300, 200)));
    windows::quit();
    EXPECT_EQ(windows::open_window_count(), 0u);
    EXPECT_EQ(terminations_, 1);
    EXPECT_EQ(toolkit().count("quit_app"), 1u);
}

// --- Window state and size ---

using WindowRows = WindowsTest;

// Counts state commands sent to the window the toolkit opened last, so the window under test must
// be the newest one. Other kinds of command are passed over.
std::size_t state_commands(const testing::RecordingToolkit &toolkit) {
    std::size_t n = 0;
    for (const zox_spec::WindowCommand &c : toolkit.windows().back().commands)
        n += std::holds_alternative<zox_spec::WindowCommand::State>(c.command);
    return n;
}

// The count stays at 1 while the toolkit reports Maximized and then Minimized: the second report
// changes the window's state, but sending it back would be an echo. Setting Normal afterwards
// differs from the reported Minimized, so a second command goes out.
TEST_F(WindowRows, AStateIsSentOnceAndWhatTheWindowReportsIsNotEchoed) {
    std::optional<windows::WindowHandle> window =
        windows::open_window(test::text_content(), test::window_options(300, 200));
    ASSERT_TRUE(window);
    window->set_state(zox_spec::WindowState::Maximized);
    zox_reactive::flush_sync();
    EXPECT_EQ(state_commands(toolkit()), 1u);
    send(window->root(), Event::WindowState{zox_spec::WindowState::Maximized});
    send(window->root(), Event::WindowState{zox_spec::WindowState::Minimized});
    zox_reactive::flush_sync();
    EXPECT_EQ(window->state().get_untracked(), zox_spec::WindowState::Minimized);
    EXPECT_EQ(state_commands(toolkit()), 1u);
    window->set_state(zox_spec::WindowState::Normal);
    zox_reactive::flush_sync();
    EXPECT_EQ(state_commands(toolkit()), 2u);
}

TEST_F(WindowRows, AReportedStateTheWindowAlreadyHasNotifiesNoReader) {
    std::optional<windows::WindowHandle> window =
        windows::open_window(test::text_content(), test::window_options(300, 200));
    ASSERT_TRUE(window);
    int runs = 0;
    zox_reactive::Scope owner =
        zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    owner.enter([&] {
        // The state handle is captured by value, so the reaction keeps its own copy, while runs is
        // shared with the test by reference.
        zox_reactive::Effect reader([&, state = window->state()] {
            (void)state.get();
            ++runs;
        });
    });
    send(window->root(), Event::WindowState{zox_spec::WindowState::Normal});
    zox_reactive::flush_sync();
    // This is the reader's first run. The new window is already Normal, so the report of Normal
    // adds none.
    EXPECT_EQ(runs, 1);
    send(window->root(), Event::WindowState{zox_spec::WindowState::Fullscreen});
    send(window->root(), Event::WindowState{zox_spec::WindowState::Fullscreen});
    zox_reactive::flush_sync();
    // Two reports of Fullscreen add one run, for the change from Normal; the second finds the
    // state already set.
    EXPECT_EQ(runs, 2);
    owner.dispose();
}

TEST_F(WindowRows, AResizeToTheSameSizeIsReportedAgain) {
    std::optional<windows::WindowHandle> window =
        windows::open_window(test::text_content(), test::window_options(300, 200));
    ASSERT_TRUE(window);
    // The second round sends the size the window already has. The size class must read the same
    // after it as after the first, with 900 by 500 in place of the 300 by 200 asked for at
    // opening.
    for (int i = 0; i < 2; ++i) {
        send(window->root(), Event::WindowResized{zox_geometry::Size{900, 500}});
        EXPECT_EQ(ambient::window_size_class_untracked(window->root()),
                  (zox_spec::SizeClass{zox_spec::WidthClass(2), zox_spec::HeightClass(1)}));
    }
    // Layout is marked dirty by hand so that it runs again here, and the root's frame is then
    // worked out from the reported size.
    with_tree([](TreeOps &tree) {
        tree.mark_layout_dirty();
        tree.layout_if_needed();
    });
    EXPECT_EQ(with_tree([&](TreeOps &tree) { return tree.node_frame(window->root()); }),
              (zox_geometry::Rect{0, 0, 900, 500}));
}

TEST_F(WindowRows, ACoverFollowsOnlyASizeItHasNotTakenYet) {
    // Makes the toolkit refuse to open a native window. open_window still returns a handle, and
    // its content takes its size from Resized events on its root instead of WindowResized.
    toolkit().answers().open_windows = false;
    std::optional<windows::WindowHandle> cover =
        windows::open_window(test::text_content(), test::window_options(300, 200));
    ASSERT_TRUE(cover);
    std::optional<RNode> text = with_tree([&](TreeOps &tree) { return tree.first_child(cover->root()); });
    ASSERT_TRUE(text);
    zox_spec::NativeView view = *toolkit().view_of(text->node_id());
    // Counts frames given to the text's own view, so frames set for other views during the same
    // layout do not disturb the numbers.
    auto frames_of_text = [&] {
        std::size_t n = 0;
        for (const testing::Call &call : toolkit().calls("set_frame"))
            n += call.view == view;
        return n;
    };
    // Drops the frames set while opening, so the counts start with the first resize.
    toolkit().clear_calls();
    send(cover->root(), Event::Resized{zox_geometry::Size{320, 240}});
    // A repeated 320 by 240 must not set the frame again; the count moves to 2 only with 400 by
    // 300. No layout is asked for here, so the event itself has to bring it about.
    send(cover->root(), Event::Resized{zox_geometry::Size{320, 240}});
    EXPECT_EQ(frames_of_text(), 1u);
    send(cover->root(), Event::Resized{zox_geometry::Size{400, 300}});
    EXPECT_EQ(frames_of_text(), 2u);
    EXPECT_EQ(toolkit().find(view)->frame, (zox_geometry::Rect{0, 0, 400, 300}));
}

// --- Toolbar composition and delivery ---

class Toolbars : public WindowsTest {
protected:
    // What the toolkit was asked since the last forget_sent.
    std::vector<std::vector<ToolbarOp>> edits() {
        // The toolkit's log keeps growing, and the view starts at the remembered length. Refused
        // requests are in the log as well, which the tests of refusals rely on.
        const auto &all = toolkit().app().toolbar_edits;
        return {all.begin() + std::ptrdiff_t(edits_seen_), all.end()};
    }
    std::vector<ToolbarPatch> patches() {
        const auto &all = toolkit().app().toolbar_patches;
        return {all.begin() + std::ptrdiff_t(patches_seen_), all.end()};
    }
    // Moves both starting points to the end of the logs without clearing them, so edits and
    // patches begin empty again.
    void forget_sent() {
        edits_seen_ = toolkit().app().toolbar_edits.size();
        patches_seen_ = toolkit().app().toolbar_patches.size();
    }
    std::size_t edits_seen_ = 0;
    std::size_t patches_seen_ = 0;
    // Adds the items to the launch window's bar. The returned token is what later updates,
    // relabels or withdraws the contribution.
    std::uint64_t contribute(std::vector<ToolbarItem> items) {
        return toolbar::register_contribution(toolbar::Chrome::window(root()), std::move(items));
    }
};

// The label repeats the id, so two calls with equal arguments build equal items. Tests use this to
// pass an unchanged item again and expect no edit or patch for it.
ToolbarItem item(std::string id, std::uint8_t placement = 0) {
    ToolbarItem i{};
    i.identifier = std::move(id);
    i.label = i.identifier;
    i.placement = placement;
    return i;
}

Strings shown_ids() {
    Strings ids;
    for (const ToolbarItem &i : toolbar::toolbar_model())
        ids.push_back(i.identifier);
    return ids;
}

struct PlacementCase {
    const char *name;
    std::vector<std::pair<const char *, std::uint8_t>> items;
    // Expected ids from left to right once the items have been sorted.
    Strings order;
};

void PrintTo(const PlacementCase &c, std::ostream *os) {
    *os << c.name;
}

class Placements : public Toolbars, public ::testing::WithParamInterface<PlacementCase> {};

// The codes are not ranks themselves: 1 comes first, then 2, then 0, then 3. Codes 4 and 5 share a
// rank behind 0, so a5, b4, c5 keep the order they were contributed in, and d0 moves ahead of
// them.
TEST_P(Placements, OrderTheBarByRankKeepingContributionOrderWithinARank) {
    std::vector<ToolbarItem> items;
    for (const auto &[id, placement] : GetParam().items)
        items.push_back(item(id, placement));
    std::uint64_t token = contribute(items);
    EXPECT_EQ(shown_ids(), GetParam().order);
    toolbar::unregister_contribution(token);
}

INSTANTIATE_TEST_SUITE_P(Codes, Placements,
                         ::testing::Values(PlacementCase{"zero_to_three",
                                                         {{"p0", 0}, {"p1", 1}, {"p2", 2}, {"p3", 3}},
                                                         {"p1", "p2", "p0", "p3"}},
                                           PlacementCase{"four_and_five_share_a_rank",
                                                         {{"a5", 5}, {"b4", 4}, {"c5", 5}, {"d0", 0}},
                                                         {"d0", "a5", "b4", "c5"}},
                                           PlacementCase{"equal_codes_keep_their_order",
                                                         {{"x", 2}, {"y", 2}, {"z", 1}},
                                                         {"z", "x", "y"}}),
                         [](const auto &info) { return std::string(info.param.name); });

// The sort covers the joined contributions, not each one alone. Sorted separately they would read
// plain, late, lead, plain2; together lead moves to the front and late to the end, with plain
// before plain2 by registration order.
TEST_F(Toolbars, PlacementsSortAcrossContributionsInRegistrationOrder) {
    std::uint64_t first = contribute({item("late", 3), item("plain")});
    std::uint64_t second = contribute({item("lead", 1), item("plain2")});
    EXPECT_EQ(shown_ids(), (Strings{"lead", "plain", "plain2", "late"}));
    toolbar::unregister_contribution(first);
    toolbar::unregister_contribution(second);
}

TEST_F(Toolbars, AGatedContributionShowsOnlyOnceItsGateOpensAndChromeChanges) {
    zox_reactive::Scope owner =
        zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    zox_reactive::Signal<bool> open = owner.enter([] { return zox_reactive::Signal<bool>(false); });
    std::uint64_t token = toolbar::register_contribution_gated(
        toolbar::Chrome::window(root()), {item("gated")},
        std::make_shared<const std::function<bool()>>([open] { return open.get(); }));
    EXPECT_EQ(shown_ids(), Strings{});
    EXPECT_TRUE(edits().empty());

    // A composition inside a reaction does not make it depend on the gate.
    int runs = 0;
    owner.enter([&] {
        // The gate reads its signal while this reaction composes. If that read were tracked,
        // opening the gate would run the reaction again and runs would reach 2.
        zox_reactive::Effect composer([&] {
            ++runs;
            toolbar::recompose_windows();
        });
    });
    open.set(true);
    zox_reactive::flush_sync();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(edits().empty()); // gates are asked only when composing

    toolbar::chrome_changed();
    EXPECT_EQ(shown_ids(), Strings{"gated"});
    ASSERT_EQ(edits().size(), 1u);
    EXPECT_EQ(edits()[0], (std::vector<ToolbarOp>{ToolbarOp{ToolbarOp::Insert{item("gated"), 0}}}));
    // The contribution goes before owner is disposed, because its gate reads a signal created
    // under that scope.
    toolbar::unregister_contribution(token);
    owner.dispose();
}

// Sorting comes before duplicates are dropped, so the item contributed second wins by its
// placement. Reading toolbar_model twice adds no warning: the one counted first comes from
// composing after the second contribution, and chrome_changed composes again and adds another.
TEST_F(Toolbars, ADuplicateIdShowsTheFirstAfterSortingAndWarnsOncePerPass) {
    zox_process::testing::LogCapture log;
    ToolbarItem a = item("save");
    a.label = "A";
    ToolbarItem b = item("save", 1);
    b.label = "B";
    std::uint64_t first = contribute({a});
    std::uint64_t second = contribute({b});
    ASSERT_EQ(toolbar::toolbar_model().size(), 1u);
    EXPECT_EQ(toolbar::toolbar_model()[0].label, "B"); // placement 1 sorts first
    const std::string warning =
        "toolbar item id \"save\" appears twice in one window's bar; only the first is "
        "shown (ids are unique within a bar)";
    EXPECT_EQ(log.count(warning), 1u);
    toolbar::chrome_changed();
    EXPECT_EQ(log.count(warning), 2u);
    // Target and message have to match in the same record, so the right text logged under another
    // target would not pass.
    bool targeted = false;
    for (const auto &record : log.records())
        targeted = targeted || (record.target == "zox_core::toolbar" && record.message == warning);
    EXPECT_TRUE(targeted);
    toolbar::unregister_contribution(first);
    toolbar::unregister_contribution(second);
}

TEST_F(Toolbars, ALabelChangeIsOnePatchAndAKindChangeIsARemoveAndAnInsert) {
    std::uint64_t token = contribute({item("a"), item("b")});
    forget_sent();
    // Labels are matched to items by position. The single entry goes to a, and b, which has none,
    // keeps its label.
    toolbar::relabel_contribution(token, {{"Alpha", std::string("tip")}});
    EXPECT_TRUE(edits().empty());
    ASSERT_EQ(patches().size(), 1u);
    EXPECT_EQ(patches()[0].identifier, "a");
    EXPECT_EQ(patches()[0].change, (PatchChange{ToolbarPatch::Label{"Alpha", std::string("tip")}}));

    forget_sent();
    ToolbarItem toggled = item("b");
    toggled.kind.value = ToolbarItemKind::Toggle{false};
    // Carries the label and tooltip the toolkit already shows for a. Plain item("a") would differ
    // from them and bring a patch into a step that expects none.
    ToolbarItem relabelled = item("a");
    relabelled.label = "Alpha";
    relabelled.tooltip = "tip";
    toolbar::update_contribution(token, {relabelled, toggled});
    ASSERT_EQ(edits().size(), 1u);
    // The insert position counts after the removal: with b gone the bar holds a alone, so the new
    // b goes in at 1.
    EXPECT_EQ(edits()[0], (std::vector<ToolbarOp>{ToolbarOp{ToolbarOp::Remove{"b"}},
                                                  ToolbarOp{ToolbarOp::Insert{toggled, 1}}}));
    EXPECT_TRUE(patches().empty());
    toolbar::unregister_contribution(token);
}

// a, b, c and d keep their order among themselves, so moving e takes one removal and one insert at
// 0 rather than rebuilding the bar.
TEST_F(Toolbars, MovingTheLastOfFiveToTheFrontKeepsTheOtherFour) {
    std::vector<ToolbarItem> five{item("a"), item("b"), item("c"), item("d"), item("e")};
    std::uint64_t token = contribute(five);
    forget_sent();
    toolbar::update_contribution(token, {five[4], five[0], five[1], five[2], five[3]});
    ASSERT_EQ(edits().size(), 1u);
    EXPECT_EQ(edits()[0], (std::vector<ToolbarOp>{ToolbarOp{ToolbarOp::Remove{"e"}},
                                                  ToolbarOp{ToolbarOp::Insert{five[4], 0}}}));
    EXPECT_TRUE(patches().empty());
    toolbar::unregister_contribution(token);
}

// A refused edit leaves the record of what the toolkit shows at a and b. The next composition
// compares with that, so it sends the insert of c at 2 again, followed by the label patch held
// back until the edit went through.
TEST_F(Toolbars, ARefusedEditIsSentAgainWhole) {
    std::uint64_t token = contribute({item("a"), item("b")});
    forget_sent();
    toolkit().answers().edit_toolbar = false;
    ToolbarItem c = item("c");
    toolbar::update_contribution(token, {item("a"), item("b"), c});
    toolbar::relabel_contribution(token, {{"Alpha", std::nullopt}}); // a patch waits with the refused edit
    toolkit().answers().edit_toolbar = true;
    // The update asked once, and the relabel asked again because the insert was still owed. Both
    // were refused.
    ASSERT_EQ(edits().size(), 2u);
    EXPECT_TRUE(patches().empty());
    forget_sent();
    toolbar::chrome_changed();
    ASSERT_EQ(edits().size(), 1u);
    EXPECT_EQ(edits()[0], (std::vector<ToolbarOp>{ToolbarOp{ToolbarOp::Insert{c, 2}}}));
    ASSERT_EQ(patches().size(), 1u);
    EXPECT_EQ(patches()[0].change, (PatchChange{ToolbarPatch::Label{"Alpha", std::nullopt}}));
    forget_sent();
    // With the edit and the patch accepted nothing is owed, so composing again must send neither.
    toolbar::chrome_changed();
    EXPECT_TRUE(edits().empty());
    EXPECT_TRUE(patches().empty());
    toolbar::unregister_contribution(token);
}

TEST_F(Toolbars, ARefusedPatchIsSentAgain) {
    std::uint64_t token = contribute({item("a"), item("b")});
    forget_sent();
    toolkit().answers().update_toolbar = false;
    toolbar::relabel_contribution(token, {{"Alpha", std::nullopt}, {"Beta", std::nullopt}});
    toolkit().answers().update_toolbar = true;
    // A refusal of the first patch does not stop the second from being asked.
    ASSERT_EQ(patches().size(), 2u);
    forget_sent();
    toolbar::chrome_changed();
    ASSERT_EQ(patches().size(), 2u); // the toolkit still shows the old labels
    EXPECT_EQ(patches()[1].change, (PatchChange{ToolbarPatch::Label{"Beta", std::nullopt}}));
    forget_sent();
    toolbar::chrome_changed();
    EXPECT_TRUE(patches().empty());
    toolbar::unregister_contribution(token);
}

struct RefusedValueCase {
    const char *name;
    // Chooses how the toggle is switched on: through the item's action slot, or by a patch
    // addressed to its id.
    bool synthesize; // else patch_chrome
};

void PrintTo(const RefusedValueCase &c, std::ostream *os) {
    *os << c.name;
}

class RefusedValues : public Toolbars, public ::testing::WithParamInterface<RefusedValueCase> {};

// The contributed item says off throughout, so the ToggleState of true sent by the later
// composition has to come from the value remembered after the refusal. Both ways of setting it
// must leave it owed until the toolkit accepts it.
TEST_P(RefusedValues, AreSentAgainByTheNextComposition) {
    ToolbarItem pin = item("pin");
    pin.kind.value = ToolbarItemKind::Toggle{false};
    // The callback does nothing; registering it gives the item an action through which a value can
    // be synthesized.
    pin.action = toolbar::register_toolbar_value(
        std::make_shared<const std::function<void(const ToolbarValue &)>>([](const ToolbarValue &) {}));
    std::uint64_t token = contribute({pin});
    std::uint64_t slot = toolbar::toolbar_model().at(0).action;
    forget_sent();
    toolkit().answers().update_toolbar = false;
    if (GetParam().synthesize) {
        toolbar::synthesize_toolbar_value(slot, ToolbarValue{ToolbarValue::OnOff{true}});
    } else {
        ToolbarPatch on;
        on.identifier = "pin";
        on.change = ToolbarPatch::ToggleState{true};
        toolbar::patch_chrome(toolbar::Chrome::window(root()), on);
    }
    toolkit().answers().update_toolbar = true;
    ASSERT_EQ(patches().size(), 1u); // asked once, refused
    forget_sent();
    toolbar::chrome_changed();
    ASSERT_EQ(patches().size(), 1u);
    EXPECT_EQ(patches()[0].change, (PatchChange{ToolbarPatch::ToggleState{true}}));
    forget_sent();
    // Once the value is accepted, composing again must neither repeat it nor put the toggle back
    // to the contributed off.
    toolbar::chrome_changed();
    EXPECT_TRUE(patches().empty());
    toolbar::unregister_contribution(token);
}

INSTANTIATE_TEST_SUITE_P(Paths, RefusedValues,
                         ::testing::Values(RefusedValueCase{"synthesized", true},
                                           RefusedValueCase{"chrome_patch", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Toolbars, ARecompositionRequestedInABatchRunsAfterTheBatchsReactions) {
    zox_reactive::Scope owner =
        zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    zox_reactive::Signal<int> poke = owner.enter([] { return zox_reactive::Signal<int>(0); });
    std::vector<std::size_t> edits_seen;
    owner.enter([&] {
        zox_reactive::Effect reaction([&] {
            // Skips the run made when the reaction is created, so edits_seen gets an entry only
            // from the change made in the batch.
            if (poke.get() > 0)
                edits_seen.push_back(edits().size());
        });
    });
    std::uint64_t token = 0;
    // The contribution and chrome_changed both ask for a composition, and poke is set after them.
    // Even so the reaction runs first and sees 0 edits; the insert is sent after it, in one edit.
    zox_reactive::batch([&] {
        token = contribute({item("a")});
        toolbar::chrome_changed();
        poke.set(1);
        EXPECT_TRUE(edits().empty()); // not at once
    });
    EXPECT_EQ(edits_seen, std::vector<std::size_t>{0}); // the reaction ran first
    EXPECT_EQ(edits().size(), 1u);                      // then one recomposition
    toolbar::unregister_contribution(token);
    owner.dispose();
}

} // namespace
} // namespace zox_core
