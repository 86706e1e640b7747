// Menus end to end: a bar the application rebuilds keeps reaching the right
// handlers whether its items gain, change or lose their actions; the core's
// own commands still work after the tree is remounted; and the registry's
// edge cases as a user meets them through the native menus.
#include "tree_support.h"
#include "windows_support.h"

#include "zox_core/app/app.h"
#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu.h"
#include "zox_core/menu/menu_bar.h"
#include "zox_core/shortcuts/shortcuts.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_harness.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/urls/urls.h"

#include "zox_localization/locale/state.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/signal.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <thread>

namespace zox_core {
namespace {

using menu::ItemRole;
using menu::MenuBarStyle;
using zox_spec::EditOp;
using zox_spec::Event;
using zox_spec::MenuBarRole;
using zox_spec::MenuItem;

// The item of the installed native menu with this title, searched depth first.
const MenuItem *shown_item(const std::vector<MenuItem> &items, std::string_view title) {
    // Only action items can match; a submenu is searched but never returned itself, even if its
    // title fits. The pointer leads into the given vector and is good only as long as that vector
    // is not changed or replaced.
    for (const MenuItem &m : items) {
        if (m.kind == MenuItem::Kind::Action && m.title == title)
            return &m;
        if (const MenuItem *found = shown_item(m.children, title))
            return found;
    }
    return nullptr;
}

// Chooses an entry of the native menu as the toolkit reports it.
void choose(testing::RecordingToolkit &toolkit, std::uint64_t action) {
    // The event carries nothing but the id, so a stale id can be sent just as a current one.
    toolkit.send(zox_spec::NodeId::application(), Event::MenuAction{action});
}

// The part of the registry's warning that does not depend on the id, used to count such warnings
// in the captured log.
const std::string kNoHandler = "has no handler";

// Handlers note their names in ran, so a test can check both which ones ran and in what order. It
// is a member, which keeps it alive while the test body chooses items.
class MenuFlows : public testing::TreeTest {
protected:
    void TearDown() override {
        windows::set_reserved_actions(0, 0, 0, 0);
        testing::TreeTest::TearDown();
    }
    std::uint64_t action(std::string name) {
        // The name is captured by value because the parameter ends with this call. Every call
        // registers a new closure under an id of its own, as an application does when it rebuilds
        // its menus.
        return menu::register_menu_action([this, name] { ran.push_back(name); });
    }
    // The application's menus as it builds them: a File menu whose Save item has
    // the given action, put into a Mac bar.
    void install(std::uint64_t save) {
        // Titles and structure are the same on every call, so Save's action is the one thing that
        // can differ between two installs.
        MenuItem file = MenuItem::submenu("File", {MenuItem::item("Save", save), MenuItem::item("Close", 0)},
                                          MenuBarRole::File);
        menu::set_app_menu(menu::standard_menu_bar_for(MenuBarStyle::Mac, {file}));
    }
    std::uint64_t shown_save() {
        const MenuItem *save = shown_item(toolkit().app().app_menu, "Save");
        // Zero stands both for a Save item without an action and for no Save item at all.
        return save ? save->action : 0;
    }
    std::vector<std::string> ran;
};

TEST_F(MenuFlows, AnItemThatGainsThenLosesAnActionReachesTheRightHandlerEachTime) {
    zox_process::testing::LogCapture logs;
    install(0);
    ASSERT_EQ(toolkit().count("set_app_menu"), 1u);
    EXPECT_EQ(shown_save(), 0u);

    install(action("first")); // gains: the native menu must learn the id
    EXPECT_EQ(toolkit().count("set_app_menu"), 2u);
    std::uint64_t native = shown_save();
    ASSERT_NE(native, 0u);
    choose(toolkit(), native);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));

    install(action("second")); // a new closure only: the native menu stays, the handler moves
    EXPECT_EQ(toolkit().count("set_app_menu"), 2u);
    // "second" was registered under a new id, yet the native item still sends the first one. The
    // registry must therefore run the new closure for the old id, or the next choice would run
    // "first" again.
    EXPECT_EQ(shown_save(), native);
    choose(toolkit(), native);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));

    install(0); // loses: the native item shows no action, the old id no handler
    EXPECT_EQ(toolkit().count("set_app_menu"), 3u);
    EXPECT_EQ(shown_save(), 0u);
    // Sends the id the native item had before, as a late event might; it must end in one warning
    // and run nothing.
    choose(toolkit(), native);
    EXPECT_EQ(logs.count(kNoHandler), 1u);

    install(action("third")); // and gains again
    EXPECT_EQ(toolkit().count("set_app_menu"), 4u);
    ASSERT_NE(shown_save(), 0u);
    // The id is read from the menu again, since nothing promises that the item gets its former id
    // back.
    choose(toolkit(), shown_save());
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"}));
    // Still the single warning from the old id, so the last choice did find its handler.
    EXPECT_EQ(logs.count(kNoHandler), 1u);
}

