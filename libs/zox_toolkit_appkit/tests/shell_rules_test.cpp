// The shell's pure decisions: start-up parsing, the quit handshake, menu
// accelerators and the application menu, dialog answers, toolbar order.
#include "zox_toolkit_appkit/app_menus/bar_model.h"
#include "zox_toolkit_appkit/applications/handlers.h"
#include "zox_toolkit_appkit/dialogs/present.h"
#include "zox_toolkit_appkit/shell/launch_rules.h"
#include "zox_toolkit_appkit/shell/quit.h"
#include "zox_toolkit_appkit/status_item/status_items.h"
#include "zox_toolkit_appkit/toolbar/order.h"

#include "zox_core/menu/menu_bar.h"

#include "platform/appkit/app_window.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zox_toolkit_appkit {
namespace {

using zox_spec::MenuItem;
using zox_spec::PresentResult;

// White space around the number and a single leading plus are accepted, but a sign alone or any
// trailing character is not. 4294967295 is the largest 32-bit value; one more must give nullopt
// instead of wrapping to 0.
TEST(ShellRules, ScreenNumbersParseAsUnsigned32BitDecimals) {
    struct Case {
        const char *text;
        std::optional<std::uint32_t> number;
    } cases[] = {
        {" +2 ", 2u},
        {"2", 2u},
        {"4294967295", 4294967295u},
        {"-1", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"2x", std::nullopt},
        {"4294967296", std::nullopt},
        {"", std::nullopt},
        {"++2", std::nullopt},
        {"\t7\n", 7u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shell::parse_screen_number(c.text), c.number) << '"' << c.text << '"';
}

TEST(ShellRules, OpenedUrisSplitIntoUrlsAndOneListOfFilesInOrder) {
    shell::OpenedUris split =
        shell::split_open_uris({"file:///tmp/a.md", "https://example.org/x", "file:///tmp/b.md", ""});
    EXPECT_EQ(split.urls, std::vector<std::string>{"https://example.org/x"});
    EXPECT_EQ(split.files, (std::vector<std::string>{"file:///tmp/a.md", "file:///tmp/b.md"}));
}

// The input is in milliseconds, so each is multiplied by 1,000,000: 1500 becomes 1,500,000,000.
TEST(ShellRules, DelaysInNanoseconds) {
    EXPECT_EQ(shell::delay_nanoseconds(1500), 1'500'000'000u);
    EXPECT_EQ(shell::delay_nanoseconds(0), 0u);
    EXPECT_EQ(shell::delay_nanoseconds(999), 999'000'000u);
}

// A quit asks every window; windows whose handlers agree close later.
struct QuitFixture {
    // "asked" records each question and "closed" each close the handshake itself requests. A
    // window reported gone through handshake.closed() is not added here.
    std::vector<std::uintptr_t> asked, closed;
    // Windows for which ask returns true. For any other it returns false, which means the answer
    // comes later.
    std::set<std::uintptr_t> agree_at_once;
    int quits = 0;
    // The callbacks capture this, so a fixture must not be copied or moved. The handshake is
    // declared last, after the members its callbacks write to, and is destroyed before them.
    shell::QuitHandshake handshake{{
        .ask =
            [this](std::uintptr_t w) {
                asked.push_back(w);
                return agree_at_once.contains(w);
            },
        .close = [this](std::uintptr_t w) { closed.push_back(w); },
        .quit = [this] { ++quits; },
    }};
};

TEST(ShellRules, QuitWaitsForEveryWindowAndAWindowThatStaysOpenCancelsIt) {
    {
        QuitFixture f;
        f.agree_at_once = {1, 2};
        f.handshake.request({1, 2});
        EXPECT_EQ(f.closed, (std::vector<std::uintptr_t>{1, 2}));
        EXPECT_EQ(f.quits, 0) << "quits only once the windows have closed";
        // Being told to close is not the same as being closed: the handshake counts the reports,
        // and only the second of two brings the quit.
        f.handshake.closed(1);
        EXPECT_EQ(f.quits, 0);
        f.handshake.closed(2);
        EXPECT_EQ(f.quits, 1);
        EXPECT_FALSE(f.handshake.pending());
    }
    {
        // The editor's window asks to save first: its handler closes it later.
        QuitFixture f;
        // Only window 1 agrees at once. Window 2 holds the quit open after window 1 has gone,
        // until it is reported closed as well.
        f.agree_at_once = {1};
        f.handshake.request({1, 2});
        f.handshake.closed(1);
        EXPECT_TRUE(f.handshake.pending());
        f.handshake.closed(2);
        EXPECT_EQ(f.quits, 1);
    }
    {
        // Its handler says no: the quit lapses, and a later close quits nothing.
        QuitFixture f;
        f.handshake.request({1});
        // settled() says that the handlers are done deciding. Window 1 is still open then, so the
        // pending quit is dropped.
        f.handshake.settled();
        EXPECT_FALSE(f.handshake.pending());
        f.handshake.closed(1);
        EXPECT_EQ(f.quits, 0);
    }
    {
        // A second Quit while one is pending asks no window twice.
        QuitFixture f;
        f.handshake.request({1});
        f.handshake.request({1, 3});
        // Window 1 is in both requests but was asked in the first, so the second adds only 3.
        // Asking again would give {1, 1, 3}.
        EXPECT_EQ(f.asked, (std::vector<std::uintptr_t>{1, 3}));
    }
    {
        QuitFixture f;
        // With no window there is no closed() to wait for, so request itself must quit.
        f.handshake.request({});
        EXPECT_EQ(f.quits, 1) << "no window: nothing to ask";
    }
}

// The primary modifier becomes Control, so the separate control flag has to become Super to stay
// distinct. Punctuation goes by its key name, "," as "comma". F5 and PageDown give an empty text,
// which means no accelerator.
TEST(ShellRules, ShortcutsBecomeGtkAccelerators) {
    auto sc = [](const char *key, bool primary, bool shift = false, bool alt = false, bool control = false) {
        return zox_spec::Shortcut{zox_spec::ShortcutKey::from(key), primary, shift, alt, control};
    };
    struct Case {
        zox_spec::Shortcut shortcut;
        std::string accel;
    } cases[] = {
        {sc("y", true), "<Control>y"},
        {sc("A", true), "<Control>a"}, // upper case adds no Shift
        {sc("F5", true), ""},
        {sc("PageDown", true), ""},
        {sc("z", true, true), "<Control><Shift>z"},
        {sc("Tab", false, false, true), "<Alt>Tab"},
        {sc("Return", true), "<Control>Return"},
        {sc("k", false, false, false, true), "<Super>k"},
        {sc(",", true), "<Control>comma"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(app_menus::accel_text(c.shortcut), c.accel) << c.shortcut.key.text;
}

// Searches depth first, an entry before its children, and returns the first match. The pointer
// leads into the given vector, so it is valid only while that bar lives unchanged.
const platform::appkit::BarEntry *find_row(const std::vector<platform::appkit::BarEntry> &entries,
                                           std::string_view title) {
    for (const auto &e : entries) {
        if (e.title == title)
            return &e;
        if (const auto *in = find_row(e.children, title))
            return in;
    }
    return nullptr;
}

TEST(ShellRules, RedoKeepsItsDefaultUnlessTheModelGivesAShortcut) {
    MenuItem redo;
    redo.role = std::uint8_t(zox_core::menu::ItemRole::Redo);
    // The copy keeps the Redo role and differs only in title and shortcut. The plain one has no
    // title, so its row gets "Redo" from the role.
    MenuItem redo_y = redo;
    redo_y.title = "Redo Y";
    redo_y.shortcut = zox_spec::Shortcut::primary_("y");
    MenuItem copy_with_action;
    copy_with_action.role = std::uint8_t(zox_core::menu::ItemRole::Copy);
    // An action on an editing role must not turn the entry into Command::Fire; the check at the
    // end expects Command::Copy.
    copy_with_action.action = 41;
    app_menus::BarModel bar = app_menus::build_bar(
        {MenuItem::submenu("Edit", {redo, redo_y, copy_with_action}, zox_spec::MenuBarRole::Edit)}, {});
    const auto *plain = find_row(bar.entries, "Redo");
    const auto *custom = find_row(bar.entries, "Redo Y");
    const auto *copy = find_row(bar.entries, "Copy");
    ASSERT_TRUE(plain && custom && copy);
    EXPECT_EQ(plain->accel, "<Control><Shift>z");
    EXPECT_EQ(custom->accel, "<Control>y") << "the model's shortcut replaces the default whole";
    // A row does not hold its command. Its action is a name, and the entry of bar.commands with
    // that name says what happens.
    auto command_of = [&](const std::string &name) {
        return std::find_if(bar.commands.begin(), bar.commands.end(),
                            [&](auto &c) { return c.name == name; });
    };
    EXPECT_EQ(command_of(copy->action)->command, app_menus::Command::Copy)
        << "an editing role never fires its action id";
}

// Lists the direct children only, with "-" for a separator, so the order and the grouping can be
// compared in one go.
std::vector<std::string> rows(const platform::appkit::BarEntry &menu) {
    std::vector<std::string> out;
    for (const auto &e : menu.children)
        out.push_back(e.kind == platform::appkit::BarEntry::Kind::Separator ? "-" : e.title);
    return out;
}

TEST(ShellRules, ApplicationMenuOrderInEnglishAndJapanese) {
    MenuItem settings;
    settings.role = std::uint8_t(zox_core::menu::ItemRole::Preferences);
    settings.action = 9;
    MenuItem about;
    about.role = std::uint8_t(zox_core::menu::ItemRole::About);
    // This title must not show: the application menu names the entry after the application, "About
    // Notes".
    about.title = "Our own title";
    about.action = 3;
    // About and Preferences sit inside Tools on purpose, so the test sees them move to the
    // application menu while "Run" stays behind.
    std::vector<MenuItem> model{MenuItem::submenu("Tools", {about, settings, MenuItem::item("Run", 5)})};
    for (auto [locale, about_title, settings_title, quit_title] :
         {std::tuple{"en", "About Notes", "Settings…", "Quit Notes"},
          std::tuple{"ja", "Notesについて", "設定…", "Notesを終了"}}) {
        // The locale decides both the words and where the name goes: "Quit Notes" in English,
        // "Notesを終了" in Japanese.
        app_menus::BarInputs in;
        in.app_name = "Notes";
        in.locale = locale;
        app_menus::BarModel bar = app_menus::build_bar(model, in);
        ASSERT_FALSE(bar.entries.empty());
        EXPECT_EQ(bar.entries[0].title, "Notes");
        EXPECT_EQ(rows(bar.entries[0]),
                  (std::vector<std::string>{about_title, "-", settings_title, "-", quit_title}))
            << locale;
        auto tools =
            std::find_if(bar.entries.begin(), bar.entries.end(), [](auto &e) { return e.title == "Tools"; });
        ASSERT_NE(tools, bar.entries.end());
        EXPECT_EQ(rows(*tools), std::vector<std::string>{"Run"}) << "About and Settings were lifted out";
        // Hidden entries are kept apart from bar.entries, so they do not turn up in the rows
        // compared above.
        EXPECT_EQ(bar.hidden.size(), 4u) << "Services, Hide, Hide Others and Show All stay in the model";
    }
}

// Each menu of a bar: its title, then its rows with "\t" and the accelerator.
std::vector<std::vector<std::string>> menus_of(const app_menus::BarModel &bar) {
    // Flattens a bar to text, one list for each menu. A row without an accelerator is its bare
    // title, so "Zoom" alone also says that it has no shortcut.
    std::vector<std::vector<std::string>> out;
    for (const auto &menu : bar.entries) {
        std::vector<std::string> rows{menu.title};
        for (const auto &e : menu.children)
            rows.push_back(e.kind == platform::appkit::BarEntry::Kind::Separator ? "-"
                           : e.accel.empty()                                     ? e.title
                                                                                 : e.title + "\t" + e.accel);
        out.push_back(std::move(rows));
    }
    return out;
}

using Menus = std::vector<std::vector<std::string>>;

TEST(ShellRules, TheDefaultBarHasFileOnlyWithANewWindowCommand) {
    // The Edit and Window menus are the same with and without the two commands, so both checks
    // share these lists.
    const std::vector<std::string> edit{"Edit",
                                        "Undo\t<Control>z",
                                        "Redo\t<Control><Shift>z",
                                        "-",
                                        "Cut\t<Control>x",
                                        "Copy\t<Control>c",
                                        "Paste\t<Control>v",
                                        "Select All\t<Control>a"};
    const std::vector<std::string> window{"Window", "Minimize\t<Control>m", "Zoom", "-",
                                          "Bring All to Front"};
    // Neither new_window nor preferences is set in this first round, so there is no File menu and
    // no Settings row.
    app_menus::BarInputs in;
    in.app_name = "Notes";
    EXPECT_EQ(menus_of(app_menus::build_default_bar(in)),
              (Menus{{"Notes", "About Notes", "-", "Quit Notes\t<Control>q"}, edit, window}));

    // The two ids switch on the optional parts: 12 brings the File menu with New Window and Close,
    // 13 the Settings row between its own separators.
    in.new_window = 12;
    in.preferences = 13;
    app_menus::BarModel bar = app_menus::build_default_bar(in);
    EXPECT_EQ(menus_of(bar), (Menus{{"Notes", "About Notes", "-", "Settings…\t<Control>comma", "-",
                                     "Quit Notes\t<Control>q"},
                                    {"File", "New Window\t<Control>n", "-", "Close\t<Control>w"},
                                    edit,
                                    window}));
    // New Window fires its command; Close, Zoom and Bring All to Front act on the windows.
    auto command = [&](std::size_t menu, std::size_t row) {
        // Both indexes count from 0, and separators count as rows. File is New Window 0, "-" 1,
        // Close 2, so command(1, 2) is Close; in the Window menu, row 3 is Bring All to Front.
        const std::string &name = bar.entries[menu].children[row].action;
        return *std::find_if(bar.commands.begin(), bar.commands.end(),
                             [&](auto &c) { return c.name == name; });
    };
    EXPECT_EQ(command(1, 0).command, app_menus::Command::Fire);
    EXPECT_EQ(command(1, 0).action, 12u);
    EXPECT_EQ(command(1, 2).command, app_menus::Command::Close);
    EXPECT_EQ(command(3, 1).command, app_menus::Command::Zoom);
    EXPECT_EQ(command(3, 3).command, app_menus::Command::BringAllToFront);
    EXPECT_EQ(command(0, 2).action, 13u) << "Settings fires the Preferences command";
}

// A shortcut the model sets itself always stands. A default gives way when another item of the bar
// has the same keys, wherever in the bar that item is.
TEST(ShellRules, AStandardEntryGetsNoDefaultShortcutThatAnotherItemOfTheBarUses) {
    using Role = zox_core::menu::ItemRole;
    auto role = [](Role r, std::uint64_t action = 0) {
        MenuItem m;
        m.role = std::uint8_t(r);
        m.action = action;
        return m;
    };
    // Makes an ordinary item with an action id and a shortcut of its own, to compete with the
    // standard defaults.
    auto keyed = [](std::string title, std::uint64_t id, zox_spec::Shortcut s) {
        MenuItem m = MenuItem::item(std::move(title), id);
        m.shortcut = s;
        return m;
    };
    zox_spec::Shortcut comma = zox_spec::Shortcut::primary_(",");
    // Two clashes are set up. "Close document" takes Control+W within the same menu as Close, and
    // "Editor settings" takes Control+comma in another menu than Settings. Preferences stands at
    // the top level here, outside any submenu, and still becomes the "Settings…" row.
    std::vector<MenuItem> model{
        MenuItem::submenu("File",
                          {keyed("Close document", 1, zox_spec::Shortcut::primary_("w")), role(Role::Close)},
                          zox_spec::MenuBarRole::File),
        MenuItem::submenu("View", {keyed("Editor settings", 2, comma)}, zox_spec::MenuBarRole::View),
        MenuItem::submenu("Tools", {role(Role::Minimize), role(Role::Minimize)}),
        role(Role::Preferences, 9),
    };
    // The inputs are left empty, so the application goes by its default name and the row is "Quit
    // Zox".
    app_menus::BarModel bar = app_menus::build_bar(model, {});
    struct Case {
        const char *row;
        const char *accel;
    };
    // Quit is the control case: nothing else uses Control+Q, so it keeps its default.
    for (const Case &c :
         {Case{"Close document", "<Control>w"}, Case{"Close", ""}, Case{"Editor settings", "<Control>comma"},
          Case{"Settings…", ""}, Case{"Quit Zox", "<Control>q"}}) {
        const auto *row = find_row(bar.entries, c.row);
        ASSERT_TRUE(row) << c.row;
        EXPECT_EQ(row->accel, c.accel) << c.row;
    }
    const auto &tools =
        *std::find_if(bar.entries.begin(), bar.entries.end(), [](auto &e) { return e.title == "Tools"; });
    // Wraps the one menu in a bar model of its own, so that menus_of can print it. The two
    // Minimize rows share the default Control+M, and only the first shows it.
    EXPECT_EQ(menus_of({{tools}, {}, {}})[0],
              (std::vector<std::string>{"Tools", "Minimize\t<Control>m", "Minimize"}))
        << "of two standard entries with one default, the first keeps it";

    app_menus::BarInputs in;
    in.new_window = 12;
    app_menus::BarModel plain = app_menus::build_default_bar(in);
    // The same Close entry as above, but in a bar without "Close document", so Control+W is free
    // and comes back.
    EXPECT_EQ(find_row(plain.entries, "Close")->accel, "<Control>w") << "nothing else uses it";
}

// The model names neither Edit nor View in these cases, yet both are added after the application
// menu. The model's own menus follow them.
TEST(ShellRules, AModelBarGetsTheWindowMenuUnlessItMinimizesAndItsHelpMenuLast) {
    MenuItem minimize;
    minimize.role = std::uint8_t(zox_core::menu::ItemRole::Minimize);
    auto titles = [](const app_menus::BarModel &bar) {
        std::vector<std::string> out;
        for (const auto &e : bar.entries)
            out.push_back(e.title);
        return out;
    };
    // Help comes first in the model, so its place at the end of the bar, even after the added
    // Window menu, cannot come from the model's order.
    std::vector<MenuItem> help_by_title{MenuItem::submenu("Help", {MenuItem::item("Guide", 4)}),
                                        MenuItem::submenu("Tools", {MenuItem::item("Run", 5)})};
    EXPECT_EQ(titles(app_menus::build_bar(help_by_title, {})),
              (std::vector<std::string>{"Zox", "Edit", "View", "Tools", "Window", "Help"}))
        << "a menu titled Help is the Help menu even without the role, and comes last";
    // What counts is the Minimize role, not the title: a menu called "Arrange" that holds it is
    // enough to leave out the Window menu.
    std::vector<MenuItem> own_window{MenuItem::submenu("Arrange", {minimize})};
    EXPECT_EQ(titles(app_menus::build_bar(own_window, {})),
              (std::vector<std::string>{"Zox", "Edit", "View", "Arrange"}))
        << "a model with its own Minimize gets no standard Window menu";
    EXPECT_EQ(titles(app_menus::build_bar({}, {})),
              (std::vector<std::string>{"Zox", "Edit", "View", "Window"}))
        << "no empty Help menu: GTK fills none";
}

TEST(ShellRules, ItemsWithoutRoleOrActionAreNeverEnabledAndQuitWithAnActionFiresIt) {
    MenuItem quit;
    quit.role = std::uint8_t(zox_core::menu::ItemRole::Quit);
    // An action id on Quit replaces the built-in quit: the command becomes Fire and carries 77, so
    // the program decides what happens.
    quit.action = 77;
    app_menus::BarModel bar =
        app_menus::build_bar({MenuItem::submenu("File", {MenuItem::item("Nothing", 0), quit})}, {});
    const auto *nothing = find_row(bar.entries, "Nothing");
    const auto *quit_row = find_row(bar.entries, "Quit Zox");
    ASSERT_TRUE(nothing && quit_row);
    // Rows and commands are matched by name, since a row's action is the name of its command.
    for (const auto &c : bar.commands) {
        if (c.name == nothing->action) {
            EXPECT_FALSE(c.enabled);
        }
        if (c.name == quit_row->action) {
            EXPECT_EQ(c.command, app_menus::Command::Fire);
            EXPECT_EQ(c.action, 77u);
        }
    }
}

// Only "none" and "minimize" lead away from maximizing. A setting with no action of its own here,
// such as "lower", and an empty one fall back to ToggleMaximize.
TEST(ShellRules, ADoublePressOnADragRegionFollowsTheDesktopsTitleBarSetting) {
    using platform::appkit::DoubleClick;
    struct Case {
        const char *setting;
        DoubleClick want;
    } cases[] = {
        {"none", DoubleClick::Nothing},
        {"minimize", DoubleClick::Minimize},
        {"toggle-maximize", DoubleClick::ToggleMaximize},
        {"lower", DoubleClick::ToggleMaximize},
        {"", DoubleClick::ToggleMaximize},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::appkit::double_click_action(c.setting), c.want) << c.setting;
}

// The arguments are the response and the number of buttons. With 3 buttons, 1 and 2 are valid
// indexes; with 2 buttons, 5 is out of range and counts as dismissed.
TEST(ShellRules, DialogAnswers) {
    EXPECT_EQ(dialogs::alert_answer(1, 3), PresentResult{PresentResult::Button{1}});
    EXPECT_EQ(dialogs::alert_answer(2, 3), PresentResult{PresentResult::Button{2}});
    // Closing the dialog answers -4: cancelled, never a negative index.
    EXPECT_EQ(dialogs::alert_answer(-4, 3), PresentResult{PresentResult::Dismissed{}});
    // An alert given no buttons still shows one, so response 0 is valid although the count is 0.
    EXPECT_EQ(dialogs::alert_answer(0, 0), PresentResult{PresentResult::Button{0}}) << "the lone OK";
    EXPECT_EQ(dialogs::alert_answer(5, 2), PresentResult{PresentResult::Dismissed{}});
    // In a prompt only response 0 hands back the text. With any other answer tried here the typed
    // text is dropped.
    EXPECT_EQ(dialogs::prompt_answer(0, "typed"), PresentResult{PresentResult::Text{"typed"}});
    EXPECT_EQ(dialogs::prompt_answer(1, "typed"), PresentResult{PresentResult::Dismissed{}});
    EXPECT_EQ(dialogs::prompt_answer(-4, "typed"), PresentResult{PresentResult::Dismissed{}});
    // The suffixes of all filters are joined in the order given. A filter without suffixes adds
    // nothing, so "Any" alone gives an empty list.
    EXPECT_EQ(dialogs::suffixes({{"Text", {"txt", "md"}}, {"Rich", {"rtf"}}}),
              (std::vector<std::string>{"txt", "md", "rtf"}));
    EXPECT_TRUE(dialogs::suffixes({{"Any", {}}}).empty());
}

zox_spec::ToolbarItem item(std::string id, std::uint8_t column = 0, std::uint8_t placement = 0) {
    zox_spec::ToolbarItem i;
    i.identifier = std::move(id);
    i.column = column;
    i.placement = placement;
    return i;
}

// Column 1 goes before the sidebar separator, the other columns after it, and the list separator
// parts column 2 from 3. In column 0 the flexible space follows an item of placement 0: p0, space,
// p2, p4. Without one, p2 takes the front: p2, space, p4. Items of placements 5 and 3 keep the
// order given and are not sorted by number.
TEST(ShellRules, VisibleOrderByColumnAndPlacement) {
    using toolbar::kFlexibleSpace, toolbar::kSidebarSeparator, toolbar::kListSeparator;
    auto S = [](std::string_view s) { return std::string(s); };
    struct Case {
        std::vector<zox_spec::ToolbarItem> items;
        std::vector<std::string> order;
    } cases[] = {
        {{item("p0", 0, 0), item("p2", 0, 2), item("p4", 0, 4)},
         {S(kSidebarSeparator), "p0", S(kFlexibleSpace), "p2", "p4"}},
        {{item("p2", 0, 2), item("p4", 0, 4)}, {S(kSidebarSeparator), "p2", S(kFlexibleSpace), "p4"}},
        {{item("s1", 1, 0), item("s2", 1, 4)}, {S(kFlexibleSpace), "s1", "s2", S(kSidebarSeparator)}},
        {{item("l", 2, 0), item("d", 3, 0)}, {S(kSidebarSeparator), "l", S(kListSeparator), "d"}},
        {{item("t5", 0, 5), item("t3", 0, 3)}, {S(kSidebarSeparator), S(kFlexibleSpace), "t5", "t3"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toolbar::visible_order(c.items, false), c.order);
    // The second argument says that the window is covered. The order is then empty, without even
    // separators or spaces.
    EXPECT_TRUE(toolbar::visible_order({item("a")}, true).empty()) << "a cover hides the items";
    zox_spec::ToolbarItem toggle = item("zox::sidebar_toggle");
    // The toggle comes with an identifier of its own, which has to be mapped to the one the
    // toolbar uses.
    EXPECT_EQ(toolbar::identifier_of(toggle), toolbar::kSidebarToggle);
}

// A bar of plain identifiers counting what reconciling does to it.
struct FakeBar : toolbar::LiveBar {
    std::vector<std::string> live;
    // Moving an item costs one remove and one insert, so the two counters show how much of the bar
    // was left alone.
    int inserts = 0, removes = 0;
    // Identifiers that insert turns down, as a builder does when it has no widget for them.
    std::set<std::string> refused;
    std::size_t size() const override { return live.size(); }
    std::string at(std::size_t i) const override { return live[i]; }
    // A refusal returns false and leaves both the list and the counter as they were, so the caller
    // must not assume that the bar has grown.
    bool insert(std::size_t i, const std::string &id) override {
        if (refused.contains(id))
            return false;
        // The index is capped at the size, so an insert past the end appends instead of forming an
        // invalid iterator.
        live.insert(live.begin() + std::ptrdiff_t(std::min(i, live.size())), id);
        ++inserts;
        return true;
    }
    // The index must be below size(): erasing at the end of a vector is undefined.
    void remove(std::size_t i) override {
        live.erase(live.begin() + std::ptrdiff_t(i));
        ++removes;
    }
};

TEST(ShellRules, ReconcileMovesOnlyWhatDiffers) {
    {
        FakeBar bar;
        bar.live = {"a", "b", "c"};
        // Rebuilding the bar would give the same order but three inserts and three removes. The
        // counts below prove that only c moved.
        toolbar::reconcile(bar, {"c", "a", "b"});
        EXPECT_EQ(bar.live, (std::vector<std::string>{"c", "a", "b"}));
        EXPECT_EQ(bar.inserts, 1) << "a and b stay; c moves to the front";
        EXPECT_EQ(bar.removes, 1);
    }
    {
        FakeBar bar;
        std::string flex(toolbar::kFlexibleSpace);
        // The flexible space appears twice, so reconcile cannot treat an identifier as unique or
        // take the second for a moved first.
        toolbar::reconcile(bar, {"a", flex, "b", flex});
        EXPECT_EQ(bar.live, (std::vector<std::string>{"a", flex, "b", flex})) << "repeated spaces both stay";
    }
    {
        FakeBar bar;
        bar.live = {"x", "a", "y"};
        // Unwanted items lie on both sides of the one that stays, so a removal before it shifts
        // its index as well.
        toolbar::reconcile(bar, {"a"});
        EXPECT_EQ(bar.live, std::vector<std::string>{"a"});
    }
    {
        // An identifier the builder gives no widget for is skipped, never looped on.
        FakeBar bar;
        std::string sep(toolbar::kSidebarSeparator);
        bar.refused = {sep};
        // The refused separator is first in the wanted order, so from then on the live indexes lag
        // by one: "a" is wanted at 1 but stands at 0.
        toolbar::reconcile(bar, {sep, "a", "b"});
        EXPECT_EQ(bar.live, (std::vector<std::string>{"a", "b"}));
    }
}

// A scheme starts with a letter and may hold "+" and ".", so "m.d" is a scheme but not an
// extension. An extension may start with a digit, as "1abc" does. A MIME type needs text on both
// sides of its slash and no space.
TEST(ShellRules, OpenWithQueriesAreCheckedBeforeAnyLookUp) {
    using namespace applications;
    struct Case {
        const char *text;
        bool scheme, mime, extension;
    } cases[] = {
        {"x+y", true, false, true},
        {"1abc", false, false, true},
        {"", false, false, false},
        {"text/plain", false, true, false},
        {"/plain", false, false, false},
        {"text/", false, false, false},
        {"text/pl ain", false, false, false},
        {".md", false, false, false},
        {"m.d", true, false, false},
        {"m d", false, false, false},
        {"m\u00A0d", false, false, false},
        {"md", true, false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(valid_scheme(c.text), c.scheme) << c.text;
        EXPECT_EQ(valid_mime(c.text), c.mime) << c.text;
        EXPECT_EQ(valid_extension(c.text), c.extension) << c.text;
    }
    // These spaces lie outside ASCII and take several bytes in UTF-8, so a check for plain blanks
    // alone would let them through.
    EXPECT_FALSE(valid_extension("m\u00A0d\u3000"));
    EXPECT_FALSE(valid_extension("m\u2003d"));
    // A bare path has no scheme at all, which is nullopt and not an empty string. A scheme that is
    // found comes back in lower case.
    EXPECT_EQ(scheme_of("/bare/path"), std::nullopt);
    EXPECT_EQ(scheme_of("HTTPS://x"), "https");
    // A round trip: the space and the "é" cannot stand as they are in a URL, so whatever file_url
    // does to them, path_of_file_url must undo.
    EXPECT_EQ(path_of_file_url(file_url("/a b/é.desktop")), "/a b/é.desktop");
}

TEST(ShellRules, HandlersListTheDefaultOnceAndOrderNamesWithoutCase) {
    using applications::Application;
    // "editor" and "Editor" are equal without case, so the url decides and a.desktop goes before
    // b.desktop. Both follow "Alpha", although b comes first in the input.
    Application b{"file:///b.desktop", "editor"}, a{"file:///a.desktop", "Editor"},
        c{"file:///c.desktop", "Alpha"};
    // The default handler, a, is also in the list, and must not be added to it a second time.
    zox_spec::applications::ApplicationHandlers h = applications::ordered({b, a, c}, a);
    EXPECT_EQ(h.applications, (std::vector<Application>{c, a, b}))
        << "the same name in two cases goes by url";
    EXPECT_EQ(h.default_, a);
}

TEST(ShellRules, StatusImagesNeedExactlyFourBytesAPixelCountedIn64Bits) {
    using status_item::ImageSource;
    auto spec = [](std::uint32_t w, std::uint32_t h, std::size_t bytes, bool icon) {
        zox_spec::StatusItemSpec s;
        s.id = "x";
        // The byte count is passed apart from the width and height, so a buffer can be made too
        // short or too long. The scale of 2.0 plays no part in the size check.
        s.image = zox_spec::StatusImage{w, h, 2.0, std::vector<std::uint8_t>(bytes)};
        if (icon)
            s.icon = zox_spec::Icon::vector("dot");
        return s;
    };
    // 4 × 4 × 4 is 64 bytes. One byte less or more rejects the bitmap, and the icon is used if
    // there is one, otherwise nothing.
    EXPECT_EQ(status_item::image_source(spec(4, 4, 64, true)), ImageSource::Bitmap);
    EXPECT_EQ(status_item::image_source(spec(4, 4, 63, true)), ImageSource::Icon);
    EXPECT_EQ(status_item::image_source(spec(4, 4, 65, false)), ImageSource::None);
    // 2^31 x 2 x 4 wraps to 0 in 32 bits: an empty buffer would pass.
    EXPECT_EQ(status_item::image_source(spec(0x8000'0000u, 2, 0, true)), ImageSource::Icon);
}

TEST(ShellRules, StatusItemsReconcileBadgesAndProgressClamp) {
    zox_spec::StatusItemSpec a, b;
    a.id = "a";
    b.id = "b";
    status_item::set_items({a, b});
    b.title = "B";
    // The order is swapped and only b has changed. Items are matched by id, so a keeps its count
    // of 1 although its position is new.
    status_item::set_items({b, a});
    ASSERT_EQ(status_item::shown().size(), 2u);
    EXPECT_EQ(status_item::shown()[0].spec.id, "b");
    EXPECT_EQ(status_item::shown()[0].configured, 2u) << "changed: configured again";
    EXPECT_EQ(status_item::shown()[1].configured, 1u) << "unchanged: left alone";
    status_item::set_items({a});
    EXPECT_EQ(status_item::shown().size(), 1u);
    // Leaves the shared item list empty for tests that run later in the same process.
    status_item::set_items({});

    using K = zox_spec::AppBadge::Kind;
    // A count of 0 and an empty text both mean no badge, which is nullopt and not an empty label.
    // A dot needs neither value.
    EXPECT_EQ(status_item::badge_label({K::Count, 0, ""}), std::nullopt);
    EXPECT_EQ(status_item::badge_label({K::Count, 12, ""}), "12");
    EXPECT_EQ(status_item::badge_label({K::Text, 0, ""}), std::nullopt);
    EXPECT_EQ(status_item::badge_label({K::Text, 0, "new"}), "new");
    EXPECT_EQ(status_item::badge_label({K::Dot, 0, ""}), "•");
    using P = zox_spec::AppProgress::Kind;
    // The fraction is held between 0 and 1, whatever the kind: 1.7 becomes 1.0, and -3 becomes 0.0
    // even for an error.
    EXPECT_EQ(status_item::progress_of({P::Normal, 1.7}).fraction, 1.0);
    EXPECT_EQ(status_item::progress_of({P::Error, -3}).fraction, 0.0);
    EXPECT_TRUE(status_item::progress_of({P::Indeterminate, 0.5}).indeterminate);
    // The kind decides whether progress is shown at all; the 0.5 given with None does not bring it
    // up.
    EXPECT_FALSE(status_item::progress_of({P::None, 0.5}).shown);
}

} // namespace
} // namespace zox_toolkit_appkit
