#pragma once
// Downloads of our WebKit views: which responses become downloads, where each
// goes (asked for under a prompt id, answered later), its progress every
// 200 ms and its end.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace platform::webkit {

struct ResponseAsk {
    std::string uri;
    std::string mime;
    std::string content_disposition;
    bool can_show = false;
};
enum class ResponseAnswer { Show, Ignore, Download };

struct DownloadAsk {
    std::string uri;
    std::string suggested_name; // the engine's, not yet safe
    std::string mime;
    std::int64_t size = -1;
};

struct DownloadCallbacks {
    std::function<ResponseAnswer(const ResponseAsk &)> response;
    // Answered with finish_prompt: a path in "paths" saves there, anything else cancels.
    std::function<void(std::uint64_t id, const DownloadAsk &)> destination;
    std::function<void(std::uint64_t id, std::uint64_t received, std::optional<std::uint64_t> total)>
        progress;
    std::function<void(std::uint64_t id, const std::string &path)> finished;
    std::function<void(std::uint64_t id, const std::string &message)> failed;
};

// The view's responses and the downloads it starts (its network session's).
void attach_downloads(WebKitWebView *view, DownloadCallbacks callbacks);
// Cancels the download under the id; its end is reported as failed.
bool cancel_download(std::uint64_t id);
std::size_t active_downloads();
// Starts a download of the address in the view, as a page's link would.
void download_uri(WebKitWebView *view, const std::string &uri);

// A finished download may be handed to the default application for its
// content type, unless it is a program or a launcher: a page chose its bytes.
bool openable(const std::string &path);
// False when refused or when no application opens it.
bool open_download(const std::string &path);

} // namespace platform::webkit
