/*
 * Checks that one command gives the same label, enabled state, check state and action to a menu
 * item, a toolbar item and a button. The command reads signals, so the tests change a signal,
 * flush, and look at what was lowered or patched. Its scope is separate from the one that holds
 * the button, the menu and the toolbar entry. That lets a test dispose the command while these
 * still refer to it and see what they show then.
 */
#include "support.h"

#include "zox_pieces/commands/command.h"

#include "zox_core/ids/element_id.h"
#include "zox_core/menu/menu.h"
#include "zox_core/toolbar/toolbar.h"

#include "zox_spec/props/control_props.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zox_pieces::test {
namespace {

ZOX_ELEMENT_ID(kSaveId, "save_document", "zox-pieces-tests", "0.1.0");

using zox_spec::MenuItem;
using zox_spec::ToolbarItem;
using zox_spec::ToolbarItemKind;
using zox_spec::ToolbarValue;

class Commands : public PiecesTest {
public:
    // The command lives in a scope of its own, so the test can end it alone.
    void SetUp() override {
        PiecesTest::SetUp();
        owner_ = scope_.enter([] { return zox_reactive::Scope::child(); });
    }
    // Each call makes a new command with the same id and the shared title signal. It is made
    // inside owner_, so disposing owner_ ends the command but not what was built from it under
    // scope_.
    Command make(std::function<void()> action) {
        return owner_.enter(
            [&] { return Command::make(zox_core::element_id::ElementId(kSaveId), title, action); });
    }
    // Lowers a menu of this single item. The registration callback returns a fixed 7 in place of a
    // real action id, so items from here are for reading their fields and not for dispatching.
    std::vector<MenuItem> lower(const Command &c) {
        return lower_menu_with({c.menu_item()}, [](MenuAction) { return 7; });
    }
    std::vector<ToolbarItem> lower_bar(const Command &c) {
        return scope_.enter(
            [&] { return toolbar::lower({c.toolbar_item()}, toolbar::Chrome::window(root()), 0); });
    }

