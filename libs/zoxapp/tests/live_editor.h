#pragma once
// The editor itself in this process: zox_main runs as the program's main would,
// over the GTK backend with its real web view, and a driver reaches the page
// by script evaluation in the page's own world. The driver waits, without
// blocking, until the editor's web view exists, then until its page has
// started, and runs its scenario inside the editor's run loop; zox_main
// returns once the window has closed.
#include "zoxapp/entry/entry.h"

#include "zox_core/documents/documents.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zoxapp::live {

// Runs the loop until `done` holds or `ms` have passed; a ticking source keeps
// the wait from sleeping past its deadline.
inline bool spin_until(const std::function<bool()> &done, int ms = 30000) {
    const gint64 until = g_get_monotonic_time() + gint64(ms) * 1000;
    const guint tick = g_timeout_add(
        5, +[](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
    bool ok = true;
    while (!done()) {
        if (g_get_monotonic_time() > until) {
            ok = false;
            break;
        }
        g_main_context_iteration(nullptr, TRUE);
    }
    g_source_remove(tick);
    return ok;
}

inline WebKitWebView *find_view(GtkWidget *widget) {
    if (WEBKIT_IS_WEB_VIEW(widget))
        return WEBKIT_WEB_VIEW(widget);
    for (GtkWidget *c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c))
        if (WebKitWebView *v = find_view(c))
            return v;
    return nullptr;
}

struct Session {
    GtkWindow *window = nullptr;
    WebKitWebView *view = nullptr;
    std::string last_error; // of the last script that failed

    // Runs `body` as an async function in the page; gives its value as JSON
    // text, or nothing when the script failed or took longer than `ms`.
    std::optional<std::string> page(const std::string &body, int ms = 60000) {
        struct Result {
            bool done = false;
            std::optional<std::string> text;
            std::string error;
        };
        auto *result = new Result;
        const std::string script = "const v = await (async () => {" + body +
                                   "})(); return JSON.stringify(v === undefined ? null : v);";
        webkit_web_view_call_async_javascript_function(
            view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
            +[](GObject *o, GAsyncResult *r, gpointer p) {
                auto *res = static_cast<Result *>(p);
                GError *error = nullptr;
                JSCValue *v =
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(o), r, &error);
                if (error) {
                    res->error = error->message;
                    g_error_free(error);
                } else {
                    char *s = jsc_value_to_string(v);
                    res->text = s;
                    g_free(s);
                    g_object_unref(v);
                }
                res->done = true;
            },
            result);
        if (!spin_until([&] { return result->done; }, ms)) {
            last_error = "no answer in time";
            return std::nullopt; // the late answer keeps `result`
        }
        std::optional<std::string> text = std::move(result->text);
        last_error = std::move(result->error);
        delete result;
        return text;
    }

    // The page's value of `body` equals `json` within `ms`.
    bool page_shows(const std::string &body, const std::string &json, int ms = 30000) {
        return spin_until([&] { return page("return " + body + ";", ms) == json; }, ms);
    }

    std::string window_title() const {
        const char *t = gtk_window_get_title(window);
        return t ? t : "";
    }

    // As the system hands files to the application.
    void open_files(std::vector<std::string> paths) {
        zox_core::documents::request_open_files(std::move(paths));
    }

    // Asks the window to close, as its close button does.
    void close() { gtk_window_close(window); }
};

// Scratch folders of the editor's user defaults and configuration, unless set.
inline void prepare_environment(const std::string &scratch) {
    setenv("ZOX_DATA_DIR", (scratch + "/data").c_str(), 0);
    setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 0);
    setenv("GSETTINGS_BACKEND", "memory", 0);
    setenv("GSK_RENDERER", "cairo", 0);
    setenv("GTK_A11Y", "none", 0);
    setenv("ZOX_LOCALE", "en", 0);
}

// Runs the editor with `scenario`; returns zox_main's result once the loop has
// ended (the scenario closes the window; a quit follows when it did not).
inline int run(std::function<void(Session &)> scenario) {
    struct Driver {
        std::function<void(Session &)> scenario;
        bool ran = false;
    } driver{std::move(scenario)};
    g_timeout_add(
        50,
        +[](gpointer p) -> gboolean {
            auto *d = static_cast<Driver *>(p);
            if (d->ran || !gtk_is_initialized())
                return G_SOURCE_CONTINUE;
            Session s;
            GListModel *tops = gtk_window_get_toplevels();
            for (guint i = 0; i < g_list_model_get_n_items(tops) && !s.view; ++i) {
                auto *w = GTK_WINDOW(g_list_model_get_item(tops, i));
                if (WebKitWebView *v = find_view(GTK_WIDGET(w)); v && gtk_widget_get_mapped(GTK_WIDGET(v))) {
                    s.window = w;
                    s.view = v;
                }
                g_object_unref(w);
            }
            if (!s.view)
                return G_SOURCE_CONTINUE;
            d->ran = true;
            // The workspace has taken the channel and named the window.
            s.page_shows("!!document.querySelector('.surface .cm-editor') && document.title !== ''", "true");
            d->scenario(s);
            // A scenario that left the window open still ends the program.
            if (GApplication *app = g_application_get_default())
                g_timeout_add(
                    10000,
                    +[](gpointer a) {
                        g_application_quit(G_APPLICATION(a));
                        g_object_unref(a);
                        return gboolean(G_SOURCE_REMOVE);
                    },
                    g_object_ref(app));
            return G_SOURCE_REMOVE;
        },
        &driver);
    return zox_main();
}

} // namespace zoxapp::live