TEST_F(MenuFlows, ABarRoleIsPartOfTheShape) {
    menu::set_app_menu({MenuItem::submenu("Tools", {MenuItem::item("Run", 0)})});
    // Only the bar role differs from the menu before, and that must be enough to hand the menu
    // over again. The third call repeats this one exactly and must not.
    menu::set_app_menu({MenuItem::submenu("Tools", {MenuItem::item("Run", 0)}, MenuBarRole::View)});
    EXPECT_EQ(toolkit().count("set_app_menu"), 2u);
    EXPECT_EQ(toolkit().app().app_menu[0].bar_role, MenuBarRole::View);
    menu::set_app_menu({MenuItem::submenu("Tools", {MenuItem::item("Run", 0)}, MenuBarRole::View)});
    EXPECT_EQ(toolkit().count("set_app_menu"), 2u);
}

TEST_F(MenuFlows, AHelpMenuIsFoundByItsBarRoleWhateverItsTitle) {
    // Takes an id without registering a handler, which is enough here because the item is compared
    // and never chosen.
    std::uint64_t about = menu::next_action_id();
    windows::set_reserved_actions(0, about, 0, 0);
    // "Support" does not match the catalog's Help title, so only the role can lead the About item
    // here.
    std::vector<MenuItem> items{MenuItem::submenu("Support", {}, MenuBarRole::Help)};
    menu::compose_app_menu(items);
    EXPECT_EQ(items[0].children, (std::vector<MenuItem>{menu::stock_item(ItemRole::About, about)}));
}

// The registry's edge cases as the native menus meet them.
TEST_F(MenuFlows, TheFirstIdOfAThreadIsOne) {
    std::uint64_t first = 0;
    // Ids are counted per thread. The test's own thread may have issued some already, so a new
    // thread is needed to see the count begin; it begins at one because zero means no action.
    std::thread([&] { first = menu::next_action_id(); }).join();
    EXPECT_EQ(first, 1u);
}

TEST_F(MenuFlows, AForgottenOrScopedOutActionWarnsOnEveryChoiceAndRunsNothing) {
    zox_process::testing::LogCapture logs;
    std::uint64_t gone = action("gone");
    menu::forget_action(gone);
    auto scope = zox_reactive::Scope::create_child(zox_reactive::Scope::root());
    // The action belongs to the scope it is registered in, and disposing that scope must remove it
    // without a call to forget_action.
    std::uint64_t scoped = scope.enter([&] {
        return menu::register_scoped_menu_action(
            std::make_shared<const std::function<void()>>([this] { ran.push_back("scoped"); }));
    });
    // Chosen once while the scope lives, which must run the handler and log nothing; the three
    // warnings below all come from the loop after the disposal.
    choose(toolkit(), scoped);
    scope.dispose();
    // The forgotten id is sent twice to show that the warning is repeated and not given once per
    // id.
    for (std::uint64_t id : {gone, gone, scoped})
        choose(toolkit(), id);
    EXPECT_EQ(ran, (std::vector<std::string>{"scoped"}));
    std::vector<zox_process::testing::CapturedRecord> records = logs.records();
    ASSERT_EQ(records.size(), 3u);
    // Cuts the message before " has", so that the id is compared as a whole: a plain search for 1
    // would also be found in 12.
    EXPECT_EQ(records[0].message.substr(0, records[0].message.find(" has")),
              "menu action " + std::to_string(gone));
    EXPECT_EQ(records[2].message.substr(0, records[2].message.find(" has")),
              "menu action " + std::to_string(scoped));
    for (const auto &r : records)
        EXPECT_EQ(r.level, zox_process::log::Level::Warn);
}

TEST_F(MenuFlows, AHandlerMayRegisterAndForgetActionsWhileItRuns) {
    std::uint64_t inner = 0;
    // outer is captured by reference, since its id is known only once registration returns; the
    // handler does not run before that.
    std::uint64_t outer = menu::register_menu_action([&] {
        inner = menu::register_menu_action([this] { ran.push_back("inner"); });
        // The handler removes its own entry while it runs. The registry has to keep the closure
        // alive until it returns, because the next line still uses what it captured.
        menu::forget_action(outer);
        ran.push_back("outer");
    });
    choose(toolkit(), outer);
    // inner gets its id while outer runs, so the two choices cannot be swapped.
    choose(toolkit(), inner);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_FALSE(menu::action_handler(outer));
}