    zox_reactive::Signal<std::string> title{"Save"};
    zox_reactive::Scope owner_;
};

TEST_F(Commands, ADisabledCommandIsDisabledEverywhereAndDoesNotRun) {
    int ran = 0;
    zox_reactive::Signal<bool> enabled(false);
    // The command follows the signal rather than copying its value: setting enabled to true
    // further down makes the same command and the same button work.
    Command c = make([&] { ++ran; }).enabled(enabled);
    EXPECT_FALSE(c.invoke());
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(lower(c).at(0).enabled);
    EXPECT_FALSE(lower_bar(c).at(0).enabled);
    RNode b = build(c.button());
    send(b, zox_spec::Event::Tap{});
    EXPECT_EQ(ran, 0);
    enabled.set(true);
    // The flush runs the pending reactions, so the button has its new enabled state before the
    // next tap.
    flush();
    send(b, zox_spec::Event::Tap{});
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(c.invoke());
    EXPECT_EQ(ran, 2);
}

TEST_F(Commands, TheCheckStateDecidesMenuCheckmarksAndToolbarToggles) {
    Command plain = make([] {});
    // No check state is different from an unchecked one: the item has no value at all here, and
    // the toolbar gets a plain button instead of a toggle.
    EXPECT_FALSE(lower(plain).at(0).checked.has_value());
    EXPECT_TRUE(std::holds_alternative<ToolbarItemKind::Button>(lower_bar(plain).at(0).kind.value));

    zox_reactive::Signal<bool> checked(true);
    Command toggled = make([] {}).checked(checked);
    EXPECT_EQ(lower(toggled).at(0).checked, std::optional<bool>(true));
    ToolbarItem item = lower_bar(toggled).at(0);
    EXPECT_TRUE(std::get<ToolbarItemKind::Toggle>(item.kind.value).on);
    EXPECT_EQ(item.identifier, "save_document");
    EXPECT_EQ(lower(toggled).at(0).id, std::optional<std::string>("save_document"));
}

TEST_F(Commands, ALabelChangeReachesTheMenuButNotAContributedToolbarEntry) {
    Command c = make([] {});
    MenuScopeSlot slot;
    std::vector<std::string> titles;
    install_menu(slot, MenuSource(c.menu_item()),
                 [&](std::vector<MenuItem> items) { titles.push_back(items.at(0).title); });
    // A contributed entry is lowered when it is contributed, so it keeps the label "Save" after
    // the signal changes. The installed menu lowers again on each change and delivers both titles.
    scope_.enter([&] { toolbar::contribute(toolbar::Chrome::window(root()), c.toolbar_item()); });
    title.set("Save As");
    flush();
    EXPECT_EQ(titles, (std::vector<std::string>{"Save", "Save As"}));
    EXPECT_EQ(zox_core::toolbar::merged_window(root()).at(0).label, "Save");
    // Ends the menu's reactions while titles, which the callback writes to by reference, still
    // exists.
    slot->dispose();
}

TEST_F(Commands, TheButtonFollowsTheLabelAndGoesBlankAndDisabledWithTheCommand) {
    Command c = make([] {});
    RNode b = build(c.button());
    EXPECT_EQ(props<zox_spec::ButtonProps>(b).title, "Save");
    EXPECT_TRUE(props<zox_spec::ButtonProps>(b).enabled);
    title.set("Save All");
    flush();
    EXPECT_EQ(last_patch<zox_spec::ButtonPatch>(b),
              (zox_spec::ButtonPatch{zox_spec::ButtonPatch::Title{"Save All"}}));
    owner_.dispose();
    // Writing the title after the dispose makes the button's bindings run again. They now find an
    // ended command and give an empty title, not the new text.
    title.set("Gone"); // the bindings read the command again
    flush();
    // All patches are searched, not just the last, because the bindings for title and enabled each
    // send their own.
    std::vector<zox_spec::ButtonPatch> seen;
    for (const auto &p : record(b).patches)
        if (const auto *bp = std::any_cast<zox_spec::ButtonPatch>(&p.patch))
            seen.push_back(*bp);
    EXPECT_NE(std::find(seen.begin(), seen.end(), zox_spec::ButtonPatch{zox_spec::ButtonPatch::Title{""}}),
              seen.end());
    EXPECT_EQ(
        std::count(seen.begin(), seen.end(), zox_spec::ButtonPatch{zox_spec::ButtonPatch::Title{"Gone"}}), 0);
}

TEST_F(Commands, AnEndedCommandShowsDisabledUncheckedAndEmpty) {
    int ran = 0;
    zox_reactive::Signal<bool> checked(true);
    Command c = make([&] { ++ran; }).checked(checked);
    MenuScopeSlot slot;
    std::vector<MenuItem> last;
    install_menu(slot, MenuSource(c.menu_item()),
                 [&](std::vector<MenuItem> items) { last = std::move(items); });
    ASSERT_EQ(last.at(0).title, "Save");
    scope_.enter([&] { toolbar::contribute(toolbar::Chrome::window(root()), c.toolbar_item()); });
    // The entry is fetched while the command is alive, so its action id can still be dispatched
    // after the command has ended.
    ToolbarItem bar = zox_core::toolbar::merged_window(root()).at(0);

    owner_.dispose();
    EXPECT_EQ(c.label(), "");
    EXPECT_FALSE(c.is_enabled());
    // A command that had a check state answers false after its end, not an absent value, so its
    // menu item stays a checkable one.
    EXPECT_EQ(c.is_checked(), std::optional<bool>(false));
    EXPECT_FALSE(c.invoke());
    title.set("Later"); // the installed menu lowers again
    flush();
    EXPECT_EQ(last.at(0).title, "");
    EXPECT_FALSE(last.at(0).enabled);
    EXPECT_EQ(last.at(0).checked, std::optional<bool>(false));
    // Both action ids were handed out for a command that has ended; dispatching them must be
    // harmless and leave ran at 0.
    zox_core::menu::dispatch_menu_action(last.at(0).action);
    zox_core::toolbar::dispatch_toolbar_value(ToolbarValue{ToolbarValue::OnOff{true}}, bar.action);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(make([] {}).is_checked().has_value()); // no check state stays absent
    slot->dispose();
}

} // namespace
} // namespace zox_pieces::test
