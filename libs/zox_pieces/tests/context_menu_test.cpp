/*
 * Tests the context menu decorator through the builder function it leaves on the node, which makes
 * the items anew for each opening. Each opening owns the signals, watches and action handlers made
 * while its items are built. The next opening ends those of the one before, and disposing the
 * surrounding scope ends the last. Calling the builder in the test stands for a native opening; a
 * MenuRequest event takes the composed path instead.
 */
#include "support.h"

#include "zox_pieces/decorators/context_menu.h"
#include "zox_pieces/decorators/decorated.h"

#include "zox_core/menu/actions.h"

#include "zox_process/core/panic.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zox_pieces::test {
namespace {

using zox_spec::MenuItem;

class ContextMenus : public PiecesTest {
public:
    // A menu whose callable makes a signal and a watch per opening.
    RNode menu_node() {
        return build(
            decorate(TestLeaf{"row"})
                .push(op_context_menu(
                    std::make_shared<const std::function<std::vector<MenuItem>(zox_geometry::Point)>>(
                        [this](zox_geometry::Point at) {
                            zox_reactive::Signal<int> s(0);
                            // Kept outside the callable so the test can write to the signal of an
                            // earlier opening and see whether its watch still reacts.
                            openings.push_back(s);
                            zox_reactive::watch([s] { return s.get(); }, [this](int) { ++reactions; });
                            return std::vector<MenuItem>{
                                MenuItem::item("At " + std::to_string(int(at.x)), 0)};
                        }))));
    }
    std::vector<zox_reactive::Signal<int>> openings;
    int reactions = 0;
};

TEST_F(ContextMenus, EachMenuEndsTheReactionsOfThePreviousOne) {
    RNode node = menu_node();
    zox_spec::MenuBuilder menu = record(node).context_menu_fn;
    ASSERT_TRUE(menu);
    EXPECT_EQ((*menu)({3, 0}).at(0).title, "At 3");
    openings[0].set(1);
    flush();
    EXPECT_EQ(reactions, 1);
    (*menu)({4, 0});
    // Both signals change, but the watch on the first ended when the second menu was built. One
    // reaction is added, from 1 to 2.
    openings[0].set(2);
    openings[1].set(1);
    flush();
    EXPECT_EQ(reactions, 2); // only the second menu's watch ran
    scope_.dispose();
    openings[1].set(2);
    flush();
    EXPECT_EQ(reactions, 2);
}

TEST_F(ContextMenus, EntriesAreLoweredPerOpeningAndForgottenWithIt) {
    int ran = 0;
    RNode node = build(decorate(TestLeaf{"row"})
                           .push(op_context_menu(MenuSource(
                               std::vector<MenuEntry>{MenuEntry::make("Delete").action([&] { ++ran; })}))));
    zox_spec::MenuBuilder menu = record(node).context_menu_fn;
    std::uint64_t first = (*menu)({0, 0}).at(0).action;
    // Building the second menu removes the first one's handler, so an action id is valid only
    // until the next opening.
    std::uint64_t second = (*menu)({0, 0}).at(0).action;
    EXPECT_FALSE(zox_core::menu::action_handler(first));
    ASSERT_TRUE(zox_core::menu::action_handler(second));
    scope_.dispose();
    EXPECT_FALSE(zox_core::menu::action_handler(second));
    EXPECT_EQ(ran, 0);
}

TEST_F(ContextMenus, AMenuRequestShowsTheSameItemsComposedAndATapClosesThem) {
    int ran = 0;
    RNode node = build(decorate(TestLeaf{"row"})
                           .push(op_context_menu(MenuSource(
                               std::vector<MenuEntry>{MenuEntry::make("Delete").action([&] { ++ran; })}))));
    // Looks the first composed item up by its id in the tree, and gives nothing while no composed
    // menu is shown.
    auto row = [] { return with_tree([](zox_core::TreeOps &t) { return t.find_by_id("zox_menu_item:0"); }); };
    EXPECT_FALSE(row().has_value());
    send(node, zox_spec::Event::MenuRequest{{2, 2}, {20, 20}});
    flush();
    ASSERT_TRUE(row().has_value());
    // The tap goes to the composed row, which has to run the same action that the native item
    // would have run.
    send(*row(), zox_spec::Event::TapAt{{1, 1}});
    flush();
    EXPECT_EQ(ran, 1);
}

TEST_F(ContextMenus, ACallWhileTheMenuIsBeingBuiltStops) {
    // The callable reads self when it runs, not when it is built. The builder can therefore be
    // stored after the node exists, but it must be set before the first call.
    zox_spec::MenuBuilder self;
    RNode node =
        build(decorate(TestLeaf{"row"})
                  .push(op_context_menu(
                      std::make_shared<const std::function<std::vector<MenuItem>(zox_geometry::Point)>>(
                          [&self](zox_geometry::Point at) { return (*self)(at); }))));
    self = record(node).context_menu_fn;
    // Building the menu calls the same builder again. The nested call is stopped with a panic,
    // where otherwise the two would call each other without end.
    EXPECT_THROW((*self)({0, 0}), zox_process::Panic);
}

} // namespace
} // namespace zox_pieces::test
