/*
 * Holds the state behind the tree operations and declares how nodes, native views, windows and
 * cells are tied together. Nodes sit in a slot map and are named by keys; facts that belong to
 * single nodes but are kept outside their data sit in side tables under the same keys. Structural
 * changes have to translate between positions among a node's children and positions among native
 * subviews, because a layout-only node stands for the views below it. Layout starts from the list
 * of window roots and is requested through a dirty flag.
 */
#pragma once
// The element tree of one thread over one toolkit: a generational store of
// nodes kept in step with the toolkit's native views, with layout-only nodes
// that have no view and are transparent in the native hierarchy.
#include "zox_core/tree/list_state.h"
#include "zox_core/tree/node_data.h"
#include "zox_core/tree/tree_ops.h"

#include "zox_spec/toolkit/toolkit.h"

#include "zox_process/core/slot_map.h"

#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace zox_core {

// One window's root (a popover's content root carries its anchor) and its size.
struct WindowRoot {
    RNode root;
    // Set only for a popover's content root; an entry without it is a window.
    std::optional<RNode> anchor;
    double width = 0.0;
    double height = 0.0;
};

// Callers outside the tree's own modules reach it as TreeOps, through the access functions. They
// should hold keys between accesses, not pointers: a key whose node has gone is recognised by its
// version, a pointer is not.
class Tree final : public TreeOps {
public:
    // The store starts with a "zox.container" root over the given view, owned
    // by the root scope, as the main window's root; layout starts dirty.
    Tree(zox_spec::Toolkit &toolkit, zox_spec::NativeView root_view, double width, double height);
    ~Tree() override;

    // Node store and native attachment.
    RNode create_node(std::string_view kind, std::any props, std::shared_ptr<const layout::Layout> layout,
                      layout::LayoutHints hints, NodeOptions options) override;
    void attach(RNode parent, RNode child) override;
    // The index counts the parent's children, layout-only ones included. It is not a position
    // among native subviews; native_index makes that translation.
    void attach_at(RNode parent, RNode child, std::size_t index) override;
    // True does not prove that the node now sits at the index: a first child given its own parent
    // and index 3 stays first.
    bool reparent(RNode node, RNode new_parent, std::size_t index) override;
    // For children a, b and c, the order c, a, b is accepted, while a, b (one missing) or a, b, b,
    // c (one twice) stops.
    void reorder_children(RNode parent, std::vector<RNode> order) override;
    void remove_subtree(RNode node) override;
    bool node_exists(RNode node) const override;
    // Zero stands for a childless node as well as an absent one; node_exists tells them apart.
    std::size_t child_count(RNode node) const override;
    std::optional<RNode> first_child(RNode node) const override;
    std::optional<RNode> parent_of(RNode node) const override;
    // A copy of the list, so a caller may attach or remove children while going through it.
    std::vector<RNode> children_of(RNode node) const override;
    // The text is not owned by the answer. Copy it before keeping it past the life of what it
    // points to.
    std::optional<std::string_view> node_kind(RNode node) const override;
    std::optional<std::string> node_id(RNode node) const override;
    bool takes_secret_text(RNode node) const override;
    std::optional<zox_spec::NativeView> node_handle_any(RNode node) const override;
    std::optional<zox_spec::NativeSnapshot> read_native(RNode node) override;
    RNode root_node() const override;
    // Answers the node that has the view, not the view itself; node_handle_any gives the handle.
    std::optional<RNode> native_view_of(RNode node) const override;
    std::vector<RNode> wrappers_above(RNode node) const override;
    void set_element_outer(RNode inner, RNode outer) override;
    void set_element_target(RNode outer, RNode target) override;
    // Answers a plain key where parent_of answers an optional, so there is no separate sign for
    // "none" in the type.
    RNode element_target(RNode node) const override;
    void on_event(RNode node, EventHandler handler) override;
    // The list is a copy of shared pointers. A handler may therefore remove its own node or
    // register another handler while the caller is still running through the list.
    std::vector<EventHandler> handlers_for(RNode node) const override;
    // The patch has no static type, so a mismatch with the node's kind can only show at run time,
    // not when compiling.
    void patch(RNode node, std::any patch, bool relayout) override;
    void replay(RNode node, std::vector<zox_spec::DrawOp> ops) override;
    void request_frame(RNode node, std::function<void(zox_spec::FrameStamp)> callback) override;
    void note_node_tweaked(RNode node) override;
    void mark_needs_measure(RNode node) override;
    void invalidate_subtree(RNode node) override;
    void mark_layout_dirty() override;
    void invalidate_all_measurements() override;
    void set_root_size(RNode root, double width, double height) override;
    void layout_if_needed() override;
    void clear_subtree_ids(RNode node) override;
    void restore_subtree_ids(RNode node) override;
    zox_spec::Toolkit &backend() override { return toolkit_; }
    // The same object as backend() answers, seen only as the part whose services take no node.
    zox_spec::ToolkitApp &app() override { return toolkit_; }
    zox_spec::Support capability(std::uint8_t ordinal) override;

