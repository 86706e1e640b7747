/*
 * Checks how preferences, about and updates entries get into an application menu. A table runs
 * compose_app_menu on hand-built item lists; the other cases go through set_app_menu,
 * reinstall_app_menu and reset_menus to see what reaches the toolkit and which ids have handlers.
 * The ids come from a reservation held by the window registry, so a case has to reserve before it
 * composes or installs. An id of 0 means that the entry was not issued.
 */
#include "tree_support.h"

#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu.h"
#include "zox_core/windows/windows.h"

#include "zox_localization/locale/state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zox_core {
namespace {

using zox_spec::MenuItem;

constexpr std::uint8_t kAbout = 7, kPreferences = 9, kUpdates = 14;

MenuItem with_role(std::string title, std::uint64_t action, std::uint8_t role) {
    MenuItem m = MenuItem::item(std::move(title), action);
    m.role = role;
    return m;
}
// The title stays empty because an entry that composition builds itself is expected without one.
MenuItem standard(std::uint64_t action, std::uint8_t role) {
    return with_role("", action, role);
}
// Apart from its children, only the title tells this submenu from any other, so it is looked up
// through the localization table instead of being spelled out.
MenuItem help(std::vector<MenuItem> children) {
    return MenuItem::submenu(zox_localization::t("zox_help"), std::move(children));
}

// The window registry's reserved ids, issued for each case and withdrawn after.
class StandardEntries : public testing::TreeTest {
protected:
    void TearDown() override {
        windows::set_reserved_actions(0, 0, 0, 0);
        testing::TreeTest::TearDown();
    }
    // Replaces all four ids at once, so passing 0 withdraws whatever an earlier call reserved in
    // that place.
    void reserve(std::uint64_t prefs, std::uint64_t about, std::uint64_t updates,
                 std::uint64_t new_window = 0) {
        windows::set_reserved_actions(prefs, about, updates, new_window);
    }
};

TEST_F(StandardEntries, CompositionFillsAndAddsTheIssuedEntries) {
    MenuItem prefs_item = standard(11, kPreferences);
    prefs_item.shortcut = zox_spec::Shortcut::primary_(",");
    struct Case {
        const char *name;
        std::uint64_t prefs, about, updates;
        std::vector<MenuItem> given, composed;
    };
    // An entry of the right role with action 0 is filled in place: with about = 12, both About
    // items become 12 and none is added. One with its own action is left alone, but the outcome
    // differs by role. A preferences item with action 8 suppresses the built entry, while an about
    // item with action 3 does not, so Help gains a second entry with 12.
    const std::vector<Case> cases = {
        {"nothing issued",
         0,
         0,
         0,
         {MenuItem::submenu("App", {MenuItem::item("Quit", 5)}), help({})},
         {MenuItem::submenu("App", {MenuItem::item("Quit", 5)}), help({})}},
        {"settings go to the first submenu after a separator",
         11,
         0,
         0,
         {MenuItem::item("Loose", 4), MenuItem::submenu("App", {MenuItem::item("Quit", 5)}), help({})},
         {MenuItem::item("Loose", 4),
          MenuItem::submenu("App", {MenuItem::item("Quit", 5), MenuItem::separator(), prefs_item}),
          help({})}},
        {"settings go to the top level without a submenu",
         11,
         0,
         0,
         {MenuItem::item("Loose", 4)},
         {MenuItem::item("Loose", 4), MenuItem::separator(), prefs_item}},
        {"an unset settings entry deep down takes the id",
         11,
         0,
         0,
         {MenuItem::submenu("App", {MenuItem::submenu("More", {with_role("Prefs…", 0, kPreferences)})})},
         {MenuItem::submenu("App", {MenuItem::submenu("More", {with_role("Prefs…", 11, kPreferences)})})}},
        {"a settings entry with its own action keeps it",
         11,
         0,
         0,
         {with_role("Prefs…", 8, kPreferences)},
         {with_role("Prefs…", 8, kPreferences)}},
        {"about, then updates, join the Help menu",
         0,
         12,
         13,
         {MenuItem::submenu("App", {}), help({MenuItem::item("Guide", 6)})},
         {MenuItem::submenu("App", {}),
          help({MenuItem::item("Guide", 6), standard(12, kAbout), standard(13, kUpdates)})}},
        {"updates stays out while its id is 0", 0, 12, 0, {help({})}, {help({standard(12, kAbout)})}},
        {"every unset about entry takes the id and none is built",
         0,
         12,
         13,
         {MenuItem::submenu("App", {with_role("About", 0, kAbout)}), help({with_role("About", 0, kAbout)})},
         {MenuItem::submenu("App", {with_role("About", 12, kAbout)}),
          help({with_role("About", 12, kAbout), standard(13, kUpdates)})}},
        {"an about entry with another action is no carrier",
         0,
         12,
         0,
         {help({with_role("About", 3, kAbout)})},
         {help({with_role("About", 3, kAbout), standard(12, kAbout)})}},
        {"without a Help menu the built entries are dropped",
         0,
         12,
         13,
         {MenuItem::submenu("App", {})},
         {MenuItem::submenu("App", {})}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reserve(c.prefs, c.about, c.updates);
        // Composition edits the list in place, so it gets a copy of the row's constant input.
        std::vector<MenuItem> items = c.given;
        menu::compose_app_menu(items);
        EXPECT_EQ(items, c.composed);
    }
}

TEST_F(StandardEntries, TheInstalledMenuCarriesThemAndReinstallingAddsNoSecondCopy) {
    std::uint64_t prefs = menu::next_action_id(), about = menu::next_action_id();
    reserve(prefs, about, 0);
    menu::set_app_menu({MenuItem::submenu("App", {}), help({})});
    ASSERT_EQ(toolkit().count("set_app_menu"), 1u);
    const std::vector<MenuItem> &shown = toolkit().app().app_menu;
    ASSERT_EQ(shown.size(), 2u);
    // The App submenu starts empty, yet preferences lands at index 1: the item added in front of
    // it goes in even when there is nothing to divide.
    ASSERT_EQ(shown[0].children.size(), 2u);
    EXPECT_EQ(shown[0].children[1].action, prefs);
    ASSERT_EQ(shown[1].children.size(), 1u);
    EXPECT_EQ(shown[1].children[0].action, about);
    EXPECT_EQ(menu::app_menu_model(), shown);

    menu::reinstall_app_menu(); // the entries are found again: the same shape
    EXPECT_EQ(toolkit().count("set_app_menu"), 1u);
    EXPECT_EQ(menu::app_menu_model(), shown);
}

TEST_F(StandardEntries, ResettingMenusGivesTheReservedIdsTheirHandlersAgain) {
    int abouts = 0, updates = 0;
    windows::register_about([&] { ++abouts; });
    windows::register_updates([&] { ++updates; });
    // The slots follow the parameter order of reserve, so ids[1] must reach the about callback and
    // ids[2] the updates callback.
    std::uint64_t ids[4];
    for (std::uint64_t &id : ids)
        id = menu::next_action_id();
    reserve(ids[0], ids[1], ids[2], ids[3]);
    menu::set_app_menu({MenuItem::submenu("App", {}), help({})});

    // A reset drops registered handlers, so the reserved ids work afterwards only if the reset
    // puts theirs back. This case registers no callback for preferences or new windows, and those
    // ids must still get a handler.
    menu::reset_menus();
    for (std::uint64_t id : ids)
        EXPECT_TRUE(menu::action_handler(id)) << id;
    EXPECT_FALSE(menu::action_handler(0));
    menu::dispatch_menu_action(ids[1]);
    menu::dispatch_menu_action(ids[2]);
    EXPECT_EQ(abouts, 1);
    EXPECT_EQ(updates, 1);

    // Replacing the menu with another shape keeps them too.
    menu::set_app_menu({MenuItem::item("Only", 0)});
    // The flat menu has no Help submenu, so composition leaves about and updates out of it; their
    // handlers must survive although no item shows those ids.
    for (std::uint64_t id : ids)
        EXPECT_TRUE(menu::action_handler(id)) << id;
}

TEST_F(StandardEntries, WithNoReservedIdsAResetRegistersNothing) {
    // Taking an id moves the counter on: if this call returns 40, next is 41. Getting 41 after the
    // reset shows that the reset neither consumed an id nor rewound the counter.
    std::uint64_t next = menu::next_action_id() + 1;
    menu::reset_menus();
    EXPECT_FALSE(menu::action_handler(0));
    EXPECT_EQ(menu::next_action_id(), next);
}

} // namespace
} // namespace zox_core
