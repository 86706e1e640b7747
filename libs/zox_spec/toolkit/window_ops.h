#pragma once
// Toolkit operations of windows, their toolbars, popovers, toasts and sharing.
// A backend without separate windows, tabs, toolbars or a sidebar keeps the
// defaults, which refuse or do nothing.
#include "zox_spec/forward.h"
#include "zox_spec/toolkit/app_services.h"
#include "zox_spec/toolkit/native_view.h"
#include "zox_spec/toolkit/window_command.h"
#include "zox_spec/value/node_id.h"

#include "zox_geometry/space/rect.h"
#include "zox_geometry/space/size.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_spec {

class ToolkitWindows {
public:
    virtual ~ToolkitWindows() = default;

    // The content view of a new window for the root node (its element-tree key);
    // centred windows stay out of the Window menu.
    virtual std::expected<NativeView, OpenWindowError>
    open_window(std::uint64_t /*root*/, const WindowOptions & /*options*/, bool /*centred*/) {
        return std::unexpected(OpenWindowError{OpenWindowError::Kind::Refused, {}});
    }
    // Each acts on the window hosting the root view.
    virtual void apply_window(NativeView root, const WindowCommand &command) = 0;
    virtual void close_window(NativeView root) = 0;
    virtual void focus_window(NativeView root) = 0;
    virtual void set_window_title(NativeView root, std::string_view title) = 0;
    virtual void fit_window(NativeView root, double width, double height) = 0;
    // Top-left desktop coordinates.
    virtual std::optional<zox_geometry::Rect> window_frame(NativeView root) = 0;
    // Joins the windows, in order, into one native tab group.
    virtual void group_windows(const std::vector<NativeView> & /*roots*/) {}
    // Empty when the window is not tabbed.
    virtual std::vector<NodeId> window_tab_order(NativeView /*root*/) { return {}; }
    // PNG bytes of the window content, or the failure "no window content".
    virtual std::expected<std::vector<std::uint8_t>, std::string> snapshot_window(NativeView /*root*/) {
        return std::unexpected(std::string("no window content"));
    }
    // The same including title bar and toolbar.
    virtual std::expected<std::vector<std::uint8_t>, std::string>
    snapshot_window_chrome(NativeView /*root*/) {
        return std::unexpected(std::string("no window content"));
    }
    // Whether the edit applied.
    virtual bool edit_toolbar(NativeView /*root*/, const std::vector<ToolbarOp> & /*ops*/) { return false; }
    // Whether the patch applied; false when the window shows no toolbar to patch.
    virtual bool update_toolbar(NativeView /*root*/, const ToolbarPatch & /*patch*/) { return false; }

    virtual bool open_popover(NativeView anchor, NativeView content, NodeId content_node,
                              const zox_geometry::Size &size) = 0;
    virtual void close_popover(NativeView content) = 0;
    virtual void resize_popover(NativeView content) = 0;
    virtual void show_toast(NativeView view, std::string_view text) = 0;
    // Whether a share picker shows, anchored at the view when one is given.
    virtual bool share(const share::ShareSpec & /*spec*/, std::optional<NativeView> /*anchor*/) {
        return false;
    }
    // Whether a sidebar was toggled.
    virtual bool toggle_sidebar(NativeView /*view*/) { return false; }
};

} // namespace zox_spec