    // Element ids and probes.
    void set_id(RNode node, std::string_view id) override;
    void set_id_alias(RNode node, std::string_view alias) override;
    std::vector<std::string> mounted_id_families() const override;
    std::optional<RNode> find_by_id(std::string_view id) const override;
    std::optional<NodeProbe> node_probe(RNode node) const override;
    void set_probe_focused(RNode node, bool focused) override;
    void set_probe_selected(RNode node, bool selected, std::int64_t index) override;
    void set_probe_value(RNode node, std::string text, double number) override;
    std::optional<zox_spec::Displayed> read_displayed(RNode node) override;
    std::optional<zox_geometry::Rect> node_frame(RNode node) const override;

    // Presentation.
    void set_a11y(RNode node, const zox_spec::A11yProps &change) override;
    std::optional<zox_spec::A11yProps> node_a11y(RNode node) const override;
    std::vector<A11yNode> a11y_nodes() override;
    void set_node_direction(RNode node, std::optional<Direction> direction) override;
    bool node_direction(RNode node) const override;
    Direction direction_of(RNode node) const override;
    void tell_direction(RNode node, Direction direction) override;
    bool keeps_directions() const override;
    void set_implicit_anim(RNode node, std::optional<zox_spec::AnimSpec> anim) override;
    void set_node_opacity(RNode node, double opacity) override;
    void set_node_transform(RNode node, const zox_geometry::Transform &transform) override;
    std::optional<zox_spec::AnimSpec> resolve_anim(RNode node) const override;
    void set_node_selectable(RNode node, bool selectable) override;
    void set_node_input_traits(RNode node, const zox_spec::TextInputTraits &traits) override;
    void set_node_cursor(RNode node, std::optional<zox_spec::Cursor> cursor) override;
    void set_node_drag_region(RNode node, bool region) override;
    void focus_node(RNode node, bool focused) override;
    void set_focusable(RNode node, bool focusable) override;
    void set_tooltip(RNode node, std::string_view text) override;
    void set_subtree_enabled(RNode node, bool enabled) override;
    bool subtree_disabled(RNode node) const override;

