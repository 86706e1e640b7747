#pragma once
// GTK's own render of what a widget shows, for snapshots, and the icon theme's
// symbolic icons for images.
#include "platform/appkit/widget.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
typedef struct _cairo_surface cairo_surface_t;
}

namespace platform::appkit {

// The pixels of the widget's area as its window shows them (what lies beneath
// and above it included), at the window's scale, as a new ARGB32 surface.
// With `whole_window`, the widget's window entire, header bar included and the
// client-side-decoration margin left out. Fails with the reason.
std::expected<cairo_surface_t *, std::string> render_widget(Widget *w, bool whole_window);

bool is_window(Widget *w);
// A shown modal window transient for this one (a cover sheet), or null.
Widget *attached_sheet(Widget *window);

// The icon theme's file for a named icon at a pixel size, as bytes; nothing
// when the theme has no such icon.
std::optional<std::vector<std::uint8_t>> themed_icon_bytes(std::string_view name, int size);
bool theme_has_icon(std::string_view name);
// The icon name that shows a symbol: the themed name when the theme has it,
// else our own outline registered once as "<fallback>-symbolic", so that GTK
// recolours it with the text as it does the theme's symbolic icons.
std::string symbolic_icon_name(std::string_view themed, std::string_view fallback, std::string_view svg);

} // namespace platform::appkit
