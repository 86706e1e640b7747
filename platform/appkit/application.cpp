/*
 * Wraps one GtkApplication and its process-wide state, and routes GApplication's signals to the
 * hooks given to app_run. app_create comes first, since the other calls need the object; app_run
 * installs the hooks and blocks in the loop, and app_forget resets everything for another round.
 * Launches, reopens and files all pass through on_activate or make sure it has run, so the program
 * is started before it is handed anything. The posting functions stand apart from this state and
 * use only the default main context.
 */
#include "platform/appkit/application.h"

#include "zox_process/ffi_guard/contain.h"

#include <fontconfig/fontconfig.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cctype>

namespace platform::appkit {
namespace {

struct AppState {
    GtkApplication *app = nullptr;
    AppHooks hooks;
    bool activated = false;
    bool quitting = false;
    // Counts the holds taken through app_hold and not yet released, so app_forget can give back
    // exactly those.
    int holds = 0;
};

AppState &state() {
    static AppState s;
    return s;
}

// Keeps only letters and digits of the name: "My App 2" ends in "MyApp2", and a name with none of
// them ends in "app". An element may not start with a digit, so "3D" fails validation and gets the
// fallback. Names that differ only in punctuation share an id, and unique launches of them count
// as one application.
std::string application_id(std::string_view name) {
    std::string id = "dev.quorvale.zox.";
    // The cast matters for UTF-8 names: isalnum is undefined for negative char values.
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            id += c;
    if (id.back() == '.')
        id += "app";
    return g_application_id_is_valid(id.c_str()) ? id : "dev.quorvale.zox.app";
}

void on_activate(GApplication *, gpointer) {
    zox_process::ffi_guard::contain([] {
        AppState &s = state();
        // The flag flips before the hook runs, so an activation raised from within the hook
        // already counts as a reopen.
        bool first = !std::exchange(s.activated, true);
        if (s.hooks.activate)
            s.hooks.activate(first);
    });
}

void on_open(GApplication *app, GFile **files, gint count, const gchar *, gpointer) {
    zox_process::ffi_guard::contain([&] {
        AppState &s = state();
        // A launch with files also starts the program when it is the first.
        if (!s.activated)
            on_activate(app, nullptr);
        // The GFile array belongs to GIO and is valid only during the signal, hence the copies as
        // strings.
        std::vector<std::string> uris;
        for (gint i = 0; i < count; ++i) {
            if (g_autofree char *uri = g_file_get_uri(files[i]))
                uris.emplace_back(uri);
        }
        if (s.hooks.open)
            s.hooks.open(std::move(uris));
    });
}

// With HANDLES_COMMAND_LINE the instance's own launch arrives here too, as a
// local command line: it starts the program as an activation does.
gint on_command_line(GApplication *app, GApplicationCommandLine *line, gpointer) {
    return zox_process::ffi_guard::contain(1, [&] {
        if (!g_application_command_line_get_is_remote(line)) {
            on_activate(app, nullptr);
            return 0;
        }
        AppState &s = state();
        gint argc = 0;
        g_auto(GStrv) argv = g_application_command_line_get_arguments(line, &argc);
        std::vector<std::string> args;
        // Starts at 1 to skip the program name: {"zox", "a", "b"} is passed on as {"a", "b"}.
        for (gint i = 1; i < argc; ++i)
            args.emplace_back(argv[i]);
        const gchar *cwd = g_application_command_line_get_cwd(line);
        // Without a hook the other launch gets exit status 1, so it can tell that its arguments
        // were not taken.
        return s.hooks.command_line ? s.hooks.command_line(std::move(args), cwd ? cwd : "") : 1;
    });
}

// Heap carrier for a job crossing GLib's C callback. The source owns it and deletes it through its
// destroy notify, whether or not the job ever ran.
struct Delayed {
    std::function<void()> job;
};

} // namespace

bool register_font_file(const std::string &path) {
    FcConfig *config = FcConfigGetCurrent();
    FcFontSet *before = FcConfigGetFonts(config, FcSetApplication);
    // The count is copied now because fontconfig may grow the same set in place, which would make
    // the two pointers useless for comparing. With 2 fonts before, a collection of 3 faces gives 5
    // and succeeds; a count still at 2 means failure.
    int had = before ? before->nfont : 0;
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8 *>(path.c_str())))
        return false;
    FcFontSet *after = FcConfigGetFonts(config, FcSetApplication);
    if (!after || after->nfont <= had)
        return false;
    // Pango's font map lists its families once: tell it the set changed.
    if (PangoFontMap *map = pango_cairo_font_map_get_default(); PANGO_IS_FC_FONT_MAP(map))
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
    return true;
}

void app_create(std::string_view name, bool unique) {
    AppState &s = state();
    // A second call keeps the existing application and ignores its arguments until app_forget has
    // run.
    if (s.app)
        return;
    auto flags = GApplicationFlags(G_APPLICATION_HANDLES_OPEN | G_APPLICATION_HANDLES_COMMAND_LINE);
    if (!unique)
        flags = GApplicationFlags(flags | G_APPLICATION_NON_UNIQUE);
    s.app = gtk_application_new(application_id(name).c_str(), flags);
    g_signal_connect(s.app, "activate", G_CALLBACK(on_activate), nullptr);
    g_signal_connect(s.app, "open", G_CALLBACK(on_open), nullptr);
    g_signal_connect(s.app, "command-line", G_CALLBACK(on_command_line), nullptr);
}

