// Window roots, popovers, menus, toolbars and the application operations of the tree.
#include "zox_core/tree/tree.h"

#include "zox_core/ids/element_id.h"
#include "zox_core/layout/engine.h"
#include "zox_core/layout/pass_through.h"

#include "zox_process/log/log.h"

#include <algorithm>
#include <memory>

namespace zox_core {

using zox_geometry::Rect;
using zox_geometry::Size;
using zox_spec::NativeView;

namespace {
constexpr const char *kTreeTarget = "zox_core::tree";
// Room kept between a popover and its window's edges, and its widest size.
constexpr double kPopoverMargin = 24.0;
constexpr double kPopoverMaxWidth = 320.0;

// Stores the family of an id rather than the id itself. The set keeps one entry per family, so
// adding ids that share a family changes nothing after the first.
void add_family(std::set<std::string, std::less<>> &families, std::string_view id) {
    families.emplace(element_id::family_of(id));
}
} // namespace

// Walks the menu tree depth first and only adds to the set, so several menus can be collected into
// the same one. A submenu contributes through its children, not through an id of its own. An
// action without an id and items of other kinds contribute nothing.
void collect_menu_families(const std::vector<zox_spec::MenuItem> &items,
                           std::set<std::string, std::less<>> &families) {
    for (const zox_spec::MenuItem &item : items) {
        if (item.kind == zox_spec::MenuItem::Kind::Submenu)
            collect_menu_families(item.children, families);
        else if (item.kind == zox_spec::MenuItem::Kind::Action && item.id)
            add_family(families, *item.id);
    }
}

// Empty both for a node that is gone and for a live node without a view, so callers need one test
// for the two cases. The handle comes back by value and stays usable after the node table changes.
std::optional<NativeView> Tree::own_view(RNode node) const {
    const NodeData *n = nodes_.get(node);
    return n ? n->view : std::nullopt;
}

// --- Window roots ---

WindowRootReply Tree::open_window_root(const zox_spec::WindowOptions &options, bool centred) {
    // The node has to exist before the window, because open_window is given its id.
    RNode root = create_node("zox.container", std::any(), layout::FillLayout::shared(), {},
                             NodeOptions{false, false, zox_reactive::Scope::root()});
    auto content = toolkit_.open_window(root.node_id().value, options, centred);
    if (content) {
        // The window's content view takes the place of the view the node was created with. The
        // swap comes before the release, so the node never names a view that has been given back.
        std::optional<NativeView> previous = std::exchange(nodes_.get(root)->view, *content);
        if (previous)
            toolkit_.release(*previous);
        // The empty anchor marks a real window. A popover's entry names its anchor there, and
        // host_window tells the two apart by it.
        window_roots_.push_back(WindowRoot{root, std::nullopt, options.width, options.height});
        layout_dirty_ = true;
        return WindowRootReply{WindowRootReply::Outcome::Opened, root, {}};
    }
    // Refused and Deferred both keep the node alive and hand it to the caller, but without an
    // entry in window_roots_. A later adopt_window_root can give that node its content view and
    // its entry.
    if (content.error().kind == zox_spec::OpenWindowError::Kind::Refused)
        return WindowRootReply{WindowRootReply::Outcome::Unsupported, root, {}};
    if (content.error().kind == zox_spec::OpenWindowError::Kind::Deferred)
        return WindowRootReply{WindowRootReply::Outcome::Deferred, root, {}};
    // With any other error the node has no further use: it is removed, and the reply carries the
    // message and no root.
    remove_subtree(root);
    return WindowRootReply{WindowRootReply::Outcome::Failed, std::nullopt, content.error().message};
}

// Turns an existing node into a window root around a content view the caller supplies. Returns
// false, with nothing changed, when the node is gone.
bool Tree::adopt_window_root(RNode root, NativeView content, double width, double height) {
    NodeData *n = nodes_.get(root);
    if (!n)
        return false;
    // The content view is already the toolkit's own window content: it becomes
    // the node's view as it is.
    std::optional<NativeView> previous = std::exchange(n->view, content);
    // When the node already holds this very view, releasing it would give back the view just
    // adopted.
    if (previous && *previous != content)
        toolkit_.release(*previous);
    // A parent that counted the views inside the node now counts the node once.
    if (!previous && n->parent)
        natives_changed(*n->parent, slot_in_parent(*n->parent, root));
    // A size measured before the node took over this content view may no longer hold.
    n->layout.drop_measurement();
    window_roots_.push_back(WindowRoot{root, std::nullopt, width, height});
    layout_dirty_ = true;
    return true;
}

// Removes a window's entry and subtree, except that the last entry is kept and only emptied. With
// entries A and B, removing B leaves A and releases B's subtree; removing A after that keeps its
// entry and node and removes its children.
void Tree::remove_window_root(RNode root) {
    // The size test keeps this method from emptying the list, whose front entry set_window_size
    // and measure_popover read without a check.
    if (window_roots_.size() > 1)
        std::erase_if(window_roots_, [&](const WindowRoot &w) { return w.root == root; });
    // Still true here only if the entry was not erased above, which is how the last window is
    // recognised.
    if (is_window_root(root)) {
        // The last entry stays, and with it its root node: root_node must keep
        // naming a live node, so only the content goes.
        for (RNode child : children_of(root))
            remove_subtree(child);
    } else {
        release_subtree(root);
    }
    layout_dirty_ = true;
}

// Acts on the front entry, the main window. An unchanged size returns early, so repeated reports
// of the same size cause no new layout.
void Tree::set_window_size(double width, double height) {
    WindowRoot &main = window_roots_.front();
    if (main.width == width && main.height == height)
        return;
    main.width = width;
    main.height = height;
    mark_needs_measure(main.root);
    layout_dirty_ = true;
}

// Asks the native window to take the size, then brings the layout entry in line with it. The
// returned size is the one requested, not one read back from the toolkit.
Size Tree::fit_window(RNode root, double width, double height) {
    if (std::optional<NativeView> view = own_view(root))
        toolkit_.fit_window(*view, width, height);
    for (WindowRoot &entry : window_roots_) {
        if (entry.root != root)
            continue;
        // Only a real change costs a new measurement. The toolkit has already been called by now,
        // even for an equal size.
        if (entry.width != width || entry.height != height) {
            entry.width = width;
            entry.height = height;
            mark_needs_measure(root);
            layout_dirty_ = true;
        }
        break;
    }
    return Size{width, height};
}

// Measures the root's first child against the window's stored size, so further children don't
// count. Empty when the root has no entry, is gone or has no children.
std::optional<Size> Tree::measure_content(RNode root) {
    auto entry = std::find_if(window_roots_.begin(), window_roots_.end(),
                              [&](const WindowRoot &w) { return w.root == root; });
    const NodeData *n = nodes_.get(root);
    if (entry == window_roots_.end() || !n || n->children.empty())
        return std::nullopt;
    return layout::measure_node(*this, n->children.front(), layout::Proposal{entry->width, entry->height});
}

// A root that is already registered keeps its stored size, and the width and height passed here
// are ignored. Layout is marked dirty in both cases.
void Tree::add_extra_layout_root(RNode root, double width, double height) {
    if (!is_window_root(root))
        window_roots_.push_back(WindowRoot{root, std::nullopt, width, height});
    layout_dirty_ = true;
}

// Drops only the layout entry; the node and its subtree stay.
void Tree::drop_extra_layout_root(RNode root) {
    std::erase_if(window_roots_, [&](const WindowRoot &w) { return w.root == root; });
}

// --- Popovers and toasts ---

const WindowRoot *Tree::host_window(RNode node) const {
    // Climbs parents until it meets an entry. A window's entry is the answer, while a popover's
    // entry sends the walk on from its anchor. For a button inside a popover that goes button,
    // popover content, anchor, window. The result points into window_roots_, so it must not be
    // kept across a change to that vector.
    RNode current = node;
    // Each hop out of a popover leaves one entry behind, and a walk out of cells
    // meets no more lists than the tree has nodes, so hops are bounded.
    std::size_t hops = 0;
    std::size_t cell_hops = 0;
    for (;;) {
        // Looked up before the parent, so popover content continues at its anchor even if the node
        // has a parent.
        auto entry = std::find_if(window_roots_.begin(), window_roots_.end(),
                                  [&](const WindowRoot &w) { return w.root == current; });
        if (entry != window_roots_.end()) {
            if (!entry->anchor)
                return &*entry;
            // Stops a popover whose anchor lies inside its own content from looping forever. With
            // one window and one popover there are two entries, so the third hop gives up.
            if (++hops > window_roots_.size())
                return nullptr;
            current = *entry->anchor;
            continue;
        }
        const NodeData *n = nodes_.get(current);
        if (!n)
            return nullptr;
        if (n->parent) {
            current = *n->parent;
            continue;
        }
        // A cell host has no parent: its window is its list's.
        std::optional<RNode> list = cell_host(current);
        // A node with neither parent nor list is the top of a detached subtree, which has no
        // window.
        if (!list || ++cell_hops > nodes_.size())
            return nullptr;
        current = *list;
    }
}

// Sizes popover content within its host window. A window 800 wide and 600 high allows min(320,
// 776) = 320 by 576; one 300 wide allows 276. For a window narrower than the margin the limit is
// 1, never zero or negative.
Size Tree::measure_popover(RNode anchor, RNode content) {
    // An anchor outside every window (a detached subtree) gets the main window's limits.
    const WindowRoot *host = host_window(anchor);
    const WindowRoot &window = host ? *host : window_roots_.front();
    double max_width = std::min(kPopoverMaxWidth, std::max(window.width - kPopoverMargin, 1.0));
    double max_height = std::max(window.height - kPopoverMargin, 1.0);
    // Only the width is proposed. The content picks its own height for that width, and the result
    // is cut to the limit afterwards.
    Size measured = layout::measure_node(*this, content, layout::Proposal{max_width, std::nullopt});
    // The lower bound of 1 gives empty content a size above zero.
    return Size{std::min(max_width, std::max(measured.width, 1.0)),
                std::min(max_height, std::max(measured.height, 1.0))};
}

// Measures an open popover again and resizes it if the result differs. The entry must be a
// popover's, since its anchor is read without a check.
void Tree::refit_popover(WindowRoot &entry) {
    Size size = measure_popover(*entry.anchor, entry.root);
    if (size.width == entry.width && size.height == entry.height)
        return;
    entry.width = size.width;
    entry.height = size.height;
    // The caller may pass a copy of an entry, so the size is also written to the stored one. Root
    // and anchor must both match.
    for (WindowRoot &stored : window_roots_)
        if (stored.root == entry.root && stored.anchor == entry.anchor) {
            stored.width = size.width;
            stored.height = size.height;
        }
    if (std::optional<NativeView> view = own_view(entry.root))
        toolkit_.resize_popover(*view);
}

// Every refusal returns before any table is changed and leaves the content subtree to the caller.
// An anchor holds at most one popover, so a second one is refused while the first is open.
bool Tree::open_popover(RNode anchor, RNode content) {
    auto under = native_under(anchor);
    if (!under)
        return false;
    std::optional<NativeView> content_view = own_view(content);
    if (!content_view || popovers_.contains(anchor))
        return false;
    Size size = measure_popover(anchor, content);
    if (!toolkit_.open_popover(under->first, *content_view, content.node_id(), size))
        return false;
    // An open popover is recorded twice: by anchor here and as a layout root below. Whatever
    // closes it has to erase both records.
    popovers_.emplace(anchor, content);
    window_roots_.push_back(WindowRoot{content, anchor, size.width, size.height});
    layout_dirty_ = true;
    // Gives the content its frame at once instead of waiting for the next layout pass. The origin
    // is 0, 0 because the content is placed in the popover's own coordinates.
    layout::place_node(*this, content, Rect{0.0, 0.0, size.width, size.height}, true, 0.0, 0.0);
    return true;
}

// Closes the native popover only if this content is still the one open at the anchor. The content
// subtree is removed either way.
void Tree::close_popover(RNode anchor, RNode content) {
    auto open = popovers_.find(anchor);
    if (open != popovers_.end() && open->second == content) {
        popovers_.erase(open);
        std::erase_if(window_roots_, [&](const WindowRoot &w) { return w.root == content; });
        if (std::optional<NativeView> view = own_view(content))
            toolkit_.close_popover(*view);
    }
    // Comes last because own_view above needs the content node alive. The test lets a second close
    // of the same popover pass without effect.
    if (nodes_.contains(content))
        remove_subtree(content);
}

// Clears what the window tables hold for a node and closes a popover anchored at it. The content
// node is returned, not removed, so its subtree is left to the caller.
std::optional<RNode> Tree::forget_window_tables(RNode node) {
    context_menus_.erase(node);
    button_menus_.erase(node);
    auto open = popovers_.find(node);
    if (open == popovers_.end())
        return std::nullopt;
    // Copied first, because erasing the entry invalidates the iterator.
    RNode content = open->second;
    popovers_.erase(open);
    // Testing the anchor limits the erase to popover entries; a plain window entry for the same
    // node would stay.
    std::erase_if(window_roots_, [&](const WindowRoot &w) { return w.root == content && w.anchor; });
    if (std::optional<NativeView> view = own_view(content))
        toolkit_.close_popover(*view);
    return content;
}

void Tree::show_toast(RNode node, std::string_view text) {
    if (auto under = native_under(node))
        toolkit_.show_toast(under->first, text);
}

// --- Menus and toolbars ---

void Tree::set_app_menu(const std::vector<zox_spec::MenuItem> &items) {
    collect_menu_families(items, mounted_families_);
    toolkit_.set_app_menu(items);
}

// Attaches the menu to the first native view found under the node. With none there, it logs the
// warning and leaves an earlier menu as it was.
void Tree::set_menu_model(RNode node, MenuModel model, const char *warning) {
    std::vector<RNode> natives;
    natives_of(node, natives);
    if (natives.empty()) {
        ZOX_LOG_AT(zox_process::log::Level::Warn, kTreeTarget, warning);
        return;
    }
    RNode target = natives.front();
    NativeView view = *nodes_.get(target)->view;
    // Only a fixed list can be scanned for families now. A builder has no items until it is
    // called.
    if (auto *items = std::get_if<std::vector<zox_spec::MenuItem>>(&model))
        collect_menu_families(*items, mounted_families_);
    // Stored under the node asked for and under the one holding the view, so context_menu_of finds
    // the menu when its walk starts at either.
    context_menus_.insert_or_assign(node, model);
    if (target != node)
        context_menus_.insert_or_assign(target, model);
    if (auto *items = std::get_if<std::vector<zox_spec::MenuItem>>(&model))
        toolkit_.set_context_menu(view, target.node_id(), *items);
    else
        toolkit_.set_context_menu_fn(view, target.node_id(), std::get<zox_spec::MenuBuilder>(model));
}

void Tree::set_context_menu(RNode node, const std::vector<zox_spec::MenuItem> &items) {
    set_menu_model(node, items, "context_menu on a subtree with no native view — menu dropped");
}

void Tree::set_context_menu_fn(RNode node, zox_spec::MenuBuilder builder) {
    set_menu_model(node, std::move(builder),
                   "context_menu_fn on a subtree with no native view — menu dropped");
}

// The builder is recorded even when the node has no view, and context_menu_of can then still find
// it.
void Tree::set_button_menu(RNode node, zox_spec::MenuBuilder builder) {
    button_menus_.insert_or_assign(node, builder);
    if (std::optional<NativeView> view = own_view(node))
        toolkit_.set_button_menu(*view, node.node_id(), std::move(builder));
}

// Walks from the node towards the root and takes the nearest menu. On one node a button menu wins
// over a context menu.
std::optional<zox_spec::MenuBuilder> Tree::context_menu_of(RNode node) const {
    for (std::optional<RNode> walk = node; walk && nodes_.contains(*walk); walk = parent_of(*walk)) {
        if (auto button = button_menus_.find(*walk); button != button_menus_.end())
            return button->second;
        auto context = context_menus_.find(*walk);
        if (context == context_menus_.end())
            continue;
        if (auto *builder = std::get_if<zox_spec::MenuBuilder>(&context->second))
            return *builder;
        // A fixed list is copied into a builder that ignores the point, so callers get one type
        // for both models. The copy keeps the builder valid after the table entry is replaced or
        // erased.
        auto items = std::get<std::vector<zox_spec::MenuItem>>(context->second);
        return std::make_shared<const std::function<std::vector<zox_spec::MenuItem>(zox_geometry::Point)>>(
            [items = std::move(items)](zox_geometry::Point) { return items; });
    }
    return std::nullopt;
}

// Records the families of inserted items that have an id, then passes all edits on together.
// Returns false without recording anything when the root has no view.
bool Tree::edit_window_toolbar(RNode root, const std::vector<zox_spec::ToolbarOp> &ops) {
    std::optional<NativeView> view = own_view(root);
    if (!view)
        return false;
    for (const zox_spec::ToolbarOp &op : ops)
        if (const auto *insert = std::get_if<zox_spec::ToolbarOp::Insert>(&op.edit);
            insert && insert->item.element_id)
            add_family(mounted_families_, *insert->item.element_id);
    return toolkit_.edit_toolbar(*view, ops);
}

bool Tree::patch_window_toolbar(RNode root, const zox_spec::ToolbarPatch &patch) {
    std::optional<NativeView> view = own_view(root);
    if (!view)
        return false;
    return toolkit_.update_toolbar(*view, patch);
}

// --- Presentation and sharing ---

void Tree::set_presented(RNode node, bool shown) {
    std::vector<RNode> natives;
    natives_of(node, natives);
    for (RNode native : natives)
        toolkit_.set_presented(*nodes_.get(native)->view, shown);
}

bool Tree::share(const zox_spec::share::ShareSpec &spec, std::optional<RNode> anchor) {
    // No anchor and an anchor without a view look the same to the toolkit: the share request goes
    // out with no view.
    std::optional<NativeView> view = anchor ? own_view(*anchor) : std::nullopt;
    return toolkit_.share(spec, view);
}

// What the backend says it can show: a share sheet answered as there when
// nothing shows would report a failure as success.
zox_spec::Support Tree::share_support() const {
    return toolkit_.capability(zox_spec::Cap::ShareActions);
}

// --- Snapshots ---

zox_spec::Support Tree::window_image_support() const {
    return zox_spec::Support::Native;
}

SnapshotResult Tree::snapshot() {
    std::optional<NativeView> view = own_view(root_node());
    if (!view)
        return std::unexpected(std::string(kWindowGone));
    return toolkit_.snapshot_window(*view);
}

SnapshotResult Tree::snapshot_chrome() {
    std::optional<NativeView> view = own_view(root_node());
    if (!view)
        return std::unexpected(std::string(kWindowGone));
    return toolkit_.snapshot_window_chrome(*view);
}

SnapshotResult Tree::snapshot_of(RNode root) {
    // The main root goes through snapshot(), so both ways of asking for it give the same result.
    if (root == root_node())
        return snapshot();
    std::optional<NativeView> view = own_view(root);
    if (!view)
        return std::unexpected(std::string(kWindowGone));
    return toolkit_.snapshot_window(*view);
}

std::expected<void, std::string> Tree::prepare_snapshot(std::optional<RNode> root) {
    // No root means the main window. It passes without a look at its view, because snapshot()
    // reports a missing one itself.
    if (!root || *root == root_node() || own_view(*root))
        return {};
    return std::unexpected(std::string(kWindowGone));
}

// --- Native windows ---

void Tree::apply_window(RNode root, const zox_spec::WindowCommand &command) {
    if (std::optional<NativeView> view = own_view(root))
        toolkit_.apply_window(*view, command);
}

void Tree::close_native_window(RNode root) {
    if (std::optional<NativeView> view = own_view(root))
        toolkit_.close_window(*view);
}

void Tree::focus_native_window(RNode root) {
    if (std::optional<NativeView> view = own_view(root))
        toolkit_.focus_window(*view);
}

std::optional<Rect> Tree::native_window_frame(RNode root) {
    std::optional<NativeView> view = own_view(root);
    return view ? toolkit_.window_frame(*view) : std::nullopt;
}

void Tree::set_native_window_title(RNode root, std::string_view title) {
    if (std::optional<NativeView> view = own_view(root))
        toolkit_.set_window_title(*view, title);
}

// Roots without a view are skipped and the rest keep their order. The toolkit is called even if no
// view is left.
void Tree::group_windows(const std::vector<RNode> &roots) {
    std::vector<NativeView> views;
    for (RNode root : roots)
        if (std::optional<NativeView> view = own_view(root))
            views.push_back(*view);
    toolkit_.group_windows(views);
}

std::vector<zox_spec::NodeId> Tree::window_tab_order(RNode root) {
    std::optional<NativeView> view = own_view(root);
    return view ? toolkit_.window_tab_order(*view) : std::vector<zox_spec::NodeId>{};
}

bool Tree::native_window_tabs() const {
    return true;
}

// False when the node has no view; the toolkit is not asked in that case.
bool Tree::toggle_sidebar(RNode node) {
    std::optional<NativeView> view = own_view(node);
    return view && toolkit_.toggle_sidebar(*view);
}

// --- The application ---

bool Tree::supports_lifecycle(zox_spec::Lifecycle phase) const {
    using zox_spec::Lifecycle;
    // Everything but these three phases counts as supported, so a phase added to the enum later
    // would be too unless it is listed here.
    return phase != Lifecycle::WillEnterForeground && phase != Lifecycle::DidEnterBackground &&
           phase != Lifecycle::DidReceiveMemoryWarning;
}

void Tree::defer_system_gestures(SystemEdges edges) {
    // Starts with no edge and joins in each requested one, so top and leading together give a
    // value holding both. With no edge requested the call below still goes out, carrying the empty
    // value.
    zox_spec::Edges all;
    if (edges.top)
        all = all | zox_spec::Edges::top();
    if (edges.bottom)
        all = all | zox_spec::Edges::bottom();
    if (edges.leading)
        all = all | zox_spec::Edges::leading();
    if (edges.trailing)
        all = all | zox_spec::Edges::trailing();
    toolkit_.defer_system_gestures(all);
}

} // namespace zox_core
