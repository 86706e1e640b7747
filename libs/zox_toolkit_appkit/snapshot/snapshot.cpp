/*
 * Renders a widget to a cairo surface and returns it as PNG bytes, or an error text. The AppKit
 * methods turn a view into a widget and choose between the plain and the chrome picture; both ways
 * lead to capture, which puts an open sheet's content in the view's place, renders, encodes and
 * frees the surface.
 */
#include "zox_toolkit_appkit/snapshot/snapshot.h"

#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/render.h"
#include "platform/appkit/window.h"
#include "platform/graphics/codecs.h"

#include <cairo.h>

namespace zox_toolkit_appkit::snapshot {
namespace pa = platform::appkit;

namespace {

// The content of a cover sheet open over the view's window takes the view's place.
pa::Widget *shown(pa::Widget *view) {
    // Each lookup may come back null, and then the view itself is captured: no window, no sheet
    // attached, or a sheet without content.
    if (pa::Widget *window = pa::window_of(view))
        if (pa::Widget *sheet = pa::attached_sheet(window))
            if (pa::Widget *content = pa::window_content(sheet))
                return content;
    return view;
}

std::expected<std::vector<std::uint8_t>, std::string> capture(pa::Widget *view, bool chrome) {
    auto surface = pa::render_widget(shown(view), chrome);
    if (!surface)
        return std::unexpected(surface.error());
    auto png = platform::graphics::encode_png(*surface);
    // The surface is owned here once rendering succeeded. It is destroyed before the result of the
    // encoding is checked, so a failed encoding does not leak it.
    cairo_surface_destroy(*surface);
    if (!png)
        return std::unexpected(std::string("png encode failed"));
    return std::move(*png);
}

} // namespace

std::expected<std::vector<std::uint8_t>, std::string> snapshot_view(pa::Widget *view) {
    return capture(view, false);
}

std::expected<std::vector<std::uint8_t>, std::string> snapshot_view_chrome(pa::Widget *view) {
    return capture(view, true);
}

} // namespace zox_toolkit_appkit::snapshot

namespace zox_toolkit_appkit {
namespace pa = platform::appkit;

std::expected<std::vector<std::uint8_t>, std::string> AppKit::snapshot_window(zox_spec::NativeView root) {
    pa::Widget *w = widget_of(root);
    if (!w)
        return std::unexpected(std::string("no window content"));
    // A window names its content; any other view is the content itself.
    if (pa::Widget *content = pa::is_window(w) ? pa::window_content(w) : w)
        return snapshot::snapshot_view(content);
    return std::unexpected(std::string("no window content"));
}

std::expected<std::vector<std::uint8_t>, std::string>
AppKit::snapshot_window_chrome(zox_spec::NativeView root) {
    pa::Widget *w = widget_of(root);
    if (!w)
        return std::unexpected(std::string("no window content"));
    // The widget goes on as it is, window or not: the chrome flag asks for the window around it,
    // so there is no step down to the content.
    return snapshot::snapshot_view_chrome(w);
}

std::expected<std::vector<std::uint8_t>, std::string> AppKit::snapshot_window_of(zox_spec::NativeView view) {
    return snapshot::snapshot_view(widget_of(view));
}

} // namespace zox_toolkit_appkit
