// The test application's desktop entry as launchers read it (GIO's desktop
// app info), and its shortcut actions started as a launcher starts them: the
// application receives each action's URL.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives an empty string while the file is missing or empty, which the waiting loops below take as
// "not yet".
std::string first_line(const fs::path &file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(ShortcutApp, TheDesktopEntryListsTheShortcutsAsActions) {
    g_autoptr(GKeyFile) file = g_key_file_new();
    // Without the keep flag GLib drops translations for languages other than the current ones
    // while loading, and the German names could not be checked.
    ASSERT_TRUE(g_key_file_load_from_file(file, SHORTCUT_APP_ENTRY, G_KEY_FILE_KEEP_TRANSLATIONS, nullptr));
    g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_keyfile(file);
    ASSERT_TRUE(info);
    std::vector<std::string> actions;
    // The array ends with a null pointer and belongs to info, so it is not freed here.
    for (const gchar *const *a = g_desktop_app_info_list_actions(info); *a; ++a)
        actions.emplace_back(*a);
    // The entry's own action stays first; the shortcuts follow in declared order.
    EXPECT_EQ(actions, (std::vector<std::string>{"own", "shortcut-1", "shortcut-2"}));
    // "Recent Files" is expected in German too, because the German catalog has only "new-note".
    // The first shortcut's URL holds a space and an ampersand, so its Exec argument must be
    // quoted, while the other URLs stand bare.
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
        // Falls back to the untranslated Name when the group has no German one.
        g_autofree gchar *german = g_key_file_get_locale_string(file, group.c_str(), "Name", "de", nullptr);
        g_autofree gchar *exec = g_key_file_get_string(file, group.c_str(), "Exec", nullptr);
        EXPECT_STREQ(name, c.name) << c.action;
        EXPECT_STREQ(german, c.german) << c.action;
        // A missing Exec key gives null, which must not reach a std::string comparison.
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
        // The application appends, so a line left from the previous case or an earlier run would
        // end the wait at once with the wrong URL.
        fs::remove(out);
        // This call returns no result, so the output file is the only sign that the launch worked.
        g_desktop_app_info_launch_action(info, c.action, nullptr);
        // Polls for up to thirty seconds on the steady clock, which changes to the system time do
        // not affect.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (first_line(out).empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The URL arrives without the quotes of the Exec line and with its space intact, so it was
        // passed as a single argument.
        EXPECT_EQ(first_line(out), c.url) << c.action;
        // It quits once it has the URL; the next one starts afresh.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

// On a session bus of the test's own, the test plays a dock: it asks the
// running application for its launcher entry, follows the quicklist to the
// dock menu, reads its layout and clicks a shortcut, which the application
// opens as a URL.
TEST(ShortcutAppDock, TheDockClicksAShortcutInTheQuicklist) {
    if (!std::getenv("ZOX_DOCK_BUS"))
        GTEST_SKIP() << "runs as zox_shortcut_app_dock, on a session bus of its own";
    const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
    fs::path folder = scratch ? scratch : "/tmp";
    fs::create_directories(folder);
    fs::path out = folder / "shortcut-app-dock.txt";
    // Removes an earlier run's output, so that a non-empty first line can only come from the
    // application started below.
    fs::remove(out);
    ::setenv("SHORTCUT_APP_OUT", out.c_str(), 1);
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    // The message is read only when the connection failed, which is when GLib has set the error.
    ASSERT_TRUE(bus) << error->message;
    const gchar *argv[] = {SHORTCUT_APP, nullptr};
    GPid pid = 0;
    // Leaves the child for the waitpid at the end to collect; without this flag GLib would reap it
    // itself.
    ASSERT_TRUE(g_spawn_async(nullptr, const_cast<gchar **>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD,
                              nullptr, nullptr, &pid, &error));
    const char *app = "dev.quorvale.zox.ShortcutApp";
    // Returns null on any D-Bus error or after five seconds, so a call made before the application
    // is on the bus simply counts as a failed try. A floating args value is consumed by the call.
    auto call = [&](const char *path, const char *iface, const char *method, GVariant *args) {
        return g_dbus_connection_call_sync(bus, app, path, iface, method, args, nullptr,
                                           G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    };
    // Asked until the application is up and its entry names a quicklist.
    std::string quicklist;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (quicklist.empty() && std::chrono::steady_clock::now() < until) {
        if (g_autoptr(GVariant) r = call("/dev/quorvale/zox/LauncherEntry",
                                         "com.canonical.Unity.LauncherEntry", "Query", nullptr)) {
            // The reply's second member is the property dictionary.
            g_autoptr(GVariant) props = g_variant_get_child_value(r, 1);
            const gchar *path = nullptr;
            // "&s" lends a pointer into props, so the path is copied into the string before props
            // is released.
            if (g_variant_lookup(props, "quicklist", "&s", &path))
                quicklist = path;
        }
        if (quicklist.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(quicklist, "/dev/quorvale/zox/Quicklist");
    // Asks from the root item, 0, with depth -1 for the whole tree and an empty name list for all
    // properties.
    g_autoptr(GVariant) layout = call(quicklist.c_str(), "com.canonical.dbusmenu", "GetLayout",
                                      g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    ASSERT_TRUE(layout);
    // The declared shortcuts, titled from the catalog, in declared order.
    std::vector<std::pair<std::int32_t, std::string>> entries;
    // The reply holds a revision and then the root node; a node is its id, its properties and its
    // children, hence the indexes 1 and 2.
    g_autoptr(GVariant) root = g_variant_get_child_value(layout, 1);
    g_autoptr(GVariant) kids = g_variant_get_child_value(root, 2);
    for (gsize i = 0; i < g_variant_n_children(kids); ++i) {
        // Children are boxed in variants, so each one is unwrapped before its fields can be read.
        g_autoptr(GVariant) boxed = g_variant_get_child_value(kids, i);
        g_autoptr(GVariant) node = g_variant_get_variant(boxed);
        gint32 id = 0;
        g_autoptr(GVariant) props = nullptr;
        g_variant_get_child(node, 0, "i", &id);
        props = g_variant_get_child_value(node, 1);
        const gchar *label = nullptr;
        // An item without a label is kept with an empty one, so it shows up in the comparison
        // below instead of vanishing.
        entries.emplace_back(id, g_variant_lookup(props, "label", "&s", &label) ? label : "");
    }
    // Stops on a mismatch, because the click below relies on id 2 being "Recent Files".
    ASSERT_EQ(entries,
              (std::vector<std::pair<std::int32_t, std::string>>{{1, "New Note"}, {2, "Recent Files"}}));
    // The arguments are the item's id, the event's name, its data and a timestamp. Clicking item 2
    // must therefore yield the "recent" URL.
    g_autoptr(GVariant) clicked = call(quicklist.c_str(), "com.canonical.dbusmenu", "Event",
                                       g_variant_new("(isvu)", 2, "clicked", g_variant_new_int32(0), 0u));
    EXPECT_TRUE(clicked);
    until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (first_line(out).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(first_line(out), "shortcutapp://recent");
    // The application quits once it has the URL.
    int status = -1;
    until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop ends when it exits
    // or after ten seconds.
    while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // status keeps its -1 until the child has been collected, so here the application is still
    // running and is told to end.
    if (status == -1)
        ::kill(pid, SIGTERM);
    g_spawn_close_pid(pid);
}

} // namespace
