/*
 * Exercises the table that maps action ids to handlers, and the application and dock menus built
 * on it. Registering a handler yields an id, a menu item carries that id to the toolkit, and
 * dispatching the id runs the handler. Installing an application menu compares its shape with the
 * installed one: an equal shape leaves the native menu alone and moves the new handlers onto its
 * old ids, while a different one is handed over and application ids that vanished are forgotten.
 */
#include "task_support.h"
#include "tree_support.h"

#include "zox_core/app/app.h"
#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu.h"
#include "zox_core/menu/menu_shape.h"
#include "zox_core/shortcuts/shortcuts.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/signal.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <limits>

namespace zox_core {
namespace {

using zox_spec::MenuItem;

class Menus : public testing::TreeTest {
protected:
    // A handler that records its name when run.
    std::uint64_t action(std::string name) {
        // The name is copied into the handler, but the result is written through this, so the
        // handler may only run while the fixture is alive.
        return menu::register_menu_action([this, name] { ran.push_back(name); });
    }
    std::vector<std::string> ran;
};

TEST_F(Menus, IdsAreConsecutiveAcrossCallersAndWrapToOne) {
    std::uint64_t a = menu::next_action_id();
    std::uint64_t b = action("b");
    EXPECT_EQ(b, a + 1);
    // Makes the very next id the largest 64-bit value. The one after it must skip 0, which menu
    // items use for no action, and be 1.
    menu::set_next_action_id_for_test(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(menu::next_action_id(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(menu::next_action_id(), 1u);
    menu::set_next_action_id_for_test(0);
    EXPECT_EQ(menu::next_action_id(), 1u); // 0 is never issued
    // Puts the counter past both ids issued above. Left at 2 after the wrap, it would climb
    // through low numbers again and could issue one that already has a handler.
    menu::set_next_action_id_for_test(b + 100);
}

TEST_F(Menus, RebindMovesOnlyBetweenTwoRealDifferentIds) {
    std::uint64_t a = action("a");
    std::uint64_t b = action("b");
    std::uint64_t unused = menu::next_action_id();
    // None of these four calls may change anything: moving an id onto itself must not erase its
    // handler, 0 is refused on either side, and a source without a handler must not wipe out the
    // target's. The dispatch of a that follows still records "a".
    menu::rebind_action(a, a);
    menu::rebind_action(0, b);
    menu::rebind_action(a, 0);
    menu::rebind_action(unused, a); // no handler under the first
    menu::dispatch_menu_action(a);
    menu::rebind_action(a, b); // b's own handler is dropped
    menu::dispatch_menu_action(b);
    // The second "a" comes from dispatching b, which by then runs the handler moved there.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "a"}));
    EXPECT_FALSE(menu::action_handler(a));
}

TEST_F(Menus, DispatchOfAnUnknownIdLogsTheWarningAndAHandlerIsBatched) {
    zox_process::testing::LogCapture logs;
    std::uint64_t gone = action("gone");
    menu::forget_action(gone);
    menu::dispatch_menu_action(gone);
    ASSERT_EQ(logs.records().size(), 1u);
    EXPECT_EQ(logs.records()[0].target, "zox_core::menu");
    EXPECT_EQ(
        logs.records()[0].message,
        "menu action " + std::to_string(gone) +
            " has no handler — the build that registered it was disposed and whatever is still wired to "
            "it (an app menu, a context menu, a nav-bar action) was not updated. The native side needs "
            "the NEW id.");
    EXPECT_TRUE(ran.empty());

    auto signal = zox_reactive::Signal<int>::global(0);
    int runs = 0;
    zox_reactive::Effect effect([&] {
        (void)signal.get();
        ++runs;
    });
    std::uint64_t writes = menu::register_menu_action([&] {
        signal.set(1);
        signal.set(2);
    });
    // Runs made before the dispatch are left out of the count. The handler writes 1 and then 2;
    // unbatched, each write would trigger its own run and give before + 2.
    int before = runs;
    menu::dispatch_menu_action(writes);
    EXPECT_EQ(runs, before + 1); // flushed once, after the handler
}

TEST_F(Menus, AScopedActionGoesWithItsScope) {
    auto scope = zox_reactive::Scope::create_child(zox_reactive::Scope::root());
    std::uint64_t id = scope.enter([&] {
        return menu::register_scoped_menu_action(std::make_shared<const std::function<void()>>([] {}));
    });
    // Registered outside scope.enter, so it does not belong to the scope disposed below.
    std::uint64_t loose =
        menu::register_scoped_menu_action(std::make_shared<const std::function<void()>>([] {}));
    EXPECT_TRUE(menu::action_handler(id));
    scope.dispose();
    EXPECT_FALSE(menu::action_handler(id));
    EXPECT_TRUE(menu::action_handler(loose)); // the root scope lives on
}

TEST(MenuShape, CollectBlankAndShape) {
    std::vector<MenuItem> menu{MenuItem::item("A", 3), MenuItem::separator(),
                               MenuItem::submenu("S", {MenuItem::item("B", 0), MenuItem::item("C", 7)}),
                               MenuItem::item("D", 5)};
    // Ids come out in menu order, with a submenu's children taken at its position, and B's 0 is
    // left out: 3, then 7 from inside S, then 5.
    EXPECT_EQ(menu::collect_action_ids(menu), (std::vector<std::uint64_t>{3, 7, 5}));
    auto blank = menu;
    menu::blank_ids(blank);
    EXPECT_TRUE(menu::collect_action_ids(blank).empty());
    // Both ways of dropping ids must agree, nested children included.
    EXPECT_EQ(menu::shape_of(menu[2]), blank[2]);
}

TEST(MenuShape, SameShapeCases) {
    auto base = [] {
        return std::vector<MenuItem>{
            MenuItem::item("Save", 1),
            MenuItem::submenu("Edit", {MenuItem::item("Cut", 2), MenuItem::separator()})};
    };
    struct Case {
        const char *name;
        std::function<void(std::vector<MenuItem> &)> change;
        bool same;
    };
    // For the shape, an id counts only as present or absent. Going from 1 to 10 keeps the shape,
    // but going from 1 to 0 changes it, at the top level as well as inside a submenu.
    std::vector<Case> cases{
        {"new ids only", [](auto &m) { m[0].action = 10, m[1].children[0].action = 11; }, true},
        {"a title", [](auto &m) { m[0].title = "Save As"; }, false},
        {"a nested title", [](auto &m) { m[1].children[0].title = "Copy"; }, false},
        {"enabled", [](auto &m) { m[0].enabled = false; }, false},
        {"an extra item", [](auto &m) { m.push_back(MenuItem::separator()); }, false},
        {"an item loses its action", [](auto &m) { m[0].action = 0; }, false},
        {"a nested item loses its action", [](auto &m) { m[1].children[0].action = 0; }, false},
    };
    for (const Case &c : cases) {
        auto changed = base();
        c.change(changed);
        EXPECT_EQ(menu::same_shape(base(), changed), c.same) << c.name;
    }
    // And the other way: an item that gains an action.
    auto without = base();
    without[0].action = 0;
    EXPECT_FALSE(menu::same_shape(without, base()));
}

TEST_F(Menus, TheSameShapeKeepsTheNativeMenuAndMovesHandlersOntoItsIds) {
    std::uint64_t save = action("save");
    menu::set_app_menu({MenuItem::item("Save", save), MenuItem::item("Close", 0)});
    EXPECT_EQ(toolkit().count("set_app_menu"), 1u);
    std::uint64_t save2 = action("save2");
    menu::set_app_menu({MenuItem::item("Save", save2), MenuItem::item("Close", 0)});
    EXPECT_EQ(toolkit().count("set_app_menu"), 1u); // handed over once
    // The model keeps the first id because that is the one the native item still sends; the
    // handler of save2 now runs under it.
    EXPECT_EQ(menu::app_menu_model()[0].action, save);
    menu::dispatch_menu_action(save);
    EXPECT_EQ(ran, (std::vector<std::string>{"save2"}));
}

TEST_F(Menus, ReinstallingRunsTheInstalledModelAgain) {
    menu::set_app_menu({}); // the same shape as nothing installed: nothing to hand over
    EXPECT_EQ(toolkit().count("set_app_menu"), 0u);
    menu::reinstall_app_menu();
    EXPECT_EQ(toolkit().count("set_app_menu"), 0u);
    std::uint64_t a = action("a");
    menu::set_app_menu({MenuItem::item("A", a)});
    EXPECT_TRUE(menu::app_menu_installed());
    // The items already have the ids they would be given, so the handler of a must survive being
    // matched with its own id. Otherwise the dispatch below would find nothing.
    menu::reinstall_app_menu(); // the same shape: the native menu stays
    EXPECT_EQ(toolkit().count("set_app_menu"), 1u);
    menu::dispatch_menu_action(a);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
}

TEST_F(Menus, AnItemThatGainsOrLosesAnActionReinstallsTheMenu) {
    // Gains: the new id must reach the toolkit, with its handler.
    menu::set_app_menu({MenuItem::item("Save", 0)});
    std::uint64_t save = action("save");
    menu::set_app_menu({MenuItem::item("Save", save)});
    // Had this counted as the same shape, the native item would still hold 0 and the handler of
    // save could not be reached from it.
    EXPECT_EQ(toolkit().count("set_app_menu"), 2u);
    EXPECT_EQ(toolkit().app().app_menu[0].action, save);
    menu::dispatch_menu_action(save);
    // Loses: the old handler goes with it.
    menu::set_app_menu({MenuItem::item("Save", 0)});
    EXPECT_EQ(toolkit().count("set_app_menu"), 3u);
    EXPECT_FALSE(menu::action_handler(save));
    EXPECT_EQ(ran, (std::vector<std::string>{"save"}));
}

TEST_F(Menus, ADifferentShapeForgetsTheIdsThatDisappearedButNotTheBuiltInOnes) {
    std::uint64_t cut = app::edit_action_id(zox_spec::EditOp::Cut);
    std::uint64_t undo = app::undo_action_id(false);
    std::uint64_t open = action("open");
    std::uint64_t quit = action("quit");
    menu::set_app_menu(
        {MenuItem::submenu("File", {MenuItem::item("Open", open), MenuItem::item("Quit", quit)}),
         MenuItem::submenu("Edit", {MenuItem::item("Cut", cut), MenuItem::item("Undo", undo)})});
    // The second menu drops open, cut and undo but keeps quit. Only open is forgotten, since cut
    // and undo are built-in ids, which survive whether or not a menu shows them.
    menu::set_app_menu({MenuItem::submenu("File", {MenuItem::item("Quit", quit)})});
    EXPECT_FALSE(menu::action_handler(open));
    EXPECT_TRUE(menu::action_handler(quit));
    EXPECT_TRUE(menu::action_handler(cut));
    EXPECT_TRUE(menu::action_handler(undo));
    auto builtin = menu::builtin_action_ids();
    EXPECT_EQ(builtin.size(), 10u);
    EXPECT_NE(std::find(builtin.begin(), builtin.end(), cut), builtin.end());
}

TEST_F(Menus, TheDockMenuSeparatesShortcutsFromTheApplicationsItems) {
    std::uint64_t a = action("a");
    menu::set_dock_menu({MenuItem::item("A", a)});
    ASSERT_EQ(toolkit().app().dock_menu.size(), 1u);
    // Shortcuts come first, then a separator, then the application's items: 2 + 1 + 1 = 4. A
    // shortcut item's id is its URL with "shortcut:" in front.
    shortcuts::set_launcher_shortcuts({{"zox://one", "One"}, {"zox://two", "Two"}});
    auto dock = toolkit().app().dock_menu;
    ASSERT_EQ(dock.size(), 4u);
    EXPECT_EQ(dock[0].id, "shortcut:zox://one");
    EXPECT_EQ(dock[1].title, "Two");
    EXPECT_EQ(dock[2].kind, MenuItem::Kind::Separator);
    EXPECT_EQ(dock[3].action, a);
    // Shortcuts alone: no separator.
    menu::set_dock_menu({});
    EXPECT_EQ(toolkit().app().dock_menu.size(), 2u);
    EXPECT_FALSE(menu::action_handler(a));
    shortcuts::set_launcher_shortcuts({});
    // Read after the shortcuts are cleared, so the handover of the emptied menu is already in the
    // count.
    std::size_t handed = toolkit().count("set_dock_menu");
    EXPECT_TRUE(toolkit().app().dock_menu.empty()); // an emptied dock menu is handed over once
    menu::set_dock_menu({});
    EXPECT_EQ(toolkit().count("set_dock_menu"), handed); // and a second empty one not at all
}

TEST_F(Menus, AfterAResetTheCoresOwnIdsStillReachTheirHandlers) {
    std::vector<std::string> edits;
    app::set_edit_invoke([&](zox_spec::EditOp op) { edits.push_back("edit " + std::to_string(int(op))); });
    app::set_undo_invoke([&](bool redo) { edits.push_back(redo ? "redo" : "undo"); });
    std::uint64_t copy = app::edit_action_id(zox_spec::EditOp::Copy);
    // Asking again for the same operation returns the same id, so a menu built earlier stays wired
    // to it.
    EXPECT_EQ(app::edit_action_id(zox_spec::EditOp::Copy), copy);
    std::uint64_t redo = app::undo_action_id(true);
    std::uint64_t shortcut = shortcuts::action_for("zox://docs");
    EXPECT_EQ(shortcuts::action_for("zox://docs"), shortcut);
    std::uint64_t save = action("save");
    menu::set_app_menu({MenuItem::item("Save", save)});
    menu::reset_menus();
    EXPECT_FALSE(menu::has_app_menu());
    // Of the three dispatches that follow, only save may warn, so a count of 1 also confirms that
    // copy and redo found their handlers.
    zox_process::testing::LogCapture logs;
    menu::dispatch_menu_action(copy);
    menu::dispatch_menu_action(redo);
    EXPECT_EQ(edits, (std::vector<std::string>{"edit 1", "redo"}));
    EXPECT_TRUE(menu::action_handler(shortcut));
    menu::dispatch_menu_action(save); // the application's own ids are gone
    EXPECT_EQ(logs.count("has no handler"), 1u);
    // Both callbacks refer to the local edits list, so they have to be cleared before it goes out
    // of scope. The checks above are non-fatal, which lets a failing run still get here.
    app::set_edit_invoke({});
    app::set_undo_invoke({});
}

} // namespace
} // namespace zox_core
