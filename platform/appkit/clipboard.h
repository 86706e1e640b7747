#pragma once
// The display's clipboard (GdkClipboard), main thread only. On X11 another
// program's data comes over the display, so every read of it is asynchronous.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::appkit {

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;
struct MimeData {
    std::string mime;
    SharedBytes data;
};

// The MIME type of plain text; given on `clipboard_set` it becomes GTK's
// string, which offers every text target.
inline constexpr const char *kClipboardText = "text/plain;charset=utf-8";

// Replaces the clipboard's content with ours.
void clipboard_set(const std::vector<MimeData> &items);

struct ClipboardFormats {
    std::vector<std::string> mimes;
    bool text = false;  // a string can be read
    bool local = false; // the content is this process's own
};
ClipboardFormats clipboard_formats();

// Called on every change of the clipboard's content, ours included.
void clipboard_watch(std::function<void()> changed);

void clipboard_read_text(std::function<void(std::optional<std::string>)> done);
// Reads at most limit + 1 bytes of one type; none when it cannot be read.
void clipboard_read(const std::string &mime, std::size_t limit,
                    std::function<void(std::optional<std::vector<std::uint8_t>>)> done);

} // namespace platform::appkit
