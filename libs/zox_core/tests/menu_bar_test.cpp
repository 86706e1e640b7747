// The standard menu bar: slots filled by bar role, then by title, then with
// stock menus, and the titles compared as a person reads them.
#include "zox_core/menu/menu_bar.h"
#include "zox_core/windows/windows.h"

#include "zox_localization/locale/state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zox_core {
namespace {

using menu::ItemRole;
using menu::MenuBarStyle;
using zox_localization::t;
using zox_spec::MenuBarRole;
using zox_spec::MenuItem;

// A bar by its titles, a stock or untitled menu shown by what it holds.
std::vector<std::string> titles(const std::vector<MenuItem> &bar) {
    std::vector<std::string> out;
    for (const MenuItem &m : bar)
        out.push_back(m.kind == MenuItem::Kind::Separator ? "---" : m.title);
    return out;
}

MenuItem app_menu(std::string title, std::optional<MenuBarRole> role = std::nullopt) {
    // Action 0 means the item has no handler. Without a role the menu can claim a slot by its
    // title alone.
    return MenuItem::submenu(std::move(title), {MenuItem::item("Mine", 0)}, role);
}

TEST(MenuTitles, MatchWithoutMarkersBlanksOrCase) {
    struct Case {
        const char *a, *b;
        bool match;
    };
    // Markers are dropped wherever they stand, even inside a word, and a doubled one leaves no
    // literal ampersand: "&&" equals the empty title. Blanks go from the ends but not from the
    // middle, so "Ed it" stays different from "edit".
    const Case cases[] = {
        {"&file ", "File", true},
        {"  Fi&le\t", "file", true},
        {"\u00a0EDIT\u2003", "edit", true}, // Unicode white space at the ends
        {"File", "Files", false},
        {"Ed it", "edit", false},
        {"", "", true},
        {"&&", "", true},
        {"STRASSE", "strasse", true},
        // Full case mapping: capital I with dot above lowers to i and a combining dot.
        {"\u0130ndex", "i\u0307ndex", true},
        {"\u0130ndex", "index", false},
        // Root locale: a dotless capital I is no Turkish i.
        {"INDEX", "index", true},
        {"\u00c9dition", "\u00e9dition", true},
    };
    for (const Case &c : cases) {
        // Checked both ways round, since neither title may be treated as the pattern for the
        // other.
        EXPECT_EQ(menu::menu_titles_match(c.a, c.b), c.match) << c.a << " / " << c.b;
        EXPECT_EQ(menu::menu_titles_match(c.b, c.a), c.match) << c.b << " / " << c.a;
    }
}

// The stock menus take their titles from the catalog, so the cases read them
// from there; the About and Check for Updates ids are the window registry's.
class MenuBar : public ::testing::Test {
protected:
    // The locale outlives a test, so each one here begins by choosing English.
    void SetUp() override { zox_localization::set_locale("en"); }
    // The reserved ids outlive a test as well. Zeros take them back, so that a later Help menu
    // gains no About item from here.
    void TearDown() override { windows::set_reserved_actions(0, 0, 0, 0); }
};

TEST_F(MenuBar, StockMenusHoldTheStandardItems) {
    const MenuItem separator = MenuItem::separator();
    std::optional<MenuItem> edit = menu::stock(MenuBarStyle::Mac, MenuBarRole::Edit);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->title, t("zox_edit"));
    EXPECT_EQ(
        edit->children,
        (std::vector<MenuItem>{menu::stock_item(ItemRole::Undo), menu::stock_item(ItemRole::Redo), separator,
                               menu::stock_item(ItemRole::Cut), menu::stock_item(ItemRole::Copy),
                               menu::stock_item(ItemRole::Paste), menu::stock_item(ItemRole::Delete),
                               menu::stock_item(ItemRole::SelectAll)}));
    for (const MenuItem &item : edit->children)
        if (item.kind == MenuItem::Kind::Action) {
            // A stock item is known by its role alone: title, action and shortcut stay empty, and
            // it counts as enabled.
            EXPECT_TRUE(item.title.empty() && item.action == 0 && item.enabled);
            EXPECT_FALSE(item.shortcut || item.icon || item.checked);
        }
    std::optional<MenuItem> view = menu::stock(MenuBarStyle::Standard, MenuBarRole::View);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->title, t("zox_view"));
    EXPECT_EQ(view->children, (std::vector<MenuItem>{menu::stock_item(ItemRole::FullScreen)}));
    // These roles have no stock menu, so their slots stay out of the bar unless the application
    // supplies one.
    for (MenuBarRole none : {MenuBarRole::File, MenuBarRole::Untitled, MenuBarRole::Window})
        EXPECT_FALSE(menu::stock(MenuBarStyle::Standard, none));
    // A stock menu is asked for by role but does not carry it. The result is dereferenced
    // unchecked, so all three must exist for Extended.
    for (MenuBarRole role : {MenuBarRole::Edit, MenuBarRole::View, MenuBarRole::Help})
        EXPECT_FALSE(menu::stock(MenuBarStyle::Extended, role)->bar_role);
    EXPECT_FALSE(menu::role_title(MenuBarRole::Untitled));
    EXPECT_EQ(menu::role_title(MenuBarRole::Window), t("zox_window"));
}

