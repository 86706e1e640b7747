#pragma once
// Tree operations on the node store: creating, attaching, moving, patching and
// removing nodes, their event handlers, and the entry points of layout.
#include "zox_core/forward.h"
#include "zox_core/layout/layout_hints.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/draw/draw_op.h"
#include "zox_spec/event/event.h"
#include "zox_spec/font/font_spec.h"
#include "zox_spec/support/cap.h"
#include "zox_spec/toolkit/app_ops.h"
#include "zox_spec/toolkit/frame_stamp.h"
#include "zox_spec/toolkit/native_view.h"
#include "zox_spec/toolkit/view_state.h"

#include "zox_reactive/scope.h"

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_spec {
class Toolkit;
}

namespace zox_core {

// How a node is created: with or without a native view, whether it limits the
// upward invalidation of measurements, and the scope that owns it.
struct NodeOptions {
    bool native_view = false;
    bool measure_boundary = false;
    zox_reactive::Scope owner;
};

using EventHandler = std::shared_ptr<const std::function<void(const zox_spec::Event &)>>;

class TreeNodeOps {
public:
    virtual ~TreeNodeOps() = default;

    // Structure. A stale key is an absent node unless said otherwise.
    virtual RNode create_node(std::string_view kind, std::any props,
                              std::shared_ptr<const layout::Layout> layout, layout::LayoutHints hints,
                              NodeOptions options) = 0;
    virtual void attach(RNode parent, RNode child) = 0;
    // Stops on a stale key, a child that has a parent, or a child that lies above the parent.
    virtual void attach_at(RNode parent, RNode child, std::size_t index) = 0;
    // To the current parent: true, nothing moves (reordering is reorder_children's job).
    virtual bool reparent(RNode node, RNode new_parent, std::size_t index) = 0;
    // The order must hold each current child exactly once; anything else stops.
    virtual void reorder_children(RNode parent, std::vector<RNode> order) = 0;
    virtual void remove_subtree(RNode node) = 0;

    virtual bool node_exists(RNode node) const = 0;
    virtual std::size_t child_count(RNode node) const = 0;
    virtual std::optional<RNode> first_child(RNode node) const = 0;
    virtual std::optional<RNode> parent_of(RNode node) const = 0;
    virtual std::vector<RNode> children_of(RNode node) const = 0;
    virtual std::optional<std::string_view> node_kind(RNode node) const = 0;
    // The element id text.
    virtual std::optional<std::string> node_id(RNode node) const = 0;
    // Whether the node's input traits make its text a secret.
    virtual bool takes_secret_text(RNode node) const = 0;
    virtual std::optional<zox_spec::NativeView> node_handle_any(RNode node) const = 0;
    virtual std::optional<zox_spec::NativeSnapshot> read_native(RNode node) = 0;
    // The root of the main window.
    virtual RNode root_node() const = 0;

    // Views through layout-only single-child wrappers, at most 16 nodes deep.
    virtual std::optional<RNode> native_view_of(RNode node) const = 0;
    virtual std::vector<RNode> wrappers_above(RNode node) const = 0;
    virtual void set_element_outer(RNode inner, RNode outer) = 0;
    virtual void set_element_target(RNode outer, RNode target) = 0;
    virtual RNode element_target(RNode node) const = 0;

    // Events: handlers in registration order, never deduplicated.
    virtual void on_event(RNode node, EventHandler handler) = 0;
    virtual std::vector<EventHandler> handlers_for(RNode node) const = 0;

    // Properties and drawing.
    virtual void patch(RNode node, std::any patch, bool relayout) = 0;
    virtual void replay(RNode node, std::vector<zox_spec::DrawOp> ops) = 0;
    virtual void request_frame(RNode node, std::function<void(zox_spec::FrameStamp)> callback) = 0;

    // Layout entry points.
    virtual void note_node_tweaked(RNode node) = 0;
    virtual void mark_needs_measure(RNode node) = 0;
    virtual void invalidate_subtree(RNode node) = 0;
    virtual void mark_layout_dirty() = 0;
    virtual void invalidate_all_measurements() = 0;
    virtual void set_root_size(RNode root, double width, double height) = 0;
    virtual void layout_if_needed() = 0;

    // Element ids of a recycled cell's subtree go to a stash and come back.
    virtual void clear_subtree_ids(RNode node) = 0;
    virtual void restore_subtree_ids(RNode node) = 0;

    // The backend.
    // The toolkit itself, for what is held beside the tree rather than behind its borrow.
    virtual zox_spec::Toolkit &backend() = 0;
    // The toolkit's services that take no node (dialogs, settings, displays,
    // images, quitting), reached through the tree's borrow.
    virtual zox_spec::ToolkitApp &app() = 0;
    // The factor texts of the style grow by; this backend has no text-size setting of its own.
    virtual double text_scale(const zox_spec::FontSpec & /*style*/) const { return 1.0; }
    // By stable ordinal; an ordinal above the backend's table answers unsupported.
    virtual zox_spec::Support capability(std::uint8_t ordinal) = 0;
};

} // namespace zox_core
