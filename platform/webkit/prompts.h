#pragma once
// Page prompts of our WebKit views: JavaScript dialogs, sign-in challenges,
// file choosers, camera and microphone requests and refused server
// certificates. Each waiting request is held under one id until it is
// finished, once, or dismissed with its view.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;

namespace platform::webkit {

struct DialogAsk {
    enum class Kind { Alert, Confirm, Prompt } kind = Kind::Alert;
    std::string message;
    std::string default_text;
    std::string url; // the page's address: GTK does not tell the asking frame
};
struct AuthAsk {
    std::string host;
    std::string realm;
    bool proxy = false;
    bool retry = false; // an earlier attempt failed
};
struct FilesAsk {
    std::vector<std::string> mime_types;
    bool multiple = false;
};
struct MediaAsk {
    std::string origin;
    bool camera = false;
    bool microphone = false;
};
// A server certificate the engine refused for a page load.
struct CertificateAsk {
    std::string uri;
    std::string host;
    std::string certificate; // its DER bytes
};

// How the waiting request ends.
struct PromptFinish {
    bool ok = false;
    std::optional<std::string> text;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::vector<std::string> paths;
};

struct PromptCallbacks {
    std::function<void(std::uint64_t id, const DialogAsk &)> dialog;
    // Unset: the engine's own sign-in handling.
    std::function<void(std::uint64_t id, const AuthAsk &)> auth;
    std::function<void(std::uint64_t id, const FilesAsk &)> files;
    // Unset: every request is denied.
    std::function<void(std::uint64_t id, const MediaAsk &)> media;
    // True allows this certificate for its host and loads the page again;
    // false ends the load (the callback reports it).
    std::function<bool(const CertificateAsk &)> certificate;
};

// Connects the view's prompt signals; the callbacks live as long as the view.
void attach_prompts(WebKitWebView *view, PromptCallbacks callbacks);

// Holds a waiting request of the view under a new id (downloads share the ids).
std::uint64_t hold_prompt(WebKitWebView *view, std::function<void(const PromptFinish &)> finish);
// False for an id that waits for nothing (unknown, or finished already).
bool finish_prompt(std::uint64_t id, const PromptFinish &finish);
// Grants the camera or microphone only when allow is set.
bool finish_media(std::uint64_t id, bool allow);
// Refuses every request the view still holds.
void dismiss_prompts(WebKitWebView *view);
std::size_t waiting_prompts(WebKitWebView *view);

} // namespace platform::webkit