TEST_F(MenuBar, TheStockHelpMenuFollowsTheStyleAndTheIssuedIds) {
    // The second argument is the About id and the third the one for Check for Updates; zero means
    // not issued.
    windows::set_reserved_actions(0, 21, 0, 0);
    // On the Mac the Help menu stays empty even though an About id is issued.
    EXPECT_TRUE(menu::stock(MenuBarStyle::Mac, MenuBarRole::Help)->children.empty());
    for (MenuBarStyle style : {MenuBarStyle::Standard, MenuBarStyle::Extended, MenuBarStyle::Minimal}) {
        std::optional<MenuItem> help = menu::stock(style, MenuBarRole::Help);
        ASSERT_TRUE(help);
        EXPECT_EQ(help->title, t("zox_help"));
        EXPECT_EQ(help->children, (std::vector<MenuItem>{menu::stock_item(ItemRole::About, 21)}));
    }
    // With both ids issued, Check for Updates follows About; above, with its id at zero, the item
    // was left out and not shown disabled.
    windows::set_reserved_actions(0, 21, 22, 0);
    EXPECT_EQ(menu::stock(MenuBarStyle::Minimal, MenuBarRole::Help)->children,
              (std::vector<MenuItem>{menu::stock_item(ItemRole::About, 21),
                                     menu::stock_item(ItemRole::CheckForUpdates, 22)}));
}

TEST_F(MenuBar, SlotsAreFilledByRoleThenTitleThenStock) {
    // The cases below spell the File title out, so they hold only while the catalog says "File"
    // too.
    ASSERT_EQ(t("zox_file"), "File");
    const std::string edit = t("zox_edit"), view = t("zox_view"), help = t("zox_help");
    struct Case {
        const char *name;
        MenuBarStyle style;
        std::vector<MenuItem> menus;
        std::vector<std::string> bar;
    };
    // The expected bars show one order: File, Edit and View, then the application's other entries
    // as given, then a closing slot (Window on the Mac, untitled on Extended), then Help, and last
    // the tagged menus that found no slot. In the case where a tag wins, "Bearbeiten" is tagged
    // Edit and takes that slot, so the untagged menu titled like Edit falls back among the other
    // entries and shows up after View.
    const std::vector<Case> cases = {
        {"no application menus on the Mac: stock Edit, View and Help",
         MenuBarStyle::Mac,
         {},
         {edit, view, help}},
        {"a menu titled like File takes its slot",
         MenuBarStyle::Mac,
         {app_menu("Tools"), app_menu("&file ")},
         {"&file ", edit, view, "Tools", help}},
        {"the application's other entries keep their order between",
         MenuBarStyle::Standard,
         {MenuItem::item("Loose", 0), app_menu("Tools"), MenuItem::separator(), app_menu("More")},
         {edit, view, "Loose", "Tools", "---", "More", help}},
        {"of two menus tagged Edit the first takes the slot, the second ends the bar",
         MenuBarStyle::Mac,
         {app_menu("Second", MenuBarRole::Edit), app_menu("Tools"), app_menu("Third", MenuBarRole::Edit)},
         {"Second", view, "Tools", help, "Third"}},
        {"a tag wins over a title",
         MenuBarStyle::Mac,
         {app_menu(edit), app_menu("Bearbeiten", MenuBarRole::Edit)},
         {"Bearbeiten", view, edit, help}},
        {"an untagged Help menu closes the bar",
         MenuBarStyle::Standard,
         {app_menu(help), app_menu("Tools")},
         {edit, view, "Tools", help}},
        {"untitled takes the closing slot of Extended",
         MenuBarStyle::Extended,
         {app_menu("App", MenuBarRole::Untitled), app_menu("Tools")},
         {edit, view, "Tools", "App", help}},
        {"untitled ends the bar with other styles",
         MenuBarStyle::Standard,
         {app_menu("App", MenuBarRole::Untitled), app_menu("Tools")},
         {edit, view, "Tools", help, "App"}},
        {"an untagged menu is never taken for the untitled slot",
         MenuBarStyle::Extended,
         {app_menu("")},
         {edit, view, "", help}},
        {"a tagged Window menu closes the Mac bar before Help",
         MenuBarStyle::Mac,
         {app_menu("Fenster", MenuBarRole::Window), app_menu("Tools")},
         {edit, view, "Tools", "Fenster", help}},
        {"a Window menu ends a bar that has no slot for it",
         MenuBarStyle::Minimal,
         {app_menu("Fenster", MenuBarRole::Window)},
         {edit, view, help, "Fenster"}},
        {"a titled Window menu takes the Mac's slot",
         MenuBarStyle::Mac,
         {app_menu(t("zox_window")), app_menu("Tools")},
         {edit, view, "Tools", t("zox_window"), help}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles(menu::standard_menu_bar_for(c.style, c.menus)), c.bar);
    }
}

