#include "platform/webkit/load_errors.h"

#include <webkit/webkit.h>

#include <sys/utsname.h>

namespace platform::webkit {

std::optional<std::string_view> load_error_kind(const GError *error) {
    if (!error)
        return "other";
    const GQuark domain = error->domain;
    const int code = error->code;
    if (domain == WEBKIT_POLICY_ERROR) {
        if (code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)
            return std::nullopt;
        if (code == WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI || code == WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE)
            return "unsupported";
        return "other";
    }
    if (domain == WEBKIT_MEDIA_ERROR)
        return code == WEBKIT_MEDIA_ERROR_WILL_HANDLE_LOAD ? std::nullopt
                                                           : std::optional<std::string_view>("other");
    if (domain == WEBKIT_NETWORK_ERROR) {
        switch (code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED:
            return std::nullopt;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
            return "unsupported";
        case WEBKIT_NETWORK_ERROR_TRANSPORT:
            return "connection";
        default:
            return "other";
        }
    }
    if (domain == G_RESOLVER_ERROR)
        return "host-not-found";
    if (domain == G_IO_ERROR) {
        switch (code) {
        case G_IO_ERROR_TIMED_OUT:
            return "timeout";
        case G_IO_ERROR_CANCELLED: // the network layer's own, never a stop (see dropped_load)
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_HOST_UNREACHABLE:
        case G_IO_ERROR_CONNECTION_CLOSED:
            return "connection";
        case G_IO_ERROR_NETWORK_UNREACHABLE:
            return "offline";
        case G_IO_ERROR_HOST_NOT_FOUND:
            return "host-not-found";
        case G_IO_ERROR_NOT_SUPPORTED:
            return "unsupported";
        default:
            return "other";
        }
    }
    if (domain == G_TLS_ERROR) {
        switch (code) {
        case G_TLS_ERROR_BAD_CERTIFICATE:
        case G_TLS_ERROR_CERTIFICATE_REQUIRED:
        case G_TLS_ERROR_BAD_CERTIFICATE_PASSWORD:
            return "certificate";
        default:
            return "secure";
        }
    }
    return "other";
}

namespace {

// A load the application starts makes the engine open its connection ahead
// of the page's request; when that connection's certificate is refused while
// the request waits on it, the request fails with the plain I/O cancel
// instead of the certificate error, and a busy machine makes this common.
// A stop or a replaced load is the engine's own cancel, so the plain one is
// a dropped load: it is started again a few times, after a pause (started at
// once it is dropped the same way), before it is reported.
constexpr int kDroppedLoadRetries = 3;
constexpr guint kDroppedLoadPauseMs = 250; // times the retry's number

bool dropped_load(const GError *error) {
    return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

struct Watch {
    WebKitWebView *view;
    std::function<void(const LoadFailure &)> failed;
    std::string dropped_uri; // the last load dropped, and how often it was started again
    int retries = 0;
    guint restart = 0; // the pause before the next start
    ~Watch() { cancel_restart(); }
    void cancel_restart() {
        if (restart)
            g_source_remove(restart);
        restart = 0;
    }
};

gboolean restart_dropped(gpointer data) {
    auto *watch = static_cast<Watch *>(data);
    watch->restart = 0;
    webkit_web_view_load_uri(watch->view, watch->dropped_uri.c_str());
    return G_SOURCE_REMOVE;
}

gboolean on_load_failed(WebKitWebView *, WebKitLoadEvent, const char *uri, GError *error, gpointer data) {
    auto *watch = static_cast<Watch *>(data);
    const std::string failing = uri ? uri : "";
    if (dropped_load(error) && !failing.empty()) {
        if (watch->dropped_uri != failing) {
            watch->dropped_uri = failing;
            watch->retries = 0;
        }
        if (watch->retries < kDroppedLoadRetries) {
            ++watch->retries;
            watch->cancel_restart();
            watch->restart = g_timeout_add(kDroppedLoadPauseMs * watch->retries, restart_dropped, watch);
            return TRUE; // no error page for a load that goes on
        }
    }
    const auto kind = load_error_kind(error);
    if (!kind)
        return FALSE;
    watch->failed(
        LoadFailure{failing, std::string(*kind), error ? error->code : 0, error ? error->message : ""});
    return FALSE; // the engine still shows its error page
}

void on_load_changed(WebKitWebView *, WebKitLoadEvent event, gpointer data) {
    auto *watch = static_cast<Watch *>(data);
    if (event == WEBKIT_LOAD_STARTED)
        watch->cancel_restart(); // another load took the dropped one's place
    else if (event == WEBKIT_LOAD_COMMITTED)
        watch->dropped_uri.clear();
}

} // namespace

void attach_load_errors(WebKitWebView *view, std::function<void(const LoadFailure &)> failed) {
    g_return_if_fail(WEBKIT_IS_WEB_VIEW(view));
    auto *watch = new Watch{view, std::move(failed), {}, 0, 0};
    g_object_set_data_full(G_OBJECT(view), "zox-load-errors", watch,
                           [](gpointer p) { delete static_cast<Watch *>(p); });
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), watch);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), watch);
}

void cancel_load_restart(WebKitWebView *view) {
    if (auto *watch = static_cast<Watch *>(g_object_get_data(G_OBJECT(view), "zox-load-errors")))
        watch->cancel_restart();
}

std::string system_version() {
    struct utsname u;
    if (uname(&u) != 0)
        return {};
    const std::string release = u.release;
    const auto first = release.find('.');
    if (first == std::string::npos)
        return release;
    const auto second = release.find_first_not_of("0123456789", first + 1);
    return release.substr(0, second);
}

void apply_user_agent(WebKitSettings *settings, const std::string &custom) {
    g_return_if_fail(WEBKIT_IS_SETTINGS(settings));
    if (custom.empty()) {
        webkit_settings_set_user_agent_with_application_details(settings, "Version",
                                                                system_version().c_str());
        return;
    }
    const auto start = custom.find_first_not_of(" \t\r\n\f\v");
    if (start == std::string::npos)
        return; // spaces only: the engine's own
    const auto end = custom.find_last_not_of(" \t\r\n\f\v");
    webkit_settings_set_user_agent(settings, custom.substr(start, end - start + 1).c_str());
}

} // namespace platform::webkit
