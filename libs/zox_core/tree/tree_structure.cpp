// The node store, native attachment, patches and the layout entry points.
#include "zox_core/tree/tree.h"

#include "zox_core/gesture/gesture.h"
#include "zox_core/layout/engine.h"
#include "zox_core/layout/pass_through.h"

#include "zox_spec/services/keys/markers.h"

#include "zox_process/core/panic.h"

#include <algorithm>

namespace zox_core {

using zox_process::panic;
using zox_spec::NativeView;

namespace {
// Bounds both native_under and wrappers_above. native_under counts the starting node, so it finds
// a view at most 15 levels below.
constexpr std::size_t kWrapperDepth = 16;
}

// Creates the main window's root around an existing view. It is the first entry in window_roots_,
// the one root_node returns, and has no anchor, so layout does not treat it as a popover.
Tree::Tree(zox_spec::Toolkit &toolkit, NativeView root_view, double width, double height)
    : toolkit_(toolkit) {
    NodeData root;
    root.kind = "zox.container";
    root.view = root_view;
    root.owner = zox_reactive::Scope::root();
    root.layout.layout = layout::FillLayout::shared();
    RNode key = nodes_.insert(std::move(root));
    window_roots_.push_back(WindowRoot{key, std::nullopt, width, height});
}

Tree::~Tree() = default;

// Stores a node and, if asked, realizes its native view. The new node has no parent, and its view
// enters no other view until the node is attached.
RNode Tree::create_node(std::string_view kind, std::any props, std::shared_ptr<const layout::Layout> layout,
                        layout::LayoutHints hints, NodeOptions options) {
    NodeData data;
    data.kind = kind;
    data.owner = options.owner;
    data.layout.layout = std::move(layout);
    data.layout.hints = hints;
    data.layout.measure_boundary = options.measure_boundary;
    seed_probe(data, props);
    // The node goes into the store before realize, which needs its id. For the same reason the
    // node is looked up again afterwards.
    RNode key = nodes_.insert(std::move(data));
    if (options.native_view) {
        NativeView view = toolkit_.realize(kind, props, key.node_id());
        NodeData *created = nodes_.get(key);
        if (!created)
            panic("node removed while its view was realised");
        created->view = view;
    }
    return key;
}

// A missing parent passes index 0 on, and attach_at then panics.
void Tree::attach(RNode parent, RNode child) {
    const NodeData *p = nodes_.get(parent);
    attach_at(parent, child, p ? p->children.size() : 0);
}

// Links a child and inserts its native views. The order matters: checks, link, cached counts,
// enabled state, native insertion, then layout marking. A failed check panics with the tree
// unchanged.
void Tree::attach_at(RNode parent, RNode child, std::size_t index) {
    NodeData *p = nodes_.get(parent);
    if (!p)
        panic("attach to missing parent");
    NodeData *c = nodes_.get(child);
    if (!c)
        panic("attach missing child");
    // Attaching a node that is already placed, or placing a node under its own
    // subtree, would list it twice or make a loop: stop before changing anything.
    if (c->parent)
        panic("attach of a child that already has a parent; detach it first (reparent moves a node)");
    // This also catches attaching a node to itself.
    if (is_ancestor_or_self(child, parent))
        panic("attach of a child that lies above its new parent");
    if (is_window_root(child))
        panic("attach of a window root");

    // An index past the end appends: 9 with three children becomes 3.
    index = std::min(index, p->children.size());
    p->children.insert(p->children.begin() + std::ptrdiff_t(index), child);
    c->parent = parent;
    c->slot_hint = index;
    // native_index below reads the cached counts, so stale ones have to go first.
    natives_changed(parent, index);

    // Controls built outside a disabled subtree learn here that they now sit in one.
    if (!disabled_.empty() && subtree_disabled(child))
        sync_enabled_controls(child);

    // Without a native ancestor the chain is still detached. Its views are inserted later, when
    // natives_of collects them as the chain itself is attached.
    if (std::optional<RNode> ancestor = nearest_native_ancestor(parent)) {
        NativeView ancestor_view = *nodes_.get(*ancestor)->view;
        std::vector<RNode> natives;
        natives_of(child, natives);
        // The child's views sit side by side in the ancestor's list, from the
        // count of views before the child on; a parent outside the ancestor
        // (a window root without a view of its own) puts each at the end.
        std::optional<std::size_t> base = native_index(*ancestor, parent, index);
        std::size_t end = base ? 0 : natives_before(*ancestor, nodes_.get(*ancestor)->children.size());
        // With a base of 2, three views go in at 2, 3 and 4.
        for (std::size_t k = 0; k < natives.size(); ++k)
            toolkit_.insert(ancestor_view, *nodes_.get(natives[k])->view, base ? *base + k : end);
    }

    // The parent's size may depend on the new child; a cached one would hide it.
    mark_needs_measure(parent);
    layout_dirty_ = true;
}

// Moves a node under another parent and keeps its native views. Returns false, with nothing
// changed, for a missing node, a window root or a move that would form a loop. If the node is
// already under that parent it returns true and ignores the index.
bool Tree::reparent(RNode node, RNode new_parent, std::size_t index) {
    NodeData *n = nodes_.get(node);
    if (!n || !nodes_.contains(new_parent))
        return false;
    if (n->parent == new_parent)
        return true; // moving within a parent is reorder_children's job
    // Tested before anything is detached, so the matching panics in attach_at cannot strike
    // halfway through the move.
    if (is_window_root(node) || is_ancestor_or_self(node, new_parent))
        return false;

    if (std::optional<RNode> old_parent = n->parent) {
        if (std::optional<RNode> ancestor = nearest_native_ancestor(*old_parent)) {
            NativeView ancestor_view = *nodes_.get(*ancestor)->view;
            std::vector<RNode> natives;
            natives_of(node, natives);
            for (RNode x : natives)
                toolkit_.remove(ancestor_view, *nodes_.get(x)->view);
        }
        // The node has to leave its old list and lose its parent, or attach_at would panic.
        unlink_child(*old_parent, node);
        nodes_.get(node)->parent.reset();
        mark_needs_measure(*old_parent);
    }
    attach_at(new_parent, node, index);
    return true;
}

// Applies a new child order. Comparing sorted copies rejects missing, foreign and doubled nodes:
// for children a, b, c the order a, a, c panics.
void Tree::reorder_children(RNode parent, std::vector<RNode> order) {
    NodeData *p = nodes_.get(parent);
    if (!p || order == p->children)
        return;
    // Only a permutation of the current children keeps every child listed once.
    std::vector<RNode> sorted_new = order, sorted_old = p->children;
    std::sort(sorted_new.begin(), sorted_new.end());
    std::sort(sorted_old.begin(), sorted_old.end());
    if (sorted_new != sorted_old)
        panic("reorder_children needs each current child exactly once");

    p->children = std::move(order);
    // A reorder may shift any slot, so the counts are dropped from the first child on.
    natives_changed(parent, 0);
    // The position given to move_child counts all views in the ancestor, so the whole ancestor is
    // listed and not just this parent's children.
    if (std::optional<RNode> ancestor = nearest_native_ancestor(parent)) {
        const NodeData &a = *nodes_.get(*ancestor);
        std::vector<RNode> natives;
        for (RNode child : a.children)
            natives_of(child, natives);
        for (std::size_t k = 0; k < natives.size(); ++k)
            toolkit_.move_child(*a.view, *nodes_.get(natives[k])->view, k);
    }
    layout_dirty_ = true;
}

// Takes a node out of its parent and its views out of the native ancestor, then frees the subtree.
// The native views themselves are released later, by layout_if_needed.
void Tree::remove_subtree(RNode node) {
    NodeData *n = nodes_.get(node);
    if (!n)
        return;
    // Copied, because n is invalid once the subtree has been released.
    std::optional<RNode> parent = n->parent;
    if (parent) {
        unlink_child(*parent, node);
        if (std::optional<RNode> ancestor = nearest_native_ancestor(*parent)) {
            NativeView ancestor_view = *nodes_.get(*ancestor)->view;
            std::vector<RNode> natives;
            natives_of(node, natives);
            for (RNode x : natives) {
                // Looked up each time round, as a toolkit call may have reached the tree.
                const NodeData *xd = nodes_.get(x);
                if (!xd)
                    panic("node went stale while its views were removed");
                toolkit_.remove(ancestor_view, *xd->view);
            }
        }
    }
    release_subtree(node);
    if (parent && nodes_.contains(*parent))
        mark_needs_measure(*parent);
    layout_dirty_ = true;
}

// Frees a node with its descendants, and with the popover, menu and cell content that hangs off it
// without being a child. An explicit stack replaces recursion, so deep trees do not use up the
// call stack.
void Tree::release_subtree(RNode node) {
    std::vector<RNode> stack{node};
    while (!stack.empty()) {
        RNode k = stack.back();
        stack.pop_back();
        // Popovers and menus anchored here, then list and outline cells.
        if (std::optional<RNode> content = forget_window_tables(k))
            stack.push_back(*content);
        purge_cells(k, stack);
        // The data is moved out, so its children and view can still be read after the node has
        // left the store. A node already removed is skipped.
        std::optional<NodeData> taken = nodes_.remove(k);
        if (!taken)
            continue;
        // Tables keyed by node are emptied here. A new per-node table needs its own erase, or its
        // entries outlive the node.
        handlers_.erase(k);
        gestures_.erase(k);
        disabled_.erase(k);
        hit_slops_.erase(k);
        drop_targets_.erase(k);
        gesture::forget(k);
        element_outer_.erase(k);
        element_target_.erase(k);
        separator_anchors_.erase(k);
        direction_overrides_.erase(k);
        told_directions_.erase(k);
        zox_spec::keys::forget(k.node_id());
        // Keeps the counter equal to the number of live nodes with an implicit animation.
        if (taken->implicit_anim && implicit_anims_ > 0)
            --implicit_anims_;
        // Views wait in a queue instead of being released on the spot. Cell views are left out
        // because the tree only adopted them.
        if (taken->view && taken->kind != "zox.list_cell")
            pending_releases_.emplace_back(taken->kind, *taken->view);
        for (RNode child : taken->children)
            stack.push_back(child);
    }
}

bool Tree::node_exists(RNode node) const {
    return nodes_.contains(node);
}

std::size_t Tree::child_count(RNode node) const {
    const NodeData *n = nodes_.get(node);
    return n ? n->children.size() : 0;
}

std::optional<RNode> Tree::first_child(RNode node) const {
    const NodeData *n = nodes_.get(node);
    if (!n || n->children.empty())
        return std::nullopt;
    return n->children.front();
}

std::optional<RNode> Tree::parent_of(RNode node) const {
    const NodeData *n = nodes_.get(node);
    return n ? n->parent : std::nullopt;
}

std::vector<RNode> Tree::children_of(RNode node) const {
    const NodeData *n = nodes_.get(node);
    return n ? n->children : std::vector<RNode>{};
}

std::optional<std::string_view> Tree::node_kind(RNode node) const {
    const NodeData *n = nodes_.get(node);
    if (!n)
        return std::nullopt;
    return n->kind;
}

// Empty while the node sits in a recycled cell, as its id is stashed then.
std::optional<std::string> Tree::node_id(RNode node) const {
    const NodeData *n = nodes_.get(node);
    return n ? n->id : std::nullopt;
}

bool Tree::takes_secret_text(RNode node) const {
    const NodeData *n = nodes_.get(node);
    return n && n->secret_text;
}

std::optional<NativeView> Tree::node_handle_any(RNode node) const {
    const NodeData *n = nodes_.get(node);
    return n ? n->view : std::nullopt;
}

std::optional<zox_spec::NativeSnapshot> Tree::read_native(RNode node) {
    const NodeData *n = nodes_.get(node);
    if (!n || !n->view)
        return std::nullopt;
    return toolkit_.read_native(*n->view);
}

RNode Tree::root_node() const {
    if (window_roots_.empty())
        panic("index out of range: the tree has no window root");
    return window_roots_.front().root;
}

// Finds the view that stands for a node: its own, or the one reached by going down through only
// children. A wrapper around a wrapper around a button yields the button and its node.
std::optional<std::pair<NativeView, RNode>> Tree::native_under(RNode node) const {
    RNode current = node;
    for (std::size_t examined = 0; examined < kWrapperDepth; ++examined) {
        const NodeData *n = nodes_.get(current);
        if (!n)
            return std::nullopt;
        if (n->view)
            return std::pair{*n->view, current};
        // With no child there is nothing to find, and with several no single view stands for the
        // node.
        if (n->children.size() != 1)
            return std::nullopt;
        current = n->children.front();
    }
    return std::nullopt;
}

std::optional<RNode> Tree::native_view_of(RNode node) const {
    auto under = native_under(node);
    if (!under)
        return std::nullopt;
    return under->second;
}

// The reverse of native_under: lists, nearest first, the viewless parents that hold nothing but
// this chain. It stops at a parent with a view or with a second child.
std::vector<RNode> Tree::wrappers_above(RNode node) const {
    std::vector<RNode> out;
    const NodeData *n = nodes_.get(node);
    while (n && n->parent && out.size() < kWrapperDepth) {
        const NodeData *p = nodes_.get(*n->parent);
        if (!p || p->view || p->children.size() != 1)
            break;
        out.push_back(*n->parent);
        n = p;
    }
    return out;
}

void Tree::set_element_outer(RNode inner, RNode outer) {
    if (inner != outer)
        element_outer_[inner] = outer;
}

// Records the link in both directions. A node that is its own target needs no entry, since
// element_target returns the node itself by default.
void Tree::set_element_target(RNode outer, RNode target) {
    if (outer == target)
        return;
    element_target_[outer] = target;
    element_outer_[target] = outer;
}

RNode Tree::element_target(RNode node) const {
    // release_subtree erases entries by key only, so a stored target may be gone and is checked
    // here.
    auto found = element_target_.find(node);
    if (found != element_target_.end() && nodes_.contains(found->second))
        return found->second;
    return node;
}

void Tree::on_event(RNode node, EventHandler handler) {
    // A removed node's list would never be purged and would hear late native events.
    if (nodes_.contains(node))
        handlers_[node].push_back(std::move(handler));
}

// Returns a copy, so handlers may be added or removed while the caller runs through it.
std::vector<EventHandler> Tree::handlers_for(RNode node) const {
    auto found = handlers_.find(node);
    return found == handlers_.end() ? std::vector<EventHandler>{} : found->second;
}

void Tree::replay(RNode node, std::vector<zox_spec::DrawOp> ops) {
    const NodeData *n = nodes_.get(node);
    if (!n || !n->view)
        return;
    double width = n->layout.frame ? n->layout.frame->width : 0.0;
    double height = n->layout.frame ? n->layout.frame->height : 0.0;
    toolkit_.replay(*n->view, ops, width, height);
}

// Without a view the callback is dropped and never runs.
void Tree::request_frame(RNode node, std::function<void(zox_spec::FrameStamp)> callback) {
    const NodeData *n = nodes_.get(node);
    if (n && n->view)
        toolkit_.request_frame(*n->view, std::move(callback));
}

void Tree::note_node_tweaked(RNode node) {
    if (NodeData *n = nodes_.get(node))
        n->tweaked = true;
}

// Climbs from the node to the top and marks each ancestor unplaced. Measurements are dropped only
// up to the first measure boundary, that boundary included. For a label in a boundary box in a
// root, label and box lose their measurement while the root is just unplaced, unless a baseline of
// the box had been asked for.
void Tree::mark_needs_measure(RNode node) {
    bool invalidating = true;
    for (NodeData *n = nodes_.get(node); n; n = n->parent ? nodes_.get(*n->parent) : nullptr) {
        n->layout.unplaced = true;
        if (invalidating) {
            // A boundary's size does not follow its content, but a baseline its parent asked for does.
            bool had_baseline = n->layout.baseline_cache.state != layout::BaselineCache::State::Empty;
            n->layout.drop_measurement();
            if (n->layout.measure_boundary && !had_baseline)
                invalidating = false;
        }
    }
    layout_dirty_ = true;
}

// Goes down where mark_needs_measure goes up. It leaves ancestors and layout_dirty_ alone, so it
// does not schedule a pass.
void Tree::invalidate_subtree(RNode node) {
    std::vector<RNode> stack{node};
    while (!stack.empty()) {
        NodeData *n = nodes_.get(stack.back());
        stack.pop_back();
        if (!n)
            continue;
        n->layout.drop_measurement();
        stack.insert(stack.end(), n->children.begin(), n->children.end());
    }
}

void Tree::mark_layout_dirty() {
    layout_dirty_ = true;
}

// Runs over the whole store, so neither measure boundaries nor detached nodes keep an old size.
void Tree::invalidate_all_measurements() {
    nodes_.for_each([](RNode, NodeData &n) { n.layout.drop_measurement(); });
    recompute_cell_metrics();
    layout_dirty_ = true;
}

void Tree::set_root_size(RNode root, double width, double height) {
    for (WindowRoot &entry : window_roots_) {
        if (entry.root != root)
            continue;
        // An unchanged size causes no layout.
        if (entry.width == width && entry.height == height)
            return;
        entry.width = width;
        entry.height = height;
        mark_needs_measure(root);
        return;
    }
}

// Runs one layout pass: window roots, then bound cells, then the queued releases. Nothing happens,
// releases included, unless the layout flag is set, which is why remove_subtree sets it.
void Tree::layout_if_needed() {
    if (!layout_dirty_)
        return;
    // Cleared before the work, so a change made during the pass sets it again for the next call.
    layout_dirty_ = false;
    // A copy, because layout may open or close windows and so change the list.
    std::vector<WindowRoot> roots = window_roots_;
    for (WindowRoot entry : roots) {
        // Refitting comes first, as the measurement below uses the entry's width and height.
        if (entry.anchor)
            refit_popover(entry);
        layout::measure_node(*this, entry.root, layout::Proposal{entry.width, entry.height});
        layout::place_node(*this, entry.root, zox_geometry::Rect{0.0, 0.0, entry.width, entry.height}, true,
                           0.0, 0.0);
    }
    // Cells follow the roots, because a cell without a width of its own can take it from the
    // outline's frame.
    lay_out_bound_cells();
    // The queue is emptied before the loop, so a release queued meanwhile waits for the next pass.
    std::vector<std::pair<std::string_view, NativeView>> releases = std::move(pending_releases_);
    pending_releases_.clear();
    for (auto &[kind, view] : releases) {
        toolkit_.release_piece(kind, view);
        toolkit_.release(view);
    }
}

void Tree::clear_subtree_ids(RNode node) {
    std::vector<RNode> stack{node};
    while (!stack.empty()) {
        NodeData *n = nodes_.get(stack.back());
        stack.pop_back();
        if (!n)
            continue;
        n->stashed_id = std::move(n->id);
        // A moved-from optional still counts as holding a value; without the reset the node would
        // keep an empty or unspecified id.
        n->id.reset();
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.push_back(*it);
    }
}

void Tree::restore_subtree_ids(RNode node) {
    std::vector<RNode> stack{node};
    while (!stack.empty()) {
        NodeData *n = nodes_.get(stack.back());
        stack.pop_back();
        if (!n)
            continue;
        // Nodes without a stash keep the id they have, such as one set since the ids were cleared.
        if (n->stashed_id) {
            n->id = std::move(n->stashed_id);
            n->stashed_id.reset();
        }
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.push_back(*it);
    }
}

// Every capability the description model names is asked; an ordinal no
// capability has is unsupported.
zox_spec::Support Tree::capability(std::uint8_t ordinal) {
    // The ordinal is compared with known capabilities and never cast, so an unknown number cannot
    // become an enum value.
    for (std::size_t i = 0; i < zox_spec::kCapCount; ++i) {
        auto cap = static_cast<zox_spec::Cap>(i);
        if (zox_spec::cap_ordinal(cap) == ordinal)
            return toolkit_.capability(cap);
    }
    return zox_spec::Support::Unsupported;
}

// Finds the node whose view holds the views under this one, beginning with the node itself. A
// detached chain gives nothing. A window root without a view falls back to the main window's root,
// which must have one.
std::optional<RNode> Tree::nearest_native_ancestor(RNode node) const {
    RNode current = node;
    for (const NodeData *n = nodes_.get(current); n; n = nodes_.get(current)) {
        if (n->view)
            return current;
        if (!n->parent) {
            // A detached layout-only chain has no native home yet: its views go
            // in when the chain is attached, not into the main window.
            if (!is_window_root(current))
                return std::nullopt;
            break;
        }
        current = *n->parent;
    }
    RNode root = root_node();
    const NodeData *r = nodes_.get(root);
    if (!r || !r->view)
        panic("native ancestor");
    return root;
}

std::optional<std::size_t> Tree::native_index(RNode ancestor, RNode parent, std::size_t index) {
    // Views before the spot in an in-order walk of the ancestor that counts a
    // node with a view once and looks inside layout-only nodes: those before it
    // in its parent, then those before each layout-only parent in its own.
    std::size_t count = natives_before(parent, index);
    // Example: A holds a view X, then a viewless L, which holds a view Y and the new child at slot
    // 1. L gives 1 for Y, the climb adds 1 for X, and the child's first view goes in at 2.
    RNode current = parent;
    while (current != ancestor) {
        std::optional<RNode> up = nodes_.get(current)->parent;
        if (!up)
            return std::nullopt;
        count += natives_before(*up, slot_in_parent(*up, current));
        current = *up;
    }
    return count;
}

// Running totals, where entry i is the number of views before child i. For a view, a viewless node
// holding two views and another view, the entries are 0, 1, 3, 4. They are filled only as far as
// asked, and natives_changed cuts them back.
std::size_t Tree::natives_before(RNode parent, std::size_t index) {
    NodeData &p = *nodes_.get(parent);
    index = std::min(index, p.children.size());
    if (p.natives_before.empty())
        p.natives_before.push_back(0);
    while (p.natives_before.size() <= index) {
        std::size_t weight = native_weight(p.children[p.natives_before.size() - 1]);
        p.natives_before.push_back(p.natives_before.back() + weight);
    }
    return p.natives_before[index];
}

// A node with a view counts as one whatever it holds; a viewless node counts the views found
// inside it.
std::size_t Tree::native_weight(RNode node) {
    const NodeData *n = nodes_.get(node);
    if (!n)
        return 0;
    return n->view ? 1 : natives_before(node, n->children.size());
}

// slot_hint is only a guess, since inserting or removing a sibling shifts slots without updating
// it. It is checked first, and a wrong one is repaired by a linear search.
std::size_t Tree::slot_in_parent(RNode parent, RNode child) {
    const std::vector<RNode> &children = nodes_.get(parent)->children;
    NodeData &c = *nodes_.get(child);
    if (c.slot_hint >= children.size() || children[c.slot_hint] != child) {
        auto found = std::find(children.begin(), children.end(), child);
        if (found == children.end())
            panic("a child missing from its parent's children");
        c.slot_hint = std::size_t(found - children.begin());
    }
    return c.slot_hint;
}

// Drops cached counts after a change at slot from. The entry at that slot covers only earlier
// children and stays: five entries with from 2 leave entries 0 to 2. The cut then repeats in each
// viewless ancestor.
void Tree::natives_changed(RNode parent, std::size_t from) {
    RNode current = parent;
    for (std::size_t cut = from;;) {
        NodeData &n = *nodes_.get(current);
        if (n.natives_before.size() > cut + 1)
            n.natives_before.resize(cut + 1);
        // A node with a view counts once whatever it holds.
        if (n.view || !n.parent)
            return;
        // The counts up to this node's own slot still hold; those past it include it.
        RNode up = *n.parent;
        cut = slot_in_parent(up, current);
        current = up;
    }
}

// Changes only the parent's side. The child's own parent field stays set, so reparent clears it
// before attaching again.
void Tree::unlink_child(RNode parent, RNode child) {
    std::size_t slot = slot_in_parent(parent, child);
    std::vector<RNode> &children = nodes_.get(parent)->children;
    children.erase(children.begin() + std::ptrdiff_t(slot));
    natives_changed(parent, slot);
}

// Collects the topmost views in child order. Views deeper inside belong to the view that contains
// them and are not listed.
void Tree::natives_of(RNode node, std::vector<RNode> &out) const {
    const NodeData *n = nodes_.get(node);
    if (!n)
        return;
    if (n->view) {
        out.push_back(node);
        return;
    }
    for (RNode child : n->children)
        natives_of(child, out);
}

bool Tree::is_window_root(RNode node) const {
    return std::any_of(window_roots_.begin(), window_roots_.end(),
                       [&](const WindowRoot &w) { return w.root == node; });
}

// Climbs from node, so the cost follows its depth and not the size of the subtree.
bool Tree::is_ancestor_or_self(RNode ancestor, RNode node) const {
    for (std::optional<RNode> n = node; n; n = parent_of(*n))
        if (*n == ancestor)
            return true;
    return false;
}

} // namespace zox_core
