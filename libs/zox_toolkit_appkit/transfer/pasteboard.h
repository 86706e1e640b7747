#pragma once
// The general pasteboard of zox_part_clipboard over the display's clipboard.
// GDK is main-thread only, while the clipboard calls come from any thread
// under its lock: this pasteboard answers from what it keeps (the formats
// announced on each change, our own content while it is ours, and a mirror of
// the text read on each change) and posts everything that touches GDK to the
// main thread, so no thread ever waits for the main loop under the lock.
#include "zox_part_clipboard/pasteboard/pasteboard.h"

#include <memory>
#include <string>
#include <string_view>

namespace zox_toolkit_appkit::transfer {

class GdkPasteboard final : public zox_part_clipboard::Pasteboard {
public:
    // On the main thread, with GTK started.
    GdkPasteboard();

    bool has(std::string_view type) override;
    std::optional<zox_part_clipboard::Data> data(std::string_view type) override;
    std::vector<bool> replace(std::span<const zox_part_clipboard::PasteboardItem> items) override;
    std::optional<Fetch> fetch(std::string_view type) override;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The MIME type GDK knows a pasteboard type by, and back.
std::string gdk_mime(std::string_view pasteboard_type);
std::string pasteboard_type_of(std::string_view gdk_mime);

// Installs a GdkPasteboard as the general pasteboard once (main thread).
void install_pasteboard();

} // namespace zox_toolkit_appkit::transfer
