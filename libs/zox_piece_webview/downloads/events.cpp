/*
 * Routes download events to the callback registered under their id, and passes cancel and open
 * calls to handlers installed by the native side. All of it lives in one thread-local State, so
 * registering, reporting and cancelling must happen on the same thread to meet the same table.
 */
#include "zox_piece_webview/downloads/events.h"

#include <filesystem>
#include <map>

namespace zox_piece_webview::browsing {

namespace {

struct State {
    std::map<std::uint64_t, DownloadCallback> callbacks;
    std::function<void(std::uint64_t)> cancel;
    std::function<bool(const std::string &)> open;
};
State &state() {
    thread_local State s;
    return s;
}

} // namespace

void register_download(std::uint64_t id, DownloadCallback callback) {
    state().callbacks[id] = std::move(callback);
}

void download_event(std::uint64_t id, const DownloadEvent &event) {
    auto it = state().callbacks.find(id);
    if (it == state().callbacks.end())
        return;
    // The copy keeps the callback alive past the erase. Erasing before the call means an ending
    // callback already sees its id as unknown and may register it anew without losing the new
    // entry.
    DownloadCallback callback = it->second;
    if (!std::holds_alternative<DownloadProgress>(event))
        state().callbacks.erase(it);
    if (callback)
        callback(event);
}

bool download_known(std::uint64_t id) {
    return state().callbacks.contains(id);
}

void cancel_download(std::uint64_t id) {
    if (!download_known(id) || !state().cancel)
        return;
    state().cancel(id);
}

void set_download_canceller(std::function<void(std::uint64_t)> cancel) {
    state().cancel = std::move(cancel);
}

bool open_download(const std::string &path) {
    return state().open && state().open(path);
}
void set_download_opener(std::function<bool(const std::string &)> open) {
    state().open = std::move(open);
}

bool downloads_available() {
    return static_cast<bool>(state().cancel);
}
zox_spec::Support download_support() {
    return downloads_available() ? zox_spec::Support::Native : zox_spec::Support::Unsupported;
}

void remove_download(const std::string &path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace zox_piece_webview::browsing