    // Windows, popovers, menus and toolbars.
    WindowRootReply open_window_root(const zox_spec::WindowOptions &options, bool centred) override;
    // Completes an opening that answered Deferred. Until then the root is a node like others but
    // has no view, so operations that work on the root's own view find nothing.
    bool adopt_window_root(RNode root, zox_spec::NativeView content, double width, double height) override;
    void remove_window_root(RNode root) override;
    void set_window_size(double width, double height) override;
    zox_geometry::Size fit_window(RNode root, double width, double height) override;
    std::optional<zox_geometry::Size> measure_content(RNode root) override;
    void add_extra_layout_root(RNode root, double width, double height) override;
    void drop_extra_layout_root(RNode root) override;
    bool open_popover(RNode anchor, RNode content) override;
    // Afterwards the content key is stale, even if the popover had never opened. A caller that
    // wants to show it again has to build new content.
    void close_popover(RNode anchor, RNode content) override;
    zox_geometry::Size measure_popover(RNode anchor, RNode content) override;
    void show_toast(RNode node, std::string_view text) override;
    void set_app_menu(const std::vector<zox_spec::MenuItem> &items) override;
    void set_context_menu(RNode node, const std::vector<zox_spec::MenuItem> &items) override;
    void set_context_menu_fn(RNode node, zox_spec::MenuBuilder builder) override;
    void set_button_menu(RNode node, zox_spec::MenuBuilder builder) override;
    std::optional<zox_spec::MenuBuilder> context_menu_of(RNode node) const override;
    bool edit_window_toolbar(RNode root, const std::vector<zox_spec::ToolbarOp> &ops) override;
    bool patch_window_toolbar(RNode root, const zox_spec::ToolbarPatch &patch) override;
    void set_presented(RNode node, bool shown) override;
    bool share(const zox_spec::share::ShareSpec &spec, std::optional<RNode> anchor) override;
    zox_spec::Support share_support() const override;
    zox_spec::Support window_image_support() const override;
    SnapshotResult snapshot() override;
    SnapshotResult snapshot_chrome() override;
    SnapshotResult snapshot_of(RNode root) override;
    std::expected<void, std::string> prepare_snapshot(std::optional<RNode> root) override;
    void apply_window(RNode root, const zox_spec::WindowCommand &command) override;
    void close_native_window(RNode root) override;
    void focus_native_window(RNode root) override;
    std::optional<zox_geometry::Rect> native_window_frame(RNode root) override;
    void set_native_window_title(RNode root, std::string_view title) override;
    void group_windows(const std::vector<RNode> &roots) override;
    std::vector<zox_spec::NodeId> window_tab_order(RNode root) override;
    bool native_window_tabs() const override;
    bool toggle_sidebar(RNode node) override;
    bool supports_lifecycle(zox_spec::Lifecycle phase) const override;
    // This class does not override native_back, set_system_back, set_route or
    // set_launcher_shortcuts, and being final it leaves no later place to do so: a backend with
    // such controls needs overrides here.
    void defer_system_gestures(SystemEdges edges) override;

    // Gestures, hit areas, drag and drop, scrolling.
    void enable_gesture(RNode node, zox_spec::GestureKind kind) override;
    std::optional<RNode> gesture_target(RNode node, zox_spec::GestureKind kind) const override;
    std::optional<RNode> gesture_ancestor(RNode node, zox_spec::GestureKind kind) const override;
    zox_spec::Support gesture_support(zox_spec::GestureKind kind) const override;
    void set_drag_axis(RNode node, gesture::Axis axis) override;
    void set_hit_slop(RNode node, const zox_geometry::Insets &insets) override;
    zox_geometry::Insets hit_slop(RNode node) const override;
    void set_drag_source(RNode node, zox_spec::DragSource source) override;
    void set_drop_target(RNode node, const zox_spec::transfer::Target &target) override;
    std::optional<zox_spec::transfer::Target> drop_target(RNode node) const override;
    std::optional<zox_geometry::Point> offset_in(RNode node, RNode ancestor) const override;
    std::optional<ScrollExtents> scroll_extents(RNode node) const override;
    std::vector<ScrollAnchor> scroll_anchors(RNode scroll) const override;
    bool scroll_reveal(RNode node, bool animated) override;
    bool scroll_to_target(RNode node, const ScrollTarget &target, bool animated) override;

