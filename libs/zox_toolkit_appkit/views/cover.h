#pragma once
// Covers: a hidden container until presented, then an overlay filling the
// window's content (the header bar is the title bar, so there is no title
// inset) or a sheet, a transient modal window sized after the main window.
#include "platform/appkit/widget.h"
#include "zox_spec/props/node_patches.h"
#include "zox_spec/value/node_id.h"

#include <optional>

namespace zox_toolkit_appkit::views {

platform::appkit::Widget *make_cover(const zox_spec::CoverProps *props);
// The window the cover is presented over is its root widget's window at the time.
// An overlay takes the fill as its page's background (none: clear); a sheet
// keeps its window's.
void present_cover(platform::appkit::Widget *cover, platform::appkit::Widget *main_window, bool presented,
                   const std::optional<zox_spec::Ink> &fill = std::nullopt);
// Shown overlays take their fill again under the appearance as it is now.
void refresh_cover_fills();
// The core took the cover out of its parent, wherever it is shown now.
void cover_removed(platform::appkit::Widget *cover);
// The sheet window of a presented sheet cover, or null.
platform::appkit::Widget *cover_sheet(platform::appkit::Widget *cover);

} // namespace zox_toolkit_appkit::views
