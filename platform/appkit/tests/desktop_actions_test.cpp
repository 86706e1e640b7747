// Launcher shortcuts written into a desktop entry as its actions.
#include "platform/appkit/desktop_actions.h"

#include <gtest/gtest.h>

namespace platform::appkit {
namespace {

// A space, `&` or `?` puts the whole argument in double quotes, and inside them `"`, `$`,
// backquote and backslash each get a backslash. A percent sign is doubled, since a single one
// starts a field code, but needs no quotes. The empty argument becomes a quoted pair so that it
// still counts as one.
TEST(DesktopActions, ExecArgumentsAreQuotedAsTheDesktopEntryRulesSay) {
    struct Case {
        const char *argument;
        const char *quoted;
    } cases[] = {
        {"app://recent", "app://recent"},           {"app://a b", "\"app://a b\""},
        {"app://q?x=1&y=2", "\"app://q?x=1&y=2\""}, {"app://100%", "app://100%%"},
        {"a\"b$c`d\\e", "\"a\\\"b\\$c\\`d\\\\e\""}, {"", "\"\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(exec_argument(c.argument), c.quoted) << c.argument;
}

// Names of the form shortcut-N are taken as ours and numbered afresh from 1. One new shortcut
// therefore overwrites shortcut-1, while shortcut-2 leaves both the list and the groups. The new
// Exec takes its program from the main entry, without `%U`.
TEST(DesktopActions, AnEarlierRunsActionsAreReplacedAndTheEntrysOwnKept) {
    const char *entry = "[Desktop Entry]\nName=App\nExec=/opt/app %U\nActions=own;shortcut-1;shortcut-2;\n\n"
                        "[Desktop Action own]\nName=Own\nExec=/opt/app own\n\n"
                        "[Desktop Action shortcut-1]\nName=Old\nExec=/opt/app old\n\n"
                        "[Desktop Action shortcut-2]\nName=Gone\nExec=/opt/app gone\n";
    auto out = desktop_entry_with_actions(entry, {{"app://new", "New", {{"de", "Neu"}}}});
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(*out, "[Desktop Entry]\nName=App\nExec=/opt/app %U\nActions=own;shortcut-1;\n\n"
                    "[Desktop Action own]\nName=Own\nExec=/opt/app own\n\n"
                    "[Desktop Action shortcut-1]\nName=New\nName[de]=Neu\nExec=/opt/app app://new\n");
    // No shortcuts left: no Actions line of ours either.
    auto none = desktop_entry_with_actions("[Desktop Entry]\nExec=app\nActions=shortcut-1;\n\n"
                                           "[Desktop Action shortcut-1]\nName=Old\nExec=app old\n",
                                           {});
    ASSERT_TRUE(none) << none.error();
    EXPECT_EQ(*none, "[Desktop Entry]\nExec=app\n\n");
}

TEST(DesktopActions, AnEntryThatCannotStartAProgramIsAnError) {
    // In turn: no groups at all, no Exec key, and an Exec whose quote is left open.
    for (const char *entry : {"not a key file", "[Desktop Entry]\nName=App\n", "[Desktop Entry]\nExec=\"\n"})
        EXPECT_FALSE(desktop_entry_with_actions(entry, {{"app://x", "X", {}}})) << entry;
}

} // namespace
} // namespace platform::appkit