    // Lists and their cells.
    void install_list(RNode list, list::SharedDriver driver) override;
    list::SharedDriver list_driver(RNode node) const override;
    std::optional<CellStep> list_prepare_cell(RNode list, zox_spec::NativeView cell, list::CellKind kind,
                                              std::uint64_t row) override;
    void list_store_cell(RNode list, zox_spec::NativeView cell, RNode host, list::BuiltRow content,
                         list::CellKind kind, std::uint64_t row) override;
    void list_layout_cell(RNode list, zox_spec::NativeView cell) override;
    void list_layout_cell_width(RNode list, zox_spec::NativeView cell, double width) override;
    std::optional<double> list_cell_height(RNode list, zox_spec::NativeView cell) const override;
    void list_report_cell_height(RNode list, zox_spec::NativeView cell) override;
    // A copy of the keys, so cells can be recycled or released while a caller goes through them.
    std::vector<zox_spec::NativeView> list_cell_keys(RNode list) const override;
    std::vector<LiveCell> list_live_cells(RNode list) const override;
    void list_recycle_cell(RNode list, zox_spec::NativeView cell) override;
    void list_pin_cell(RNode list, zox_spec::NativeView cell) override;
    void list_release_cell(RNode list, zox_spec::NativeView cell) override;
    void list_reload(RNode list) override;
    void list_splice(RNode list, std::vector<zox_spec::RowDelta> deltas) override;
    void list_splice_rows(RNode list, std::vector<zox_spec::RowDelta> deltas) override;
    void list_set_selected(RNode list, const std::vector<std::size_t> &rows) override;
    void list_set_editing(RNode list, bool editing) override;
    void list_scroll(RNode list, std::optional<std::size_t> row, std::uint8_t position,
                     bool animated) override;
    void attach_refresh(RNode node, zox_spec::RefreshHandle refresh) override;
    void separator_anchor(RNode node) override;
    void style_list_cell(RNode node, std::uint8_t style) override;
    void forward_whole_row(RNode node, RNode source) override;
    bool forwards_whole_row(RNode node) const override;
    void set_grid_facts(RNode node, std::uint64_t facts) override;

    // Outlines and their cells.
    void install_tree(RNode outline, SharedTreeDriver driver) override;
    // Null when the node has no outline, which tree_try_move relies on. A non-null answer keeps
    // the driver alive even if the outline is removed meanwhile.
    SharedTreeDriver tree_driver(RNode node) const override;
    // First step of a bind, followed by tree_store_cell for newly built content and by
    // tree_layout_cell in both cases. The steps are separate so that the driver's code can run
    // between them without the tree being held; see provide_cell in outline.cpp.
    std::optional<TreeCellStep> tree_prepare_cell(RNode outline, zox_spec::NativeView cell) override;
    void tree_store_cell(RNode outline, zox_spec::NativeView cell, RNode host,
                         OutlineContent content) override;
    void tree_layout_cell(RNode outline, zox_spec::NativeView cell) override;
    void tree_layout_cell_width(RNode outline, zox_spec::NativeView cell, double width) override;
    void tree_layout_cell_size(RNode outline, zox_spec::NativeView cell, double width,
                               double height) override;
    std::optional<double> tree_cell_height(RNode outline, zox_spec::NativeView cell) const override;
    // Outlines have no counterpart to the list's pin and release calls, because their cells are
    // kept until the outline itself goes.
    void tree_recycle_cell(RNode outline, zox_spec::NativeView cell) override;
    // The native outline may ask for cells during this call, while the tree is in use. Those binds
    // are put off until the access is over, so the cells are not yet filled when this returns.
    void tree_reload(RNode outline) override;
    void tree_reveal(RNode outline, std::uint64_t row) override;
    void tree_set_expanded(RNode outline, std::uint64_t row, bool expanded) override;
    void tree_set_selected(RNode outline, const std::vector<std::uint64_t> &rows) override;

    // The list (else the outline) one of whose bound cells the node hosts.
    std::optional<RNode> cell_host(RNode host) const;