TEST_F(MenuFlows, AnEmptyDockMenuWithoutShortcutsIsNeverHandedOver) {
    menu::set_dock_menu({});
    // With no entries and no shortcuts there is nothing to show, so the toolkit must not be called
    // even with an empty list.
    menu::install_dock_menu();
    EXPECT_EQ(toolkit().count("set_dock_menu"), 0u);
}

TEST_F(MenuFlows, UndoWithNoUndoHandlerDoesNothing) {
    zox_process::testing::LogCapture logs;
    std::uint64_t undo = app::undo_action_id(false);
    // Asking again gives the same id, so a rebuilt Edit menu does not change its action.
    EXPECT_EQ(app::undo_action_id(false), undo);
    menu::set_app_menu({MenuItem::submenu("Edit", {MenuItem::item("Undo", undo)}, MenuBarRole::Edit)});
    choose(toolkit(), undo);
    EXPECT_FALSE(app::invoke_undo(false));
    // Unlike a forgotten action, the undo id has a handler in the registry; it finds nobody to
    // call and stays silent, so no warning is logged.
    EXPECT_TRUE(logs.records().empty());
}

TEST_F(MenuFlows, AStandardEditCommandRunsItsHandlerInOneBatch) {
    auto signal = zox_reactive::Signal<int>::global(0);
    int runs = 0;
    auto scope = zox_reactive::Scope::create_child(zox_reactive::Scope::root());
    scope.enter([&] {
        // Reading the signal makes the effect depend on it, so runs counts how often readers are
        // notified.
        zox_reactive::Effect effect([&] {
            (void)signal.get();
            ++runs;
        });
    });
    // Two writes with different values: outside a batch the effect would run for each, inside one
    // it runs once and sees the second.
    app::set_edit_invoke([&](EditOp op) {
        signal.set(static_cast<int>(op) + 10);
        signal.set(static_cast<int>(op) + 20);
    });
    int before = runs;
    choose(toolkit(), app::edit_action_id(EditOp::Paste));
    // Paste has the value 2, so the handler writes 12 and then 22. The read is untracked, as the
    // test itself should not become a reader.
    EXPECT_EQ(signal.get_untracked(), 22);
    EXPECT_EQ(runs, before + 1);
    // Called directly and not through the menu, Cut (value 0) writes 10 and then 20, and must be
    // batched in the same way.
    EXPECT_TRUE(app::invoke_edit(EditOp::Cut));
    EXPECT_EQ(runs, before + 2);
    // An empty function takes the handler away. That is needed before the test ends too, as the
    // handler refers to local variables.
    app::set_edit_invoke({});
    EXPECT_FALSE(app::invoke_edit(EditOp::Cut));
    scope.dispose();
}

using MenuSlots = test::WindowsTest;

TEST_F(MenuSlots, ChoosingAToolbarSlotRunsTheHandlerBoundToItNow) {
    std::vector<std::string> ran;
    std::uint64_t save = menu::register_menu_action([&] { ran.push_back("save"); });
    std::uint64_t save_as = menu::register_menu_action([&] { ran.push_back("save as"); });
    zox_spec::ToolbarItem item{};
    item.identifier = "save";
    item.label = "Save";
    item.action = save;
    std::uint64_t token = toolbar::register_contribution(toolbar::Chrome::window(root()), {item});
    std::uint64_t slot = toolbar::toolbar_model().at(0).action;
    // The toolbar gives the item an id of its own in place of the application's. This is what lets
    // the shown item stay as it is while the action behind it changes.
    ASSERT_NE(slot, save);
    choose(toolkit(), slot);
    item.action = save_as;
    toolbar::update_contribution(token, {item});
    // The update swaps save for save_as but keeps the slot id, so the same choice now reaches the
    // other handler.
    EXPECT_EQ(toolbar::toolbar_model().at(0).action, slot);
    choose(toolkit(), slot);
    EXPECT_EQ(ran, (std::vector<std::string>{"save", "save as"}));
    toolbar::unregister_contribution(token);
}

