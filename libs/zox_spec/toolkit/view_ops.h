#pragma once
// Toolkit operations on how one native view looks and takes input. Hooks a
// backend may lack have defaults that do nothing or answer none.
#include "zox_spec/forward.h"
#include "zox_spec/render/label_spacing.h"
#include "zox_spec/render/measure_proposal.h"
#include "zox_spec/toolbar/menu_item.h"
#include "zox_spec/toolkit/frame_stamp.h"
#include "zox_spec/toolkit/native_view.h"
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

class ToolkitViews {
public:
    virtual ~ToolkitViews() = default;

    // The natural size of a node's view under the proposal.
    virtual zox_geometry::Size measure(NativeView view, std::string_view kind, Proposal proposal) = 0;
    // Moves and resizes the view within its native superview.
    virtual void set_frame(NativeView view, const zox_geometry::Rect &frame,
                           const std::optional<AnimSpec> &anim) = 0;
    // The first baseline's offset from the view's top at that size, for kinds
    // that have one; none when it falls outside 0..height.
    virtual std::optional<double> first_baseline(NativeView /*view*/, std::string_view /*kind*/,
                                                 zox_geometry::Size /*size*/) {
        return std::nullopt;
    }
    // For a text view: (round(0.375 s), round(0.625 s), round(max(leading, 0))) of its
    // font's point size s; none for other views.
    virtual std::optional<LabelSpacing> label_spacing(NativeView /*view*/) { return std::nullopt; }
    // The size of the scrollable document of a scroll view.
    virtual void set_scroll_content(NativeView scroll_view, double width, double height) = 0;
    // Label, value, identifier, help, role and flags; may overwrite the tooltip.
    virtual void set_a11y(NativeView view, const A11yProps &props) = 0;
    // An empty text clears it.
    virtual void set_tooltip(NativeView view, std::string_view text) = 0;
    virtual void set_opacity(NativeView view, const std::optional<AnimSpec> &anim, double opacity) = 0;
    // About the view's base frame, given the node's laid-out width and height.
    virtual void set_transform(NativeView view, const zox_geometry::Transform &transform,
                               const std::optional<AnimSpec> &anim, double width, double height) = 0;
    virtual void set_presented(NativeView view, bool shown) = 0;
    virtual void set_cursor(NativeView /*view*/, std::optional<Cursor> /*cursor*/) {}
    // Whether a press in the view moves its window.
    virtual void set_drag_region(NativeView /*view*/, bool /*region*/) {}
    virtual void set_layout_direction(NativeView view, std::string_view kind, bool right_to_left) = 0;
    // Both may swap the view for another native class; the answer is the replacement.
    virtual std::optional<NativeView> set_selectable(NativeView view, bool selectable) = 0;
    virtual std::optional<NativeView> set_input_traits(NativeView view, const TextInputTraits &traits) = 0;
    // Restores each control's own state on re-enabling.
    virtual void set_subtree_enabled(NativeView view, NodeId node, bool enabled) = 0;
    virtual void set_hit_slop(NativeView /*view*/, NodeId /*node*/, const zox_geometry::Insets & /*slop*/) {}
    virtual void set_focusable(NativeView view, NodeId node, bool focusable) = 0;
    virtual void focus(NativeView view, NodeId node, bool focused) = 0;
    virtual void enable_gesture(NativeView view, NodeId node, GestureKind kind) = 0;

    virtual Displayed read_displayed(NativeView view) = 0;
    virtual NativeSnapshot read_native(NativeView view) = 0;
    // Calls back once at the next display frame of the view's window.
    virtual void request_frame(NativeView view, std::function<void(FrameStamp)> callback) = 0;
    // Scrolls the least distance that shows the rectangle of the content.
    virtual void scroll_to(NativeView scroll_view, const zox_geometry::Rect &rect, bool animated) = 0;
    // Redraws a canvas with the list.
    virtual void replay(NativeView canvas, const std::vector<DrawOp> &ops, double width, double height) = 0;

    // The menus a view shows: on a secondary click, or as a button's own menu.
    virtual void set_context_menu(NativeView view, NodeId node, const std::vector<MenuItem> &items) = 0;
    virtual void set_context_menu_fn(NativeView view, NodeId node, MenuBuilder builder) = 0;
    virtual void set_button_menu(NativeView view, NodeId node, MenuBuilder builder) = 0;
};

} // namespace zox_spec