    // For the layout engine and the tree's own modules.
    zox_spec::Toolkit &toolkit() { return toolkit_; }
    // Test the result, and do not hold it across changes to the store: removing the node ends the
    // life of the data it points to.
    NodeData *node(RNode key) { return nodes_.get(key); }
    const NodeData *node(RNode key) const { return nodes_.get(key); }
    // A reference to the live list, not a copy. Opening or closing a window or popover while
    // looping over it can invalidate the loop.
    const std::vector<WindowRoot> &window_roots() const { return window_roots_; }
    // The native view under a node and the node that owns it.
    std::optional<std::pair<zox_spec::NativeView, RNode>> native_under(RNode node) const;
    bool layout_dirty() const { return layout_dirty_; }
    std::size_t pending_release_count() const { return pending_releases_.size(); }
    // Counts attached and detached nodes alike, as creating and attaching are separate steps. A
    // fresh tree has one, its root.
    std::size_t node_count() const { return nodes_.size(); }

private:
    // None for a detached layout-only chain.
    std::optional<RNode> nearest_native_ancestor(RNode node) const;
    // The native index of the first view at `index` among the parent's children
    // inside the ancestor's subviews; none when the parent does not lie under it.
    std::optional<std::size_t> native_index(RNode ancestor, RNode parent, std::size_t index);
    // Native views the parent's children before `index` stand for.
    std::size_t natives_before(RNode parent, std::size_t index);
    // A node with its own view counts as 1, a layout-only node as the sum of its children. Take
    // children A (view), W (layout-only, holding views B and C) and D (view): the weights are 1, 2
    // and 1, so natives_before the index of D gives 3.
    std::size_t native_weight(RNode node);
    // The position among all children, with layout-only ones counted once each. In the example
    // above D has slot 2, although its view comes fourth.
    std::size_t slot_in_parent(RNode parent, RNode child);
    // The parent's children changed from `from` on: counts after it are stale
    // here and, through layout-only parents, above.
    void natives_changed(RNode parent, std::size_t from);
    // Takes the child out of its parent's list, keeping the counts right.
    void unlink_child(RNode parent, RNode child);
    // Appends to the list it is given. A layout-only node can yield several entries, and moving
    // such a node means moving each of their views, as it has none of its own.
    void natives_of(RNode node, std::vector<RNode> &out) const;
    bool is_window_root(RNode node) const;
    // Guards attaching and moving: a node put below its own descendant would close a loop, and
    // walks towards the root would not end. "Or self" covers a node offered as its own parent.
    bool is_ancestor_or_self(RNode ancestor, RNode node) const;
    void release_subtree(RNode node);
    void refresh_probe(NodeData &data, const std::any &patch);
    // Creation props give the probe its first state, and refresh_probe then follows the patches,
    // so a change to how a kind describes itself may have to be made in both.
    void seed_probe(NodeData &data, const std::any &props);
    void sync_enabled_controls(RNode node);
    // Depth first from the node, children in order; a visit answering false
    // keeps the walk out of that node's children.
    void walk_subtree(RNode node, const std::function<bool(RNode, const NodeData &)> &visit);
    // Takes the view separately from the data, so the tooltip can be put on a view that has just
    // taken the place of another.
    void reapply_tooltip(const NodeData &data, zox_spec::NativeView view);
    void replace_view(RNode node, zox_spec::NativeView replacement, const char *warning);
    // Window roots and popovers.
    using MenuModel = std::variant<std::vector<zox_spec::MenuItem>, zox_spec::MenuBuilder>;
    // Looks at this node alone, whereas native_under also searches below it. Window operations
    // want this one: a view found deeper would be some control, not the window's content.
    std::optional<zox_spec::NativeView> own_view(RNode node) const;
    // Points into window_roots_, so it must not be kept across the opening or closing of a root.
    const WindowRoot *host_window(RNode node) const;
    void refit_popover(WindowRoot &entry);
    // Closes a popover anchored at the node and purges its menus; answers the content to release.
    std::optional<RNode> forget_window_tables(RNode node);
    void set_menu_model(RNode node, MenuModel model, const char *warning);
    // Purge steps of a removed list or outline: cell scopes disposed, hosts queued.
    void purge_cells(RNode node, std::vector<RNode> &stack);
    void dispose_bound_cell(BoundCell &cell);
    void lay_out_list_cell(RNode list, std::uintptr_t key, double width);
    void lay_out_outline_cell(RNode outline, std::uintptr_t key, double width);
    std::optional<double> list_layout_width(RNode list, const BoundCell &cell) const;
    void reveal_empty_state(RNode list);
    void scroll_list_to(RNode list, bool to_row, std::size_t row, std::uint8_t position, bool animated);
    // Data-row position of a cell's row inside its list, for revealing it.
    std::optional<std::size_t> display_row_of_cell(const ListState &state, const BoundCell &cell) const;
    void lay_out_bound_cells();
    void recompute_cell_metrics();