bool app_exists() {
    return state().app != nullptr;
}

bool app_is_remote() {
    AppState &s = state();
    // Whether an instance is remote is known only after registration. A failed registration is
    // answered as "not remote", so this launch carries on by itself.
    if (!s.app || !g_application_register(G_APPLICATION(s.app), nullptr, nullptr))
        return false;
    return g_application_get_is_remote(G_APPLICATION(s.app));
}

namespace {
// GApplication's command line: the program name, then the arguments. With
// HANDLES_COMMAND_LINE and no options of its own it parses none of them.
int run_with(const std::vector<std::string> &args) {
    std::vector<std::string> words{g_get_prgname() ? g_get_prgname() : "zox"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // Pointers are taken only after all words are in place, since a growing vector would move the
    // strings and leave them dangling. The words also have to outlive the run. For args {"a"} argc
    // is 2 and argv has 3 entries, the last one null.
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return g_application_run(G_APPLICATION(state().app), int(words.size()), argv.data());
}
} // namespace

// Installs no hooks: in a remote instance g_application_run forwards the command line to the
// primary one and returns its status.
int app_hand_off(const std::vector<std::string> &args) {
    if (!state().app)
        return 1;
    return run_with(args);
}

// Expects app_create to have been called. Clearing the flags makes the first activation of this
// run report first = true, even after an earlier run.
int app_run(AppHooks hooks) {
    AppState &s = state();
    s.hooks = std::move(hooks);
    s.activated = false;
    s.quitting = false;
    return run_with({});
}

void app_quit() {
    AppState &s = state();
    // Set before the quit, and still true after the loop ends until app_run or app_forget clears
    // it.
    s.quitting = true;
    if (s.app)
        g_application_quit(G_APPLICATION(s.app));
}

bool app_quitting() {
    return state().quitting;
}

void app_hold() {
    AppState &s = state();
    if (s.app) {
        g_application_hold(G_APPLICATION(s.app));
        ++s.holds;
    }
}

void app_release() {
    AppState &s = state();
    // A release without a matching hold is ignored, so it can't use up a hold that GApplication or
    // a window has taken.
    if (s.app && s.holds > 0) {
        --s.holds;
        g_application_release(G_APPLICATION(s.app));
    }
}

void app_open_uris(const std::vector<std::string> &uris) {
    AppState &s = state();
    if (!s.app)
        return;
    // The array owns the GFile objects and drops them on return; on_open receives them through the
    // "open" signal when this is the primary instance.
    g_autoptr(GPtrArray) files = g_ptr_array_new_with_free_func(g_object_unref);
    for (const std::string &uri : uris)
        g_ptr_array_add(files, g_file_new_for_uri(uri.c_str()));
    g_application_open(G_APPLICATION(s.app), reinterpret_cast<GFile **>(files->pdata), gint(files->len), "");
}

void app_activate() {
    if (state().app)
        g_application_activate(G_APPLICATION(state().app));
}

void show_uri(std::string_view uri) {
    std::string u(uri);
    gtk_show_uri(nullptr, u.c_str(), GDK_CURRENT_TIME);
}

void app_forget() {
    AppState &s = state();
    // Holds go back while s.app is still set, because app_release does nothing without it. The
    // reset comes last and also drops the hooks with whatever they captured.
    while (s.holds > 0)
        app_release();
    if (s.app)
        g_object_unref(s.app);
    s = AppState{};
}

// The delay is clamped to what a guint holds: 5,000,000,000 ms becomes 4,294,967,295 instead of
// wrapping to a much shorter wait.
void post_main_after(std::uint64_t ms, std::function<void()> job) {
    // A timeout source, never g_main_context_invoke: that runs at once on the
    // main thread, inside the poster's own work.
    guint interval = ms > G_MAXUINT ? G_MAXUINT : guint(ms);
    g_autoptr(GSource) source = g_timeout_source_new(interval);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            auto *d = static_cast<Delayed *>(data);
            zox_process::ffi_guard::contain([&] { d->job(); });
            // Removing the source makes it run once and triggers the destroy notify that frees the
            // job.
            return G_SOURCE_REMOVE;
        },
        new Delayed{std::move(job)}, [](gpointer data) { delete static_cast<Delayed *>(data); });
    // The context takes its own reference here, so the autoptr's release at the end of the
    // function leaves the timer running.
    g_source_attach(source, g_main_context_default());
}

// G_PRIORITY_LOW ranks below GLib's default idle priority, so steady work of higher priority can
// put the job off without limit.
void post_main_when_idle(std::function<void()> job) {
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer data) -> gboolean {
            zox_process::ffi_guard::contain([&] { static_cast<Delayed *>(data)->job(); });
            return G_SOURCE_REMOVE;
        },
        new Delayed{std::move(job)}, [](gpointer data) { delete static_cast<Delayed *>(data); });
}

} // namespace platform::appkit
