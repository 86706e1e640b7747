/*
 * Drives windows, status items, the toolbar and shield tokens against a recording toolkit, then
 * checks which calls reached it and what state is left. The fixture adopts the tree's root as the
 * launch window before each test, so window counts start at one. Several tests change the
 * toolkit's answers or clear its recorded calls midway, and their counts hold only from that point
 * on. The toolbar diff is tested on plain item lists and needs no fixture.
 */
#include "zox_core/lifecycle/lifecycle.h"
#include "zox_core/menu/actions.h"
#include "zox_core/shield/shield.h"
#include "zox_core/status/status.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/windows/windows.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using zox_spec::ToolbarItem;
using zox_spec::ToolbarItemKind;

// Aggregates with many fields: name only what a test sets.
zox_spec::StatusItemSpec status_item(std::string id) {
    zox_spec::StatusItemSpec spec{};
    spec.id = std::move(id);
    return spec;
}

ToolbarItem toolbar_item(std::string identifier, std::string label) {
    ToolbarItem item{};
    item.identifier = std::move(identifier);
    item.label = std::move(label);
    return item;
}

class Windows : public testing::TreeTest {
protected:
    void SetUp() override {
        testing::TreeTest::SetUp();
        // Work that is already due runs before the launch window is adopted, so it cannot act on
        // this test's window.
        testing::test_platform().run_due();
        // The child is created inside the root scope, which makes the root its parent and not
        // whatever scope happens to be current.
        scope_ = zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
        windows::adopt_initial_window(root(), scope_);
    }
    void TearDown() override {
        // Moves the test clock far ahead so that timers still waiting fire while the tree exists.
        // The base teardown therefore comes last.
        testing::test_platform().advance(1'000'000);
        testing::TreeTest::TearDown();
    }
    zox_reactive::Scope scope_;
};

TEST_F(Windows, SecondCloseAsksTheToolkitOnce) {
    windows::WindowHandle main(root());
    std::uint64_t before = windows::focus_revision().get_untracked();
    main.close();
    // The first close is still waiting for the toolkit, so the second must not ask again, although
    // the focus revision rises by two over the pair.
    main.close();
    EXPECT_EQ(toolkit().count("close_window"), 1u);
    EXPECT_EQ(windows::focus_revision().get_untracked(), before + 2);
    EXPECT_FALSE(windows::focused_window()); // closing windows are not focused
}

TEST_F(Windows, NeverWithPreferencesOpenQuitsOnce) {
    int terminations = 0;
    lifecycle::on_lifecycle(zox_spec::Lifecycle::WillTerminate, [&] { ++terminations; });
    windows::register_preferences(
        [] { return AnyPiece(PieceFn([](BuildCx cx) { return cx.leaf("zox.text", {}); })); },
        zox_spec::WindowOptions{});
    ASSERT_TRUE(windows::open_preferences());
    EXPECT_EQ(windows::open_window_count(), 2u);
    EXPECT_EQ(windows::primary_window_count(), 1u);
    status::set_keep_running(status::KeepRunning::Never);
    // Preferences count as an open window but not as a primary one, so this takes the primary
    // count from 1 to 0. Under Never that closes the preferences too and ends the app, and two
    // windows going must still give one termination and one quit.
    windows::teardown(root());
    EXPECT_EQ(windows::open_window_count(), 0u);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(toolkit().count("quit_app"), 1u);
}

TEST_F(Windows, RefusedAdoptionLeavesNoRecord) {
    // This id belongs to no node of the tree, so finishing the window finds nothing to attach to
    // and has to take the record away again.
    RNode gone{4000, 1};
    windows::register_(gone, std::nullopt, 0, false, scope_, windows::PendingTier{"t", nullptr});
    EXPECT_FALSE(windows::finish_window_open(gone.node_id(), zox_spec::NativeView{}, 100, 100));
    EXPECT_FALSE(windows::WindowHandle(gone).is_open());
    EXPECT_EQ(windows::primary_window_count(), 1u);
}

