/*
 * Lowers menu entries to menu items and checks them, then opens composed menus in the element
 * tree. Lowering asks a registrar for an id for an entry's own action, and the items go on to an
 * install callback, the app menu or the composed host; dispatching an id leads back to its
 * handler. Handlers, the locale, the reserved window actions and the pasteboard live outside the
 * fixture, so tests that switch language end on English again and the others are reset after use.
 * Signal and locale changes show only after a flush.
 */
#include "support.h"

#include "zox_pieces/menus/menu_button.h"
#include "zox_pieces/menus/menu_entry.h"
#include "zox_pieces/menus/share.h"

#include "zox_core/app/app.h"
#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu.h"
#include "zox_core/windows/windows.h"

#include "zox_localization/locale/state.h"

#include "zox_spec/event/app_state.h"

#include "zox_reactive/signal.h"

#include "zox_part_clipboard/content/mime.h"
#include "zox_part_clipboard/pasteboard/general_pasteboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zox_pieces::test {
namespace {

using zox_spec::Event;
using zox_spec::MenuItem;
using zox_spec::Shortcut;

// Reads the size of the menu group's action map, so a test can compare it before and after a
// relowering and notice handlers that were left behind.
std::size_t handler_count() {
    return zox_core::menu::group().actions.with([](const auto &m) { return m.size(); });
}

Shortcut primary(std::string_view key, bool shift = false) {
    Shortcut s = Shortcut::primary_(key);
    s.shift = shift;
    return s;
}

class Menus : public PiecesTest {
public:
    void TearDown() override {
        // The app menu's scope sits in a slot outside the fixture and would outlive a test that
        // called app_menu. It is disposed first, while the slot still holds it, and the slot is
        // then emptied.
        if (MenuScopeSlot &slot = app_menu_scope(); slot) {
            slot->dispose();
            slot.reset();
        }
        // Zeros take back the id a test may have reserved, so the New Window role has no handler
        // again when the next test starts.
        zox_core::windows::set_reserved_actions(0, 0, 0, 0);
        PiecesTest::TearDown();
    }
    // Lowers with a registrar that hands out 100, 101, ... and keeps what it got.
    std::vector<MenuItem> lower(const std::vector<MenuEntry> &entries) {
        // The action is stored before its id is worked out, so the first one gets 99 + 1 = 100. No
        // handler enters the real action map here, so these ids serve for comparison and cannot be
        // dispatched.
        return lower_menu_with(entries, [this](MenuAction a) {
            registered.push_back(std::move(a));
            return 99 + registered.size();
        });
    }
    // Grows over all calls of lower in one test, and the ids grow with it; a test that expects 100
    // again has to clear it first.
    std::vector<MenuAction> registered;
};

TEST_F(Menus, RoleEntriesLowerWithTheirDefaultsUnlessTheyCarryTheirOwn) {
    zox_localization::set_locale("en");
    // Both entry and action are callables, so they run in the turn of the loop that uses them,
    // after the locale has been set to English for the expected titles.
    struct Case {
        const char *name;
        std::function<MenuEntry()> entry;
        std::string title;
        std::optional<Shortcut> shortcut;
        std::function<std::uint64_t()> action;
        bool enabled;
    };
    using zox_core::app::edit_action_id;
    using zox_spec::EditOp;
    // An action of 0 means that no id was given, which is separate from being enabled: Delete and
    // Quit have 0 and stay enabled, while New Window and Check for Updates have 0 and are
    // disabled. A role's own shortcut or label replaces just that default. A role's own action
    // also drops the default shortcut, so New Window loses its primary+N there.
    std::vector<Case> cases{
        {"copy", [] { return MenuEntry::role(MenuRole::Copy); }, "Copy", primary("c"),
         [] { return edit_action_id(EditOp::Copy); }, true},
        {"cut", [] { return MenuEntry::role(MenuRole::Cut); }, "Cut", primary("x"),
         [] { return edit_action_id(EditOp::Cut); }, true},
        {"redo", [] { return MenuEntry::role(MenuRole::Redo); }, "Redo", primary("z", true),
         [] { return zox_core::app::undo_action_id(true); }, true},
        {"undo with its own shortcut", [] { return MenuEntry::role(MenuRole::Undo).shortcut(primary("y")); },
         "Undo", primary("y"), [] { return zox_core::app::undo_action_id(false); }, true},
        {"select all", [] { return MenuEntry::role(MenuRole::SelectAll); }, "Select All", primary("a"),
         [] { return edit_action_id(EditOp::SelectAll); }, true},
        {"paste", [] { return MenuEntry::role(MenuRole::Paste); }, "Paste", primary("v"),
         [] { return edit_action_id(EditOp::Paste); }, true},
        {"delete", [] { return MenuEntry::role(MenuRole::Delete); }, "Delete", std::nullopt,
         [] { return std::uint64_t(0); }, true},
        {"about without a window", [] { return MenuEntry::role(MenuRole::About); }, "About", std::nullopt,
         [] { return std::uint64_t(0); }, true},
        {"minimize", [] { return MenuEntry::role(MenuRole::Minimize); }, "Minimize", std::nullopt,
         [] { return std::uint64_t(0); }, true},
        {"close", [] { return MenuEntry::role(MenuRole::Close); }, "Close", std::nullopt,
         [] { return std::uint64_t(0); }, true},
        {"fullscreen", [] { return MenuEntry::role(MenuRole::FullScreen); }, "Enter Full Screen",
         std::nullopt, [] { return std::uint64_t(0); }, true},
        {"preferences", [] { return MenuEntry::role(MenuRole::Preferences); }, "Preferences", primary(","),
         [] { return std::uint64_t(0); }, true},
        {"quit, performed by the toolkit", [] { return MenuEntry::role(MenuRole::Quit); }, "Quit",
         std::nullopt, [] { return std::uint64_t(0); }, true},
        {"new window without a handler", [] { return MenuEntry::role(MenuRole::NewWindow); }, "New Window",
         primary("n"), [] { return std::uint64_t(0); }, false},
        {"updates without a handler", [] { return MenuEntry::role(MenuRole::CheckForUpdates); },
         "Check for Updates…", std::nullopt, [] { return std::uint64_t(0); }, false},
        {"a role with its own action", [] { return MenuEntry::role(MenuRole::NewWindow).action([] {}); },
         "New Window", std::nullopt, [] { return std::uint64_t(100); }, true},
        {"a role with its own label", [] { return MenuEntry::role(MenuRole::Paste).label("Paste Plain"); },
         "Paste Plain", primary("v"), [] { return edit_action_id(EditOp::Paste); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the id independent of the earlier cases: the one entry with its own action is then
        // the first to be registered and gets 100.
        registered.clear();
        std::vector<MenuItem> items = lower({c.entry()});
        ASSERT_EQ(items.size(), 1u);
        const MenuItem &item = items[0];
        EXPECT_EQ(item.kind, MenuItem::Kind::Action);
        EXPECT_EQ(item.title, c.title);
        EXPECT_EQ(item.shortcut, c.shortcut);
        EXPECT_EQ(item.action, c.action());
        EXPECT_EQ(item.enabled, c.enabled);
        EXPECT_FALSE(item.checked.has_value());
        ASSERT_TRUE(item.role.has_value());
    }
    // A disabled entry with a role stays disabled; only the two window roles are switched off.
    EXPECT_FALSE(lower({MenuEntry::role(MenuRole::Copy).enabled(false)})[0].enabled);
}

TEST_F(Menus, NewWindowIsEnabledOnceTheApplicationHasAHandler) {
    // With no reserved id the role lowers to a disabled item, yet it is still listed.
    std::vector<MenuItem> before = lower({MenuEntry::role(MenuRole::NewWindow)});
    EXPECT_FALSE(before[0].enabled);
    EXPECT_EQ(before[0].action, 0u);
    std::uint64_t id = zox_core::menu::register_menu_action([] {});
    // The fourth id is the one the New Window role takes as its action. The item lowered earlier
    // does not change; the entry has to be lowered again to pick the id up.
    zox_core::windows::set_reserved_actions(0, 0, 0, id);
    std::vector<MenuItem> after = lower({MenuEntry::role(MenuRole::NewWindow)});
    EXPECT_TRUE(after[0].enabled);
    EXPECT_EQ(after[0].action, id);
    EXPECT_EQ(after[0].shortcut, primary("n"));
    EXPECT_EQ(after[0].role, std::optional<std::uint8_t>(13));
}

TEST_F(Menus, AStandardEntryLeavesOutADefaultShortcutAnotherItemOfTheListUses) {
    struct Case {
        const char *name;
        std::vector<MenuEntry> entries;
        std::vector<std::string> shortcuts; // of the leaves, in order ("-": none)
    };
    // Writes a shortcut with shift before the primary modifier, so primary("c", true) becomes
    // "shift+cmd+c". The key keeps its letter case, which is why a case below expects "cmd+N".
    auto text = [](const std::optional<Shortcut> &s) {
        return !s ? std::string("-")
                  : std::string(s->shift ? "shift+" : "") + (s->primary ? "cmd+" : "") + s->key.text;
    };
    auto item = [](const char *title, Shortcut s) {
        return MenuEntry::make(title).shortcut(s).action([] {});
    };
    // The rules covered: a role's default gives way to an explicit shortcut anywhere in the list,
    // even in another menu further down. Letter case is ignored in that comparison, so N takes the
    // shortcut from the role's n. Among equal defaults the first one wins. A different set of
    // modifiers is no clash, and a shortcut set on the role itself is kept even when it repeats
    // another.
    std::vector<Case> cases;
    cases.push_back({"an item in another menu, listed after the role",
                     {sub_menu("Edit", {MenuEntry::role(MenuRole::Cut)}),
                      sub_menu("Tools", {item("Crop", primary("x"))})},
                     {"-", "cmd+x"}});
    cases.push_back(
        {"a letter in the other case",
         {sub_menu("File", {item("New document", primary("N")), MenuEntry::role(MenuRole::NewWindow)})},
         {"cmd+N", "-"}});
    cases.push_back({"two roles with one default: the first keeps it",
                     {sub_menu("Edit", {MenuEntry::role(MenuRole::Paste), MenuEntry::role(MenuRole::Paste)})},
                     {"cmd+v", "-"}});
    cases.push_back(
        {"other modifiers are another shortcut",
         {sub_menu("Edit", {item("Copy style", primary("c", true)), MenuEntry::role(MenuRole::Copy)})},
         {"shift+cmd+c", "cmd+c"}});
    cases.push_back({"a role's own shortcut stays, even when repeated",
                     {sub_menu("Edit", {item("Yank", primary("y")),
                                        MenuEntry::role(MenuRole::Redo).shortcut(primary("y"))})},
                     {"cmd+y", "cmd+y"}});
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        // Goes exactly two levels deep: the top entries of the cases are submenus, and their
        // children are the leaves whose shortcuts are listed.
        for (const MenuItem &menu : lower(c.entries))
            for (const MenuItem &leaf : menu.children)
                got.push_back(text(leaf.shortcut));
        EXPECT_EQ(got, c.shortcuts);
    }
}

TEST_F(Menus, SeparatorsAndSubmenusRegisterNoActionOfTheirOwn) {
    // The separator and the File submenu are given actions on purpose, and the submenu a shortcut
    // and an icon too. Lowering drops these and keeps the submenu's title, bar role and children.
    std::vector<MenuItem> items =
        lower({MenuEntry::separator().action([] {}),
               sub_menu("File", {MenuEntry::make("Open").action([] {}), MenuEntry::separator(),
                                 sub_menu("Recent", {MenuEntry::make("a.md")})})
                   .action([] {})
                   .shortcut(primary("f"))
                   .icon(zox_spec::Symbol::Sidebar)
                   .bar_role(zox_spec::MenuBarRole::File),
               MenuEntry::make("Last")});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, MenuItem::Kind::Separator);
    const MenuItem &file = items[1];
    EXPECT_EQ(file.kind, MenuItem::Kind::Submenu);
    EXPECT_EQ(file.title, "File");
    EXPECT_EQ(file.bar_role, zox_spec::MenuBarRole::File);
    EXPECT_EQ(file.action, 0u);
    EXPECT_FALSE(file.shortcut.has_value());
    EXPECT_FALSE(file.icon.has_value());
    ASSERT_EQ(file.children.size(), 3u);
    EXPECT_EQ(file.children[0].title, "Open");
    // The separator in front and the submenu around it took no id, so Open is the first to be
    // registered and gets 100.
    EXPECT_EQ(file.children[0].action, 100u);
    EXPECT_EQ(file.children[1].kind, MenuItem::Kind::Separator);
    EXPECT_EQ(file.children[2].children.at(0).title, "a.md");
    EXPECT_EQ(items[2].title, "Last");
    EXPECT_EQ(registered.size(), 1u); // only Open's
    EXPECT_TRUE(lower({}).empty());
}

TEST_F(Menus, CheckStateAndIdReachTheItem) {
    zox_reactive::Signal<bool> on(true);
    std::vector<MenuItem> items =
        lower({MenuEntry::make("Wrap").checked(on).id("wrap_lines"), MenuEntry::make("Off").enabled(false)});
    // Lowering turns the signal into its current value, so the item holds a plain bool.
    EXPECT_EQ(items[0].checked, std::optional<bool>(true));
    EXPECT_EQ(items[0].id, std::optional<std::string>("wrap_lines"));
    EXPECT_FALSE(items[1].enabled);
    // No check state is different from an unchecked one: an entry that never asked for a check
    // mark must not come out as false.
    EXPECT_FALSE(items[1].checked.has_value());
}

TEST_F(Menus, ALocaleChangeRelowersTheAppMenuWithoutPilingUpHandlers) {
    zox_localization::set_locale("en");
    int opened = 0;
    app_menu(std::vector<MenuEntry>{sub_menu(
        "Edit", {MenuEntry::role(MenuRole::Copy), MenuEntry::make("Open").action([&] { ++opened; })})});
    flush();
    ASSERT_EQ(toolkit().app().app_menu.size(), 1u);
    EXPECT_EQ(toolkit().app().app_menu[0].children.at(0).title, "Copy");
    // Counted after the first installation, so it already includes Open's handler. Each later
    // lowering registers that handler anew and has to release the previous one for the count to
    // stay equal.
    std::size_t handlers = handler_count();
    // Each tag differs from the locale before it, beginning from "en", so every turn really
    // changes the language. Ending on "fr" leaves a translated title for the check that follows.
    for (const char *tag : {"fr", "de", "en", "fr"}) {
        zox_localization::set_locale(tag);
        flush();
        EXPECT_EQ(handler_count(), handlers) << tag;
    }
    EXPECT_EQ(toolkit().app().app_menu[0].children.at(0).title, zox_localization::t("zox_copy"));
    EXPECT_NE(toolkit().app().app_menu[0].children.at(0).title, "Copy");
    // The id is read from the menu as it stands now, since relowering may hand out other ids. One
    // run shows that the callback is still reachable after four language changes.
    zox_core::menu::dispatch_menu_action(toolkit().app().app_menu[0].children.at(1).action);
    EXPECT_EQ(opened, 1);
    // The locale is not part of the fixture, so it is put back for the tests that run later.
    zox_localization::set_locale("en");
    flush();
}

TEST_F(Menus, AnEqualListIsNotInstalledAgain) {
    zox_localization::set_locale("en");
    MenuScopeSlot slot;
    std::vector<std::vector<MenuItem>> installed;
    zox_reactive::Signal<std::string> title("One");
    // The first list is handed over during the call itself, before any flush; this is why one
    // installation is counted right after it.
    install_menu(slot, std::vector<MenuEntry>{MenuEntry::make(title), MenuEntry::role(MenuRole::SelectAll)},
                 [&](std::vector<MenuItem> items) { installed.push_back(std::move(items)); });
    ASSERT_EQ(installed.size(), 1u);
    zox_localization::set_locale("fr");
    flush();
    EXPECT_EQ(installed.size(), 2u); // the role's title is translated
    // Both calls set the value that is already there, so the lowered list would be equal and the
    // count has to stay at 2.
    zox_localization::set_locale("fr");
    title.set("One");
    flush();
    EXPECT_EQ(installed.size(), 2u);
    title.set("Two");
    flush();
    ASSERT_EQ(installed.size(), 3u);
    EXPECT_EQ(installed.back()[0].title, "Two");

    // A second installation in the same slot ends the first.
    install_menu(slot, std::vector<MenuEntry>{MenuEntry::make("Other")},
                 [&](std::vector<MenuItem> items) { installed.push_back(std::move(items)); });
    // Taken after the second installation has delivered its own list, so any further growth could
    // only come from the first one still following the title.
    std::size_t after = installed.size();
    title.set("Three");
    flush();
    EXPECT_EQ(installed.size(), after);
    // The callback writes to installed, which is destroyed before slot because it was declared
    // later. Ending the scope here means that no callback can run once the vector is gone.
    slot->dispose();
    zox_localization::set_locale("en");
    flush();
}

TEST_F(Menus, ComposedTitlesMarkTheCheckState) {
    struct Case {
        std::optional<bool> checked;
        std::string title;
    };
    // A checked title starts with a check mark and an en space, an unchecked one with two en
    // spaces. A title with no check state gets no prefix at all.
    for (const Case &c :
         std::vector<Case>{{true, "\u2713\u2002Wrap"}, {false, "\u2002\u2002Wrap"}, {std::nullopt, "Wrap"}}) {
        MenuItem item = MenuItem::item("Wrap", 1);
        item.checked = c.checked;
        EXPECT_EQ(composed_menu_title(item), c.title);
    }
}

class ComposedMenus : public Menus {
public:
    // An empty result means that no node in the tree has the id, which is how the tests tell that
    // a row was not mounted.
    std::optional<RNode> by_id(std::string_view id) {
        return with_tree([&](zox_core::TreeOps &t) { return t.find_by_id(id); });
    }
};

TEST_F(ComposedMenus, RowsAreNumberedAcrossSubmenusAndOnlyEnabledActionsTakeTaps) {
    std::vector<std::uint64_t> order;
    std::uint64_t a = zox_core::menu::register_menu_action([&] { order.push_back(1); });
    std::uint64_t b = zox_core::menu::register_menu_action([&] { order.push_back(2); });
    MenuItem first = MenuItem::item("First", a);
    MenuItem disabled = MenuItem::item("Disabled", b);
    disabled.enabled = false;
    MenuItem named = MenuItem::item("Named", b);
    named.id = "named_row";
    MenuItem inner = MenuItem::item("Inner", b);
    // First gets number 0, the separator none, Disabled 1 and Inner 2, so the count runs on into
    // the submenu. Named is found by its own id instead, which is why no row 3 exists.
    std::vector<MenuItem> items{first, MenuItem::separator(), disabled,
                                MenuItem::submenu("More", {inner, named})};
    MenuRoute route(std::string("menu"));
    build(composed_menu_host(items, route, {10, 10}));

    for (const char *id : {"zox_menu_item:0", "zox_menu_item:1", "zox_menu_item:2", "named_row"})
        EXPECT_TRUE(by_id(id).has_value()) << id;
    EXPECT_FALSE(by_id("zox_menu_item:3").has_value());

    // A disabled row is mounted and numbered like the others, but a tap on it neither runs the
    // action nor closes the menu.
    send(*by_id("zox_menu_item:1"), Event::TapAt{{1, 1}}); // disabled
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(route.get_untracked(), std::optional<std::string>("menu"));

    // The menu closes before the action runs.
    std::optional<std::string> route_seen = std::string("unset");
    // The mounted row already refers to id a, so the new handler is put behind that same id
    // instead of building the menu again. The route is recorded inside the handler, and its start
    // value "unset" makes sure that an empty result can only come from a run that found the route
    // already cleared.
    zox_core::menu::forget_action(a);
    zox_core::menu::rebind_action(zox_core::menu::register_menu_action([&] {
                                      route_seen = route.get_untracked();
                                      order.push_back(1);
                                  }),
                                  a);
    send(*by_id("zox_menu_item:0"), Event::TapAt{{1, 1}});
    EXPECT_EQ(order, std::vector<std::uint64_t>{1});
    EXPECT_EQ(route_seen, std::nullopt);
}

TEST_F(ComposedMenus, TappingTheBackdropClosesTheMenu) {
    MenuRoute route(std::string("menu"));
    RNode host = build(composed_menu_host({MenuItem::item("One", 0)}, route, {0, 0}));
    // The backdrop is child 0 and the panel child 1, so the tap below goes to the backdrop.
    // MenuPlace relies on the same order when it places the two.
    ASSERT_EQ(children(host).size(), 2u);
    send(children(host)[0], Event::TapAt{{300, 300}});
    EXPECT_EQ(route.get_untracked(), std::nullopt);
}

TEST_F(ComposedMenus, ThePanelStaysInsideTheHost) {
    struct Case {
        zox_geometry::Rect host;
        zox_geometry::Point anchor;
        zox_geometry::Point placed;
    };
    // The panel is 220 wide and 40 high. An anchor at x 700 would end at 920 in a host of 800, so
    // x becomes 580. An anchor at (-5, 590) is moved to x 0, and to y 560 because 590 + 40 passes
    // 600. In a host only 1 wide, narrower than the panel, the anchor stays where it is.
    for (const Case &c : std::vector<Case>{
             {{0, 0, 800, 600}, {100, 50}, {100, 50}},
             {{0, 0, 800, 600}, {700, 50}, {800 - 220, 50}},
             {{0, 0, 800, 600}, {-5, 590}, {0, 600 - 40}},
             {{0, 0, 1, 600}, {700, 50}, {700, 50}},
         }) {
        // The backdrop takes what it is offered; the panel is 40 points high.
        struct Ops final : zox_core::layout::LayoutOps {
            // Both place functions append to this one list, so its order is the order of
            // placement, whichever of them the layout calls.
            std::vector<zox_geometry::Rect> placed;
            double stack_spacing() override { return 0; }
            std::optional<zox_spec::LabelSpacing> label_spacing(RNode) override { return std::nullopt; }
            zox_spec::ListRowMetrics grouped_row_metrics() override { return {}; }
            void set_section_separators(const std::vector<double> &, double) override {}
            // The node is ignored and the proposal tells the children apart: with a height it is
            // the backdrop, which takes the whole offer, and without one it is the panel. A
            // proposal that has a height must have a width too, since the width is then read
            // unchecked.
            zox_core::layout::Size measure_child(RNode, zox_core::layout::Proposal p) override {
                if (p.height)
                    return {*p.width, *p.height};
                return {p.width.value_or(0), 40};
            }
            void place_child(RNode, zox_geometry::Rect r) override { placed.push_back(r); }
            void place_child_native(RNode, zox_geometry::Rect r) override { placed.push_back(r); }
            zox_core::layout::LayoutHints flex_of(RNode) override { return {}; }
            std::vector<RNode> children_of(RNode) override { return {}; }
            zox_core::layout::Size measure_leaf(zox_core::layout::Proposal) override { return {}; }
            std::optional<double> baseline_of(RNode, zox_core::layout::Size) override { return std::nullopt; }
            void set_scroll_content(zox_core::layout::Size) override {}
            double scroll_bar_inset(bool) override { return 0; }
            void report_overflow() override {}
            std::optional<zox_geometry::Point> origin_in_window() override { return std::nullopt; }
        } ops;
        // Default nodes are enough, because Ops never looks at the node it is given; only the
        // number and order of the children matter.
        std::vector<RNode> kids{RNode{}, RNode{}};
        MenuPlace(c.anchor).place(ops, kids, c.host);
        ASSERT_EQ(ops.placed.size(), 2u);
        EXPECT_EQ(ops.placed[0], (zox_geometry::Rect{0, 0, c.host.width, c.host.height}));
        EXPECT_EQ(ops.placed[1].x, c.placed.x);
        EXPECT_EQ(ops.placed[1].y, c.placed.y);
        EXPECT_EQ(ops.placed[1].width, 220);
    }
}

TEST_F(ComposedMenus, AMenuButtonOpensFreshItemsAndForgetsTheLastOpening) {
    zox_reactive::Signal<bool> gate(true);
    int runs = 0;
    RNode host =
        build(MenuButton(button("More"), MenuSource([&] {
                             return std::vector<MenuEntry>{MenuEntry::make("Run").action([&] { ++runs; })};
                         }))
                  .enabled(gate));
    RNode node = children(host).at(0);
    zox_spec::MenuBuilder menu = record(node).button_menu;
    ASSERT_TRUE(menu);
    // Calling the builder stands for one opening. It runs the source again and registers new
    // handlers, and the next call releases those of the opening before, so repeated openings do
    // not pile up handlers.
    std::vector<MenuItem> first = (*menu)({0, 0});
    ASSERT_EQ(first.size(), 1u);
    std::uint64_t first_id = first[0].action;
    EXPECT_TRUE(zox_core::menu::action_handler(first_id));
    std::vector<MenuItem> second = (*menu)({0, 0});
    EXPECT_FALSE(zox_core::menu::action_handler(first_id));
    EXPECT_TRUE(zox_core::menu::action_handler(second[0].action));

    // The gate is read when the menu is opened: the same builder, fetched while the gate was open,
    // now returns no items.
    gate.set(false);
    EXPECT_TRUE((*menu)({0, 0}).empty());
    EXPECT_TRUE(zox_core::menu::action_handler(second[0].action)); // a closed gate leaves the last opening

    // The last opening has no later one to release it, so its handler goes when the scope that
    // built the button ends.
    scope_.dispose();
    EXPECT_FALSE(zox_core::menu::action_handler(second[0].action));
    // Opening, releasing and disposing only manage handlers; none of them may call one.
    EXPECT_EQ(runs, 0);
}

TEST_F(ComposedMenus, AMenuRequestMountsTheComposedMenuOnlyWhenThereAreItems) {
    zox_reactive::Signal<int> count(0);
    RNode host = build(MenuButton(button("More"), MenuSource([&] {
                                      std::vector<MenuEntry> entries;
                                      // The count is read untracked because the source runs again
                                      // for each request, so the number set just before the
                                      // request is the one that is used.
                                      for (int i = 0; i < count.get_untracked(); ++i)
                                          entries.push_back(MenuEntry::make("Row").action([] {}));
                                      return entries;
                                  })));
    RNode node = children(host).at(0);
    std::size_t before = children(host).size();
    // With a count of 0 the source returns an empty list, and the request must then mount nothing,
    // not even an empty panel.
    send(node, Event::MenuRequest{{4, 4}, {30, 40}});
    flush();
    EXPECT_FALSE(with_tree([](zox_core::TreeOps &t) { return t.find_by_id("zox_menu_item:0"); }).has_value());
    count.set(2);
    send(node, Event::MenuRequest{{4, 4}, {30, 40}});
    flush();
    EXPECT_TRUE(with_tree([](zox_core::TreeOps &t) { return t.find_by_id("zox_menu_item:1"); }).has_value());
    // The rows are in the tree, yet the host has no more children than before, so the menu was
    // mounted somewhere other than directly under the button's host.
    EXPECT_EQ(children(host).size(), before);
}

// Keeps what a copy puts on it, by pasteboard type.
class KeptPasteboard final : public zox_part_clipboard::Pasteboard {
public:
    // The transparent std::less<> lets contains and find take a string_view without building a
    // string first.
    std::map<std::string, std::string, std::less<>> items;
    bool has(std::string_view type) override { return items.contains(type); }
    std::optional<zox_part_clipboard::Data> data(std::string_view type) override {
        auto it = items.find(type);
        if (it == items.end())
            return std::nullopt;
        // Hands out a copy of the bytes, so data a caller still holds is not changed by a later
        // replace.
        return std::make_shared<const std::vector<std::uint8_t>>(it->second.begin(), it->second.end());
    }
    std::vector<bool> replace(std::span<const zox_part_clipboard::PasteboardItem> offered) override {
        // Clearing first means that types from an earlier copy do not linger beside the new ones.
        // If one type is offered twice, the last value stays.
        items.clear();
        for (const auto &item : offered)
            items[item.type] = std::string(item.data->begin(), item.data->end());
        return std::vector<bool>(offered.size(), true);
    }
};

TEST_F(ComposedMenus, AShareMenuButtonListsCopyThenTheActionsAndCopiesTheItems) {
    auto board = std::make_shared<KeptPasteboard>();
    zox_part_clipboard::install_pasteboard(board);
    struct Case {
        const char *name;
        std::string url, text;
        std::map<std::string, std::string, std::less<>> copied;
    };
    const std::string text_type(zox_part_clipboard::kTextType);
    // The text type carries the text if there is one and the URL string otherwise. A link is also
    // offered as text/uri-list, where the line ends with CR LF. The word "example" is passed as
    // the URL but is not one, so it is copied as text alone.
    const std::vector<Case> cases{
        {"a text", "", "Hello", {{text_type, "Hello"}}},
        {"a link",
         "https://example.org/a",
         "",
         {{text_type, "https://example.org/a"}, {"text/uri-list", "https://example.org/a\r\n"}}},
        {"a link with a text",
         "https://example.org/a",
         "Read this",
         {{text_type, "Read this"}, {"text/uri-list", "https://example.org/a\r\n"}}},
        {"a word that is no URL", "example", "", {{text_type, "example"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, and the actions below hold a reference to it, so they may be
        // dispatched only within this turn of the loop.
        std::vector<std::string> posted;
        Share share =
            Share(c.url, c.text)
                .action(ShareAction{"Send to Notes", std::make_shared<const std::function<void()>>([&] {
                                        posted.push_back("notes");
                                    }),
                                    std::nullopt})
                .action(ShareAction{
                    "Post", std::make_shared<const std::function<void()>>([&] { posted.push_back("post"); }),
                    zox_spec::Symbol::Share});
        RNode host = build(share_menu_button("Share", share));
        zox_spec::MenuBuilder menu = record(children(host).at(0)).button_menu;
        ASSERT_TRUE(menu);
        std::vector<MenuItem> items = (*menu)({0, 0});
        // Copy, a separator and the two actions, in the order in which they were added to the
        // share.
        ASSERT_EQ(items.size(), 4u);
        EXPECT_EQ(items[0].title, zox_localization::t("zox_copy"));
        EXPECT_EQ(items[1].kind, MenuItem::Kind::Separator);
        EXPECT_EQ(items[2].title, "Send to Notes");
        EXPECT_EQ(items[3].title, "Post");

        // A known value makes an untouched board visible after the Post action. It also shows that
        // Copy replaces the content, since the whole map is compared afterwards.
        board->items = {{text_type, "before"}};
        zox_core::menu::dispatch_menu_action(items[3].action);
        EXPECT_EQ(posted, (std::vector<std::string>{"post"}));
        EXPECT_EQ(board->items.at(text_type), "before") << "an action copies nothing";
        zox_core::menu::dispatch_menu_action(items[0].action);
        EXPECT_EQ(board->items, c.copied);
        EXPECT_EQ(posted.size(), 1u) << "Copy runs no action";
    }
    // Takes the test's board out again, so that later tests do not copy into it.
    zox_part_clipboard::install_pasteboard(nullptr);
}

TEST_F(Menus, ASharePresentsItsTextsAndReadsEachActionLabelOnce) {
    int reads = 0;
    Share share =
        Share("https://example.org/a", "A")
            .action(ShareAction{TextSource([&] {
                                    ++reads;
                                    return std::string("Copy Link");
                                }),
                                std::make_shared<const std::function<void()>>([] {}), std::nullopt});
    // The toolkit's answer decides the result. The label is read on this failed attempt too, which
    // counts towards the total below.
    EXPECT_FALSE(share.present()); // the toolkit showed nothing
    toolkit().answers().share = true;
    EXPECT_TRUE(share.present());
    // Two calls of present with one read each give 2; a label fetched twice within a call would
    // give more.
    EXPECT_EQ(reads, 2);
    bool logged = false;
    // Searches the whole call log instead of its last entry, so other toolkit calls around the
    // share do not matter.
    for (const zox_core::testing::Call &c : toolkit().calls())
        logged = logged || (c.op == "share" && c.detail == "https://example.org/a");
    EXPECT_TRUE(logged);
}

} // namespace
} // namespace zox_pieces::test