    // Held by reference and not owned: the toolkit has to outlive the tree.
    zox_spec::Toolkit &toolkit_;
    // Slots are reused, and the version in the key is what separates a new node from an earlier
    // one at the same index. Looking up by index alone would lose that.
    zox_process::SlotMap<RNode, NodeData> nodes_;
    // The order matters: the main window's entry comes first. Popover contents are entries too,
    // told apart by their anchor.
    std::vector<WindowRoot> window_roots_;
    // Views waiting to be released, which can be after their nodes have left the store. The text
    // beside each is not owned, so it must point to something that outlives the entry and not into
    // the node's data.
    std::vector<std::pair<std::string_view, zox_spec::NativeView>> pending_releases_;

    // The tables keyed by node are separate from the store, so erasing a slot does not clear them;
    // removal has to do so. A leftover entry would not be mistaken for a new node's, since the
    // version differs, but it would stay in memory.
    std::unordered_map<RNode, std::vector<EventHandler>> handlers_;
    std::unordered_map<RNode, std::vector<zox_spec::GestureKind>> gestures_;
    std::unordered_map<RNode, zox_geometry::Insets> hit_slops_;
    std::unordered_map<RNode, zox_spec::transfer::Target> drop_targets_;
    // Being in the set is the whole state, with no stored flag beside it, so enabling has to erase
    // the entry.
    std::unordered_set<RNode> disabled_;
    std::unordered_map<RNode, RNode> element_outer_;
    std::unordered_map<RNode, RNode> element_target_;
    // Directions set explicitly are kept apart from those told through tell_direction. Both tables
    // must be empty before keeps_directions may answer false and spare layout the question for
    // each node.
    std::unordered_map<RNode, Direction> direction_overrides_;
    std::unordered_map<RNode, Direction> told_directions_;
    // Ordered with a transparent comparison, so a string_view can be looked up without building a
    // string. collect_menu_families fills a set of this same type.
    std::set<std::string, std::less<>> mounted_families_;
    // Keyed by the anchor, which is what limits each anchor to one popover.
    std::unordered_map<RNode, RNode> popovers_; // anchor → content root
    // One model per node, either a fixed item list or a builder, so a node cannot hold both forms
    // at once.
    std::unordered_map<RNode, MenuModel> context_menus_;
    // Separate from the context menus, so one node can have a button menu and a context menu
    // together.
    std::unordered_map<RNode, zox_spec::MenuBuilder> button_menus_;
    // References to a state stay valid when other lists are added, as the map does not move its
    // elements, but not once that list's own entry is erased.
    std::unordered_map<RNode, ListState> lists_;
    std::unordered_map<RNode, OutlineState> outlines_;
    std::unordered_map<RNode, RNode> separator_anchors_; // cell host to the node its separator aligns with
    std::size_t implicit_anims_ = 0;
    // One flag for the whole tree: it tells that a layout pass is due, not which root caused it.
    bool layout_dirty_ = true;
};

} // namespace zox_core