TEST_F(MenuBar, TakenMenusAreTheApplicationsOwnAndStockFillsTheRest) {
    windows::set_reserved_actions(0, 31, 0, 0);
    MenuItem file = app_menu("File", MenuBarRole::File);
    // A second child makes the menu differ from a fresh app_menu, so the comparison below would
    // notice a rebuilt or trimmed one.
    file.children.push_back(MenuItem::item("Save", 7));
    // Only File is given; Edit, View and Help come from stock, which makes four.
    std::vector<MenuItem> bar = menu::standard_menu_bar_for(MenuBarStyle::Standard, {file});
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[0], file); // moved whole, bar role and all
    EXPECT_EQ(bar[1], *menu::stock(MenuBarStyle::Standard, MenuBarRole::Edit));
    EXPECT_EQ(bar[2], *menu::stock(MenuBarStyle::Standard, MenuBarRole::View));
    EXPECT_EQ(bar[3].children, (std::vector<MenuItem>{menu::stock_item(ItemRole::About, 31)}));

    // take_slot removes what it takes.
    menu::TaggedMenus tagged{{MenuBarRole::View, app_menu("Look", MenuBarRole::View)}};
    std::vector<MenuItem> rest{app_menu("edit")};
    EXPECT_EQ(menu::take_slot(MenuBarRole::View, tagged, rest, MenuBarStyle::Mac)->title, "Look");
    EXPECT_TRUE(tagged.empty());
    EXPECT_EQ(menu::take_slot(MenuBarRole::Edit, tagged, rest, MenuBarStyle::Mac)->title, "edit");
    EXPECT_TRUE(rest.empty());
    // Both lists are empty by now and File has no stock menu, so there is nothing left to answer
    // with.
    EXPECT_FALSE(menu::take_slot(MenuBarRole::File, tagged, rest, MenuBarStyle::Mac));
}

TEST_F(MenuBar, TitlesFollowTheLocale) {
    zox_localization::set_locale("de");
    ASSERT_EQ(t("zox_file"), "Ablage");
    // The title is matched against the German catalog: "ablage" comes second in the list but takes
    // the File slot, and keeps the application's own lower-case spelling.
    EXPECT_EQ(titles(menu::standard_menu_bar_for(MenuBarStyle::Mac, {app_menu("Tools"), app_menu("ablage")})),
              (std::vector<std::string>{"ablage", "Bearbeiten", "Darstellung", "Tools", "Hilfe"}));
    // TearDown leaves the locale alone, and tests outside this fixture do not run its SetUp, so
    // English is put back here.
    zox_localization::set_locale("en");
}

} // namespace
} // namespace zox_core
