/*
 * Starts GTK for tests and turns the problems it logs into test failures. A log writer records
 * warnings, criticals and errors in a shared list; the fixture empties it before a test, then
 * closes its windows, drains the main loop and reports what was recorded.
 */
#include "platform/appkit/testing/gui_test.h"

#include "platform/appkit/window.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace platform::appkit::testing {
namespace {

// GLib may call the log writer from any thread, so access to the list is locked.
std::mutex &problems_mutex() {
    static std::mutex m;
    return m;
}
std::vector<std::string> &problems() {
    static std::vector<std::string> p;
    return p;
}

GLogWriterOutput writer(GLogLevelFlags level, const GLogField *fields, gsize n, gpointer) {
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
        std::string domain, message;
        for (gsize i = 0; i < n; ++i) {
            std::string_view key = fields[i].key;
            const char *value = static_cast<const char *>(fields[i].value);
            if (!value)
                continue;
            // A negative length marks a null-terminated string; otherwise it counts the bytes.
            std::string text =
                fields[i].length < 0 ? std::string(value) : std::string(value, fields[i].length);
            if (key == "GLIB_DOMAIN")
                domain = text;
            else if (key == "MESSAGE")
                message = text;
        }
        std::lock_guard lock(problems_mutex());
        problems().push_back(domain + ": " + message);
    }
    return g_log_writer_default(level, fields, n, nullptr);
}

} // namespace

void start_gui() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // Set before GTK starts: the renderer and the accessibility bus are chosen then.
    setenv("GSK_RENDERER", "cairo", 0);
    // The final 0 keeps a value already set in the environment.
    setenv("GTK_A11Y", "none", 0);
    if (const char *run = std::getenv("XDG_RUNTIME_DIR")) {
        std::error_code ec;
        std::filesystem::create_directories(run, ec);
        std::filesystem::permissions(run, std::filesystem::perms::owner_all, ec);
    }
    // GLib allows this once per process, which the done flag ensures. It precedes start() so that
    // startup problems are recorded too.
    g_log_set_writer_func(writer, nullptr, nullptr);
    if (!start()) {
        fprintf(stderr, "no display: run the test under xvfb-run -a\n");
        std::abort();
    }
}

std::vector<std::string> take_gtk_problems() {
    std::lock_guard lock(problems_mutex());
    return std::exchange(problems(), {});
}

void GuiTest::SetUp() {
    // Drops earlier messages, so they are not blamed on this test.
    take_gtk_problems();
}

void GuiTest::TearDown() {
    for (Widget *w : windows_)
        window_destroy(w);
    windows_.clear();
    // Runs before the list is read, so problems raised while closing count too.
    drain_main_loop();
    for (const std::string &p : take_gtk_problems())
        ADD_FAILURE() << "GTK logged: " << p;
}

Widget *GuiTest::show_window(Widget *content, int width, int height) {
    Widget *w = window_new(width, height);
    if (content)
        window_set_content(w, content);
    window_present(w);
    // TearDown destroys the window, so the test leaves that to the fixture.
    windows_.push_back(w);
    settle(w);
    return w;
}

} // namespace platform::appkit::testing