// After a remount the application builds its menus again: the standard edit
// and undo items carry the ids the thread remembers, and those ids, like the
// launcher shortcuts', must have their handlers again.
TEST(MenuRemount, EditUndoAndShortcutsReachTheirHandlersThroughTheNewBar) {
    // Runs whatever earlier tests left posted, so that it cannot fall into the steps below.
    testing::test_platform().run_due();
    std::vector<std::string> heard;
    app::set_edit_invoke([&](EditOp op) {
        // Indexed by the operation's value, so the names must stay in the order of EditOp.
        static const char *names[] = {"cut", "copy", "paste", "select all"};
        heard.push_back(names[static_cast<int>(op)]);
    });
    app::set_undo_invoke([&](bool redo) { heard.push_back(redo ? "redo" : "undo"); });
    // Held in a variable because the same pointer is needed at the end to unregister the handler.
    auto taker =
        std::make_shared<const std::function<bool(const std::string &)>>([&](const std::string &url) {
            heard.push_back("open " + url);
            return true;
        });
    urls::register_url_handler(taker);

    // Builds the menu anew for every mount, asking for the ids again as an application would; the
    // test depends on getting the remembered ones.
    auto edit_menu = [] {
        auto entry = [](const char *title, std::uint64_t id) { return MenuItem::item(title, id); };
        return MenuItem::submenu("Edit",
                                 {entry("Undo", app::undo_action_id(false)),
                                  entry("Redo", app::undo_action_id(true)), MenuItem::separator(),
                                  entry("Cut", app::edit_action_id(EditOp::Cut)),
                                  entry("Copy", app::edit_action_id(EditOp::Copy)),
                                  entry("Paste", app::edit_action_id(EditOp::Paste)),
                                  entry("Select All", app::edit_action_id(EditOp::SelectAll))},
                                 MenuBarRole::Edit);
    };
    auto mount = [&](testing::TreeHarness &harness) {
        // Save, unlike the edit and undo items, is registered afresh on each mount. Its File menu
        // has no bar role and gets its slot by title.
        std::uint64_t save = menu::register_menu_action([&] { heard.push_back("save"); });
        menu::set_app_menu(menu::standard_menu_bar_for(
            MenuBarStyle::Mac, {MenuItem::submenu("File", {MenuItem::item("Save", save)}), edit_menu()}));
        shortcuts::set_launcher_shortcuts({{"zox://docs", "Docs"}});
        ASSERT_EQ(harness.toolkit().app().dock_menu.size(), 1u);
    };
    auto choose_all = [&](testing::RecordingToolkit &toolkit) {
        const std::vector<MenuItem> &bar = toolkit.app().app_menu;
        // The order of the titles is the order expected in all, with the shortcut's URL last.
        for (const char *title : {"Cut", "Copy", "Paste", "Select All", "Undo", "Redo", "Save"}) {
            const MenuItem *item = shown_item(bar, title);
            ASSERT_TRUE(item) << title;
            choose(toolkit, item->action);
        }
        choose(toolkit, toolkit.app().dock_menu.at(0).action);
        testing::test_platform().run_due(); // the URL queue drains on the main thread
    };
    const std::vector<std::string> all{"cut",  "copy", "paste", "select all",
                                       "undo", "redo", "save",  "open zox://docs"};

    zox_process::testing::LogCapture logs;
    std::uint64_t shortcut = 0;
    {
        // The block ends the first tree before the second is made, so the second mount meets only
        // what the thread itself remembers.
        testing::TreeHarness first(400, 300, testing::gtest_failure_sink());
        mount(first);
        // Kept outside the block, because the first toolkit and its dock menu are gone when the
        // ids are compared.
        shortcut = first.toolkit().app().dock_menu.at(0).action;
        choose_all(first.toolkit());
        EXPECT_EQ(heard, all);
        first.end();
    }
    heard.clear();
    testing::TreeHarness second(400, 300, testing::gtest_failure_sink());
    mount(second);
    EXPECT_EQ(second.toolkit().app().dock_menu.at(0).action, shortcut); // the remembered id
    choose_all(second.toolkit());
    EXPECT_EQ(heard, all);
    // Covers both rounds: no choice, before or after the remount, may have met an id without a
    // handler.
    EXPECT_EQ(logs.count(kNoHandler), 0u);

    // Shortcuts are remembered beyond a tree, so they are cleared while the second one still
    // stands; otherwise later tests would find a dock menu that is not empty.
    shortcuts::set_launcher_shortcuts({});
    second.end();
    urls::unregister_url_handler(taker);
    // These handlers refer to the local heard and must be gone before it is.
    app::set_edit_invoke({});
    app::set_undo_invoke({});
}

} // namespace
} // namespace zox_core
