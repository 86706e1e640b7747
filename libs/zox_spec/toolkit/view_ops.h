#pragma once
// Toolkit operations on how one native view looks and takes input. Hooks a
// backend may lack have defaults that do nothing or answer none.
#include "zox_spec/forward.h"
#include "zox_spec/render/label_spacing.h"
#include "zox_spec/render/measure_proposal.h"
#include "zox_spec/toolbar/menu_item.h"
#include "zox_spec/toolkit/frame_stamp.h"
#include "zox_spec/toolkit/native_view.h"
#include "zox_spec/toolkit/operation_list.h"
#include "zox_spec/toolkit/view_state.h"
#include "zox_spec/value/node_id.h"

#include "zox_geometry/space/insets.h"
#include "zox_geometry/space/rect.h"
#include "zox_geometry/space/size.h"
#include "zox_geometry/space/transform.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace zox_spec {

// The operations, each listed once (operation_list.h says how).
#define ZOX_TOOLKIT_VIEWS(PURE, HOOK)                                                                        \
    /* The natural size of a node's view under the proposal. */                                              \
    PURE((zox_geometry::Size), measure, (NativeView view, std::string_view kind, Proposal proposal))         \
    /* Moves and resizes the view within its native superview. */                                            \
    PURE((void), set_frame,                                                                                  \
         (NativeView view, const zox_geometry::Rect &frame, const std::optional<AnimSpec> &anim))            \
    /* The first baseline's offset from the view's top at that size, for kinds that have one; none when it   \
     * falls outside 0..height. */                                                                           \
    HOOK((std::optional<double>), first_baseline,                                                            \
         (NativeView /*view*/, std::string_view /*kind*/, zox_geometry::Size /*size*/),                      \
         (return std::nullopt;))                                                                             \
    /* For a text view: (round(0.375 s), round(0.625 s), round(max(leading, 0))) of its font's point size s; \
     * none for other views. */                                                                              \
    HOOK((std::optional<LabelSpacing>), label_spacing, (NativeView /*view*/), (return std::nullopt;))        \
    /* The size of the scrollable document of a scroll view. */                                              \
    PURE((void), set_scroll_content, (NativeView scroll_view, double width, double height))                  \
    /* Label, value, identifier, help, role and flags; may overwrite the tooltip. */                         \
    PURE((void), set_a11y, (NativeView view, const A11yProps &props))                                        \
    /* An empty text clears it. */                                                                           \
    PURE((void), set_tooltip, (NativeView view, std::string_view text))                                      \
    PURE((void), set_opacity, (NativeView view, const std::optional<AnimSpec> &anim, double opacity))        \
    /* About the view's base frame, given the node's laid-out width and height. */                           \
    PURE((void), set_transform,                                                                              \
         (NativeView view, const zox_geometry::Transform &transform, const std::optional<AnimSpec> &anim,    \
          double width, double height))                                                                      \
    PURE((void), set_presented, (NativeView view, bool shown))                                               \
    HOOK((void), set_cursor, (NativeView /*view*/, std::optional<Cursor> /*cursor*/), ())                    \
    /* Whether a press in the view moves its window. */                                                      \
    HOOK((void), set_drag_region, (NativeView /*view*/, bool /*region*/), ())                                \
    PURE((void), set_layout_direction, (NativeView view, std::string_view kind, bool right_to_left))         \
    /* Both may swap the view for another native class; the answer is the replacement. */                    \
    PURE((std::optional<NativeView>), set_selectable, (NativeView view, bool selectable))                    \
    PURE((std::optional<NativeView>), set_input_traits, (NativeView view, const TextInputTraits &traits))    \
    /* Restores each control's own state on re-enabling. */                                                  \
    PURE((void), set_subtree_enabled, (NativeView view, NodeId node, bool enabled))                          \
    HOOK((void), set_hit_slop,                                                                               \
         (NativeView /*view*/, NodeId /*node*/, const zox_geometry::Insets & /*slop*/), ())                  \
    PURE((void), set_focusable, (NativeView view, NodeId node, bool focusable))                              \
    PURE((void), focus, (NativeView view, NodeId node, bool focused))                                        \
    PURE((void), enable_gesture, (NativeView view, NodeId node, GestureKind kind))                           \
                                                                                                             \
    PURE((Displayed), read_displayed, (NativeView view))                                                     \
    PURE((NativeSnapshot), read_native, (NativeView view))                                                   \
    /* Calls back once at the next display frame of the view's window. */                                    \
    PURE((void), request_frame, (NativeView view, std::function<void(FrameStamp)> callback))                 \
    /* Scrolls the least distance that shows the rectangle of the content. */                                \
    PURE((void), scroll_to, (NativeView scroll_view, const zox_geometry::Rect &rect, bool animated))         \
    /* Redraws a canvas with the list. */                                                                    \
    PURE((void), replay, (NativeView canvas, const std::vector<DrawOp> &ops, double width, double height))   \
                                                                                                             \
    /* The menus a view shows: on a secondary click, or as a button's own menu. */                           \
    PURE((void), set_context_menu, (NativeView view, NodeId node, const std::vector<MenuItem> &items))       \
    PURE((void), set_context_menu_fn, (NativeView view, NodeId node, MenuBuilder builder))                   \
    PURE((void), set_button_menu, (NativeView view, NodeId node, MenuBuilder builder))

class ToolkitViews {
public:
    virtual ~ToolkitViews() = default;

    ZOX_TOOLKIT_VIEWS(ZOX_TOOLKIT_DECLARE_PURE, ZOX_TOOLKIT_DECLARE_HOOK)
};

} // namespace zox_spec
