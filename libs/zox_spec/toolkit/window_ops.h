#pragma once
// Toolkit operations of windows, their toolbars, popovers, toasts and sharing.
// A backend without separate windows, tabs, toolbars or a sidebar keeps the
// defaults, which refuse or do nothing.
#include "zox_spec/forward.h"
#include "zox_spec/toolkit/app_services.h"
#include "zox_spec/toolkit/native_view.h"
#include "zox_spec/toolkit/operation_list.h"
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

// The operations, each listed once (operation_list.h says how).
#define ZOX_TOOLKIT_WINDOWS(PURE, HOOK)                                                                      \
    /* The content view of a new window for the root node (its element-tree key); centred windows stay out   \
     * of the Window menu. */                                                                                \
    HOOK((std::expected<NativeView, OpenWindowError>), open_window,                                          \
         (std::uint64_t /*root*/, const WindowOptions & /*options*/, bool /*centred*/),                      \
         (return std::unexpected(OpenWindowError{OpenWindowError::Kind::Refused, {}});))                     \
    /* Each acts on the window hosting the root view. */                                                     \
    PURE((void), apply_window, (NativeView root, const WindowCommand &command))                              \
    PURE((void), close_window, (NativeView root))                                                            \
    PURE((void), focus_window, (NativeView root))                                                            \
    PURE((void), set_window_title, (NativeView root, std::string_view title))                                \
    PURE((void), fit_window, (NativeView root, double width, double height))                                 \
    /* Top-left desktop coordinates. */                                                                      \
    PURE((std::optional<zox_geometry::Rect>), window_frame, (NativeView root))                               \
    /* Joins the windows, in order, into one native tab group. */                                            \
    HOOK((void), group_windows, (const std::vector<NativeView> & /*roots*/), ())                             \
    /* Empty when the window is not tabbed. */                                                               \
    HOOK((std::vector<NodeId>), window_tab_order, (NativeView /*root*/), (return {};))                       \
    /* PNG bytes of the window content, or the failure "no window content". */                               \
    HOOK((std::expected<std::vector<std::uint8_t>, std::string>), snapshot_window, (NativeView /*root*/),    \
         (return std::unexpected(std::string("no window content"));))                                        \
    /* The same including title bar and toolbar. */                                                          \
    HOOK((std::expected<std::vector<std::uint8_t>, std::string>), snapshot_window_chrome,                    \
         (NativeView /*root*/), (return std::unexpected(std::string("no window content"));))                 \
    /* Whether the edit applied. */                                                                          \
    HOOK((bool), edit_toolbar, (NativeView /*root*/, const std::vector<ToolbarOp> & /*ops*/),                \
         (return false;))                                                                                    \
    /* Whether the patch applied; false when the window shows no toolbar to patch. */                        \
    HOOK((bool), update_toolbar, (NativeView /*root*/, const ToolbarPatch & /*patch*/), (return false;))     \
                                                                                                             \
    PURE((bool), open_popover,                                                                               \
         (NativeView anchor, NativeView content, NodeId content_node, const zox_geometry::Size &size))       \
    PURE((void), close_popover, (NativeView content))                                                        \
    PURE((void), resize_popover, (NativeView content))                                                       \
    PURE((void), show_toast, (NativeView view, std::string_view text))                                       \
    /* Whether a share picker shows, anchored at the view when one is given. */                              \
    HOOK((bool), share, (const share::ShareSpec & /*spec*/, std::optional<NativeView> /*anchor*/),           \
         (return false;))                                                                                    \
    /* Whether a sidebar was toggled. */                                                                     \
    HOOK((bool), toggle_sidebar, (NativeView /*view*/), (return false;))

class ToolkitWindows {
public:
    virtual ~ToolkitWindows() = default;

    ZOX_TOOLKIT_WINDOWS(ZOX_TOOLKIT_DECLARE_PURE, ZOX_TOOLKIT_DECLARE_HOOK)
};

} // namespace zox_spec