TEST_F(Windows, AutoTellsKeepRunningTrueThenFalse) {
    status::boot_sync();
    status::set_status_item(status_item("a"));
    status::remove_status_item("a");
    auto calls = toolkit().calls("set_keep_running");
    ASSERT_EQ(calls.size(), 2u);
    // Tokens rise by one with each begin, even for the same id and although the item "a" has been
    // removed by now.
    std::uint64_t first = status::begin_menu_tracking("a");
    EXPECT_EQ(status::begin_menu_tracking("a"), first + 1);
}

TEST_F(Windows, SharedActionIdStaysWhileAnotherUserHasIt) {
    std::uint64_t save = menu::register_menu_action([] {});
    zox_spec::StatusItemSpec spec = status_item("s");
    // The status item and the toolbar item below hold the same action id. It must outlive the
    // first release and go with the last user, whichever module that is.
    spec.action = save;
    status::set_status_item(spec);
    ToolbarItem item = toolbar_item("save", "Save");
    item.action = save;
    std::uint64_t token = toolbar::register_contribution(toolbar::Chrome::window(root()), {item});
    toolbar::unregister_contribution(token);
    EXPECT_TRUE(menu::action_handler(save)); // the status item still uses it
    status::remove_status_item("s");
    EXPECT_FALSE(menu::action_handler(save));
}

TEST_F(Windows, ShieldTokensShareOneCounter) {
    std::uint64_t a = shield::push_dismiss_disabled();
    std::uint64_t b = shield::push_gesture_deferral(zox_spec::Edges::top());
    std::uint64_t c = shield::push_status_bar_request(true);
    // Consecutive pushes of different kinds differ by one, so no two live tokens share a number.
    // Each is still popped by the function of its own kind.
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    shield::pop_dismiss_disabled(a);
    shield::pop_gesture_deferral(b);
    shield::pop_status_bar_request(c);
}

ToolbarItem placed(std::string id, std::uint8_t placement) {
    ToolbarItem item = toolbar_item(std::move(id), "x");
    item.placement = placement;
    return item;
}

TEST_F(Windows, ToolbarOrderPatchesAndRefusedEdits) {
    std::uint64_t token =
        toolbar::register_contribution(toolbar::Chrome::window(root()),
                                       {placed("p0", 0), placed("p1", 1), placed("p2", 2), placed("p3", 3)});
    std::vector<std::string> ids;
    for (const ToolbarItem &i : toolbar::toolbar_model())
        ids.push_back(i.identifier);
    // The order on the bar is not numeric: placements 1 and 2 come first, then 0, then 3.
    EXPECT_EQ(ids, (std::vector<std::string>{"p1", "p2", "p0", "p3"}));

    toolkit().clear_calls();
    // A new label leaves the set of items as it is, so it goes out as an update and not as an edit
    // of the bar's structure.
    toolbar::relabel_contribution(token, {{"y", std::nullopt}});
    EXPECT_EQ(toolkit().count("edit_toolbar"), 0u);
    EXPECT_EQ(toolkit().count("update_toolbar"), 1u);

    // The toolkit turns this edit down, so the new bar must not count as delivered. chrome_changed
    // then finds the same difference again and sends it, although the model has not changed since.
    toolkit().answers().edit_toolbar = false;
    toolbar::update_contribution(token, {placed("p0", 0)});
    toolkit().answers().edit_toolbar = true;
    toolkit().clear_calls();
    toolbar::chrome_changed();
    EXPECT_EQ(toolkit().count("edit_toolbar"), 1u); // the refused difference goes again
}

TEST(ToolbarDiff, MovingTheLastOfFiveToTheFrontIsOneRemoveAndOneInsert) {
    std::vector<ToolbarItem> d;
    for (std::string id : {"a", "b", "c", "d", "e"})
        d.push_back(toolbar_item(id, id));
    // The new order is e, a, b, c, d. The other four keep their relative order, so taking out "e"
    // and inserting it at 0 is enough; comparing place by place would touch all five.
    std::vector<ToolbarItem> n{d[4], d[0], d[1], d[2], d[3]};
    auto [edits, patches] = toolbar::diff_bar(d, n);
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<zox_spec::ToolbarOp::Remove>(edits[0].edit));
    auto *insert = std::get_if<zox_spec::ToolbarOp::Insert>(&edits[1].edit);
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->position, 0u);
    EXPECT_TRUE(patches.empty());
}

} // namespace
} // namespace zox_core
