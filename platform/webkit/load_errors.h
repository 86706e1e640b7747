#pragma once
// Failed loads of our WebKit views, and the user agent a view presents.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitSettings WebKitSettings;
typedef struct _GError GError;

namespace platform::webkit {

struct LoadFailure {
    std::string uri;
    std::string kind; // "offline", "host-not-found", "timeout", "connection", "certificate", "secure",
                      // "unsupported", "other"
    std::int64_t code = 0;
    std::string message;
};

// The kind of a failed load; none for the failures that are no news to the
// user (a cancel, a load given over to a download or a plug-in, a policy change).
std::optional<std::string_view> load_error_kind(const GError *error);

// Reports the view's failed loads that carry news; a load the network layer
// dropped on its own is started again a few times before it is reported.
void attach_load_errors(WebKitWebView *view, std::function<void(const LoadFailure &)> failed);
// A stop: a dropped load waiting to start again stays stopped.
void cancel_load_restart(WebKitWebView *view);

// A custom text (trimmed, not empty) replaces the engine's user agent; without
// one the engine's own names this system's version; spaces only leave it as it is.
void apply_user_agent(WebKitSettings *settings, const std::string &custom);
// "major.minor" of the running kernel.
std::string system_version();

} // namespace platform::webkit
