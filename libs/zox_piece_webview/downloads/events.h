#pragma once
// What a download tells the application, and the per-thread table of the
// callbacks that hear it, keyed by the download's prompt id.
#include "zox_spec/support/cap.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace zox_piece_webview::browsing {

struct DownloadProgress {
    std::uint64_t received = 0;
    std::optional<std::uint64_t> total; // none when the engine does not know it
    friend bool operator==(const DownloadProgress &, const DownloadProgress &) = default;
};
struct DownloadFinished {
    std::string path;
    friend bool operator==(const DownloadFinished &, const DownloadFinished &) = default;
};
struct DownloadFailed {
    std::string message;
    friend bool operator==(const DownloadFailed &, const DownloadFailed &) = default;
};
using DownloadEvent = std::variant<DownloadProgress, DownloadFinished, DownloadFailed>;
using DownloadCallback = std::function<void(const DownloadEvent &)>;

// Registered when a destination is accepted; an ending event removes it.
void register_download(std::uint64_t id, DownloadCallback callback);
void download_event(std::uint64_t id, const DownloadEvent &event);
bool download_known(std::uint64_t id);

// Cancels a download the application accepted; its callback hears Failed
// "canceled" from the engine. Unknown ids do nothing.
void cancel_download(std::uint64_t id);
// The native side's canceller (installed once by the engine adapter).
void set_download_canceller(std::function<void(std::uint64_t)> cancel);

// Opens a finished download with the default application for its content
// type; programs and launchers are refused. False without an opener.
bool open_download(const std::string &path);
void set_download_opener(std::function<bool(const std::string &)> open);
// Deletes the file, whatever stands in the way.
void remove_download(const std::string &path);

// Whether the engine can download: true once its adapter installed itself.
bool downloads_available();
// Native (0) when it can, unsupported (2) otherwise.
zox_spec::Support download_support();

} // namespace zox_piece_webview::browsing
