#pragma once
// Snapshots: GTK's own render of what a window shows, as PNG bytes.
#include "platform/appkit/widget.h"

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace zox_toolkit_appkit::snapshot {

// The view's area as its window shows it; a window with a cover sheet open is
// captured as the sheet's content.
std::expected<std::vector<std::uint8_t>, std::string> snapshot_view(platform::appkit::Widget *view);
// The view's whole window, header bar included.
std::expected<std::vector<std::uint8_t>, std::string> snapshot_view_chrome(platform::appkit::Widget *view);

} // namespace zox_toolkit_appkit::snapshot
