// The test application's desktop entry as launchers read it (GIO's desktop
// app info), and its shortcut actions started as a launcher starts them: the
// application receives each action's URL.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string first_line(const fs::path &file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(ShortcutApp, TheDesktopEntryListsTheShortcutsAsActions) {
    g_autoptr(GKeyFile) file = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(file, SHORTCUT_APP_ENTRY, G_KEY_FILE_KEEP_TRANSLATIONS, nullptr));
    g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_keyfile(file);
    ASSERT_TRUE(info);
    std::vector<std::string> actions;
    for (const gchar *const *a = g_desktop_app_info_list_actions(info); *a; ++a)
        actions.emplace_back(*a);
    // The entry's own action stays first; the shortcuts follow in declared order.
    EXPECT_EQ(actions, (std::vector<std::string>{"own", "shortcut-1", "shortcut-2"}));
    struct Case {
        const char *action;
        const char *name;
        const char *german;
        std::string exec;
    } cases[] = {
        {"own", "Its Own Action", "Its Own Action", SHORTCUT_APP " shortcutapp://own"},
        {"shortcut-1", "New Note", "Neue Notiz", SHORTCUT_APP " \"shortcutapp://new?kind=note&title=a b\""},
        {"shortcut-2", "Recent Files", "Recent Files", SHORTCUT_APP " shortcutapp://recent"},
    };
    for (const Case &c : cases) {
        std::string group = std::string("Desktop Action ") + c.action;
        g_autofree gchar *name = g_key_file_get_string(file, group.c_str(), "Name", nullptr);
        g_autofree gchar *german = g_key_file_get_locale_string(file, group.c_str(), "Name", "de", nullptr);
        g_autofree gchar *exec = g_key_file_get_string(file, group.c_str(), "Exec", nullptr);
        EXPECT_STREQ(name, c.name) << c.action;
        EXPECT_STREQ(german, c.german) << c.action;
        EXPECT_EQ(exec ? exec : "", c.exec) << c.action;
    }
}

TEST(ShortcutApp, AnActionStartsTheApplicationWithItsUrl) {
    g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_filename(SHORTCUT_APP_ENTRY);
    ASSERT_TRUE(info);
    const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
    fs::path folder = scratch ? scratch : "/tmp";
    fs::create_directories(folder);
    fs::path out = folder / "shortcut-app-urls.txt";
    ::setenv("SHORTCUT_APP_OUT", out.c_str(), 1);
    struct Case {
        const char *action;
        const char *url;
    } cases[] = {
        {"shortcut-1", "shortcutapp://new?kind=note&title=a b"},
        {"shortcut-2", "shortcutapp://recent"},
    };
    for (const Case &c : cases) {
        fs::remove(out);
        g_desktop_app_info_launch_action(info, c.action, nullptr);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (first_line(out).empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(first_line(out), c.url) << c.action;
        // It quits once it has the URL; the next one starts afresh.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

} // namespace
