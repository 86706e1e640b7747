// Gestures, hit areas, drag and drop, and programmatic scrolling on the tree.
#include "zox_core/tree/tree.h"

#include "zox_core/motion/reduce_motion.h"

#include "zox_process/log/log.h"

#include <algorithm>

namespace zox_core {

using zox_spec::GestureKind;

namespace {
constexpr const char *kTreeTarget = "zox_core::tree";
}

// Records the gesture on the node, then asks the toolkit to recognise it on the native view found
// under the node. The record is made first and stays when there is no such view, so gesture_target
// and gesture_ancestor still find the node.
void Tree::enable_gesture(RNode node, GestureKind kind) {
    if (!nodes_.contains(node))
        return;
    std::vector<GestureKind> &kinds = gestures_[node];
    // Enabling a kind twice keeps one entry, though the toolkit is called again.
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
        kinds.push_back(kind);
    gesture::note_enabled(node.node_id(), kind, kind == GestureKind::Touches);
    auto under = native_under(node);
    if (!under) {
        ZOX_LOG_AT(zox_process::log::Level::Warn, kTreeTarget,
                   "enable_gesture(" + std::string(zox_spec::gesture_kind_name(kind)) +
                       ") found no native view under the target node — the gesture will not fire natively "
                       "(attach it to a piece with a native handle)");
        return;
    }
    // This only warns; the tap is still attached to the button.
    if (kind == GestureKind::Tap && nodes_.get(under->second)->kind == "zox.button") {
        ZOX_LOG_AT(zox_process::log::Level::Warn, kTreeTarget,
                   "tap gesture attached to native button " + node.node_id().debug_string() +
                       " (id: " + nodes_.get(under->second)->id.value_or("") +
                       "): use .action(...) instead of .on_tap(...) or .on_tap_at(...). A separate gesture "
                       "recognizer can delay pressed feedback and bypass native keyboard, accessibility, and "
                       "disabled behavior");
    }
    // The toolkit is asked for a drag where touches are wanted, while gestures_ keeps Touches, so
    // later lookups must ask for the kind that was enabled.
    toolkit_.enable_gesture(under->first, node.node_id(),
                            kind == GestureKind::Touches ? GestureKind::Drag : kind);
}

// Finds the nearest node that carries exactly this kind and belongs to the same element: first the
// node itself, then its parents up to the element's outermost node, then the wrappers above the
// point where that climb ended.
std::optional<RNode> Tree::gesture_target(RNode node, GestureKind kind) const {
    auto has = [&](RNode n) {
        auto found = gestures_.find(n);
        return found != gestures_.end() &&
               std::find(found->second.begin(), found->second.end(), kind) != found->second.end();
    };
    if (!nodes_.contains(node))
        return std::nullopt;
    if (has(node))
        return node;
    // Where the wrapper search starts. It stays at the node itself when the element has no
    // separate outer node.
    RNode last = node;
    auto outer = element_outer_.find(node);
    if (outer != element_outer_.end()) {
        RNode target = outer->second;
        RNode walk = node;
        for (;;) {
            std::optional<RNode> parent = parent_of(walk);
            if (!parent) {
                last = walk;
                break;
            }
            walk = *parent;
            if (has(walk))
                return walk;
            // The outer node may itself be the inner node of a further element, and then the climb
            // goes on to that one's outer node. With A mapped to C and C mapped to E, the parents
            // of A are tested all the way up to E.
            if (walk == target) {
                auto next = element_outer_.find(walk);
                if (next == element_outer_.end()) {
                    last = walk;
                    break;
                }
                target = next->second;
            }
        }
    }
    for (RNode wrapper : wrappers_above(last))
        if (has(wrapper))
            return wrapper;
    return std::nullopt;
}

// Finds the nearest ancestor with a gesture that competes with the given kind. The search starts
// at the parent, so the node's own gestures do not count, and unlike gesture_target it runs up to
// the root.
std::optional<RNode> Tree::gesture_ancestor(RNode node, GestureKind kind) const {
    auto matches = [&](GestureKind k) {
        // The match is not symmetric: a Tap query accepts an ancestor with only LongPress, but a
        // LongPress query does not accept one with only Tap.
        switch (kind) {
        case GestureKind::Tap:
            return k == GestureKind::Tap || k == GestureKind::LongPress || k == GestureKind::DoubleTap ||
                   k == GestureKind::Press;
        case GestureKind::Drag:
            return k == GestureKind::LongPress || k == GestureKind::Press || k == GestureKind::Touches ||
                   k == GestureKind::Drag;
        default:
            return k == kind;
        }
    };
    for (std::optional<RNode> walk = parent_of(node); walk; walk = parent_of(*walk)) {
        auto found = gestures_.find(*walk);
        if (found != gestures_.end() && std::any_of(found->second.begin(), found->second.end(), matches))
            return walk;
    }
    return std::nullopt;
}

zox_spec::Support Tree::gesture_support(GestureKind kind) const {
    // Touches is the one kind that enable_gesture passes to the toolkit as another kind, so it is
    // not reported as native.
    return kind == GestureKind::Touches ? zox_spec::Support::Unsupported : zox_spec::Support::Native;
}

void Tree::set_drag_axis(RNode node, gesture::Axis axis) {
    gesture::set_axis(node.node_id(), axis);
}

void Tree::set_hit_slop(RNode node, const zox_geometry::Insets &insets) {
    if (!nodes_.contains(node))
        return;
    // Stored before the native view is looked up, so hit_slop returns the insets even when the
    // toolkit never receives them.
    hit_slops_[node] = insets;
    if (auto under = native_under(node)) {
        toolkit_.set_hit_slop(under->first, node.node_id(), insets);
        return;
    }
    ZOX_LOG_AT(zox_process::log::Level::Warn, kTreeTarget,
               "hit_slop found no native view under the target node — the piece keeps its own bounds as its "
               "input area");
}

zox_geometry::Insets Tree::hit_slop(RNode node) const {
    auto found = hit_slops_.find(node);
    return found == hit_slops_.end() ? zox_geometry::Insets{0.0, 0.0, 0.0, 0.0} : found->second;
}

void Tree::set_drag_source(RNode node, zox_spec::DragSource source) {
    const NodeData *n = nodes_.get(node);
    // Nothing is stored for a node without a view, so the source has to be set once the view
    // exists.
    if (n && n->view)
        toolkit_.set_drag_source(*n->view, std::move(source));
}

void Tree::set_drop_target(RNode node, const zox_spec::transfer::Target &target) {
    const NodeData *n = nodes_.get(node);
    if (!n)
        return;
    // Kept even when the node has no view, so drop_target can still report it. A second call
    // replaces the first target.
    drop_targets_.insert_or_assign(node, target);
    if (n->view)
        toolkit_.set_drop_target(*n->view, target);
}

std::optional<zox_spec::transfer::Target> Tree::drop_target(RNode node) const {
    auto found = drop_targets_.find(node);
    if (found == drop_targets_.end())
        return std::nullopt;
    return found->second;
}

// Gives the node's position relative to an ancestor as the difference of two absolute positions.
// There is no result when the two are the same node, when the second is not an ancestor of the
// first, or when either has no frame yet.
std::optional<zox_geometry::Point> Tree::offset_in(RNode node, RNode ancestor) const {
    auto absolute = [&](RNode n) -> std::optional<zox_geometry::Point> {
        const NodeData *d = nodes_.get(n);
        if (!d || !d->layout.frame)
            return std::nullopt;
        zox_geometry::Point at{d->layout.frame->x, d->layout.frame->y};
        for (std::optional<RNode> walk = d->parent; walk; walk = parent_of(*walk)) {
            const NodeData *a = nodes_.get(*walk);
            // Frames are measured from the nearest ancestor that has a view, so ancestors without
            // one add nothing. A node at x 30 under a viewless group at x 20, both inside a view
            // at x 100, has absolute x 130 and the group 120, which makes the offset 10.
            if (a && a->view && a->layout.frame) {
                at.x += a->layout.frame->x;
                at.y += a->layout.frame->y;
            }
        }
        return at;
    };
    if (node == ancestor || !is_ancestor_or_self(ancestor, node))
        return std::nullopt;
    std::optional<zox_geometry::Point> a = absolute(node), b = absolute(ancestor);
    if (!a || !b)
        return std::nullopt;
    return zox_geometry::Point{a->x - b->x, a->y - b->y};
}

std::optional<ScrollExtents> Tree::scroll_extents(RNode node) const {
    const NodeData *n = nodes_.get(node);
    if (!n || !n->layout.frame || !n->layout.scroll_content)
        return std::nullopt;
    return ScrollExtents{{n->layout.frame->width, n->layout.frame->height}, *n->layout.scroll_content};
}

// Collects the nodes with ids below the scroll, in tree order, with their vertical offsets in its
// content.
std::vector<ScrollAnchor> Tree::scroll_anchors(RNode scroll) const {
    std::vector<ScrollAnchor> out;
    auto visit = [&](auto &self, RNode parent, double base) -> void {
        const NodeData *p = nodes_.get(parent);
        if (!p)
            return;
        for (RNode child : p->children) {
            const NodeData *c = nodes_.get(child);
            if (!c || !c->layout.frame)
                continue;
            double offset = base + c->layout.frame->y;
            if (c->id) {
                out.push_back(ScrollAnchor{*c->id, offset});
                // An anchor ends its branch: ids nested inside it are not reported.
                continue;
            }
            // Content of a nested list or scroll moves on its own, so its offsets would mean
            // nothing to the outer one.
            if (c->kind == "zox.list" || c->kind == "zox.scroll")
                continue;
            // Only a node with a view starts a new origin for its children. A child at y 50 in a
            // group at y 40 lands at 90 if the group has a view, and at 50 if it has none.
            self(self, child, c->view ? offset : base);
        }
    };
    visit(visit, scroll, 0.0);
    return out;
}

// Climbs to the nearest enclosing scroll, turning the node's frame into that scroll's content
// coordinates on the way. If there is none, it tries the lists. False means that nothing was
// scrolled.
bool Tree::scroll_reveal(RNode node, bool animated) {
    const NodeData *n = nodes_.get(node);
    if (!n || !n->layout.frame)
        return false;
    zox_geometry::Rect rect = *n->layout.frame;
    for (std::optional<RNode> walk = n->parent; walk; walk = parent_of(*walk)) {
        const NodeData *a = nodes_.get(*walk);
        if (!a)
            break;
        // Tested before the frame is added below, as the scroll's own position is not part of its
        // content coordinates.
        if (a->kind == "zox.scroll") {
            if (!a->view)
                return false;
            toolkit_.scroll_to(*a->view, rect, animated && !motion::reduce_motion_now());
            return true;
        }
        // A node at y 12 in a row with a view at y 300 gives a rectangle at y 312.
        if (a->view && a->layout.frame) {
            rect.x += a->layout.frame->x;
            rect.y += a->layout.frame->y;
        }
    }
    // A node inside a list cell scrolls its list to the cell's row.
    RNode top = node;
    // A cell's host has no parent in the tree, so climbing to the top from inside a cell ends at
    // its host, which is what the search below compares.
    while (std::optional<RNode> up = parent_of(top))
        top = *up;
    for (const auto &[list, state] : lists_)
        for (const auto &[key, cell] : state.cells) {
            if (cell.host != top)
                continue;
            // The cell may have no displayed row at the moment, and then there is nowhere to
            // scroll.
            std::optional<std::size_t> row = display_row_of_cell(state, cell);
            if (!row)
                return false;
            scroll_list_to(list, true, *row, 0, animated);
            return true;
        }
    return false;
}

bool Tree::scroll_to_target(RNode node, const ScrollTarget &target, bool animated) {
    // An id is looked up in the whole tree, and the node argument plays no part. This case returns
    // here, so the code below deals only with positions.
    if (const auto *id = std::get_if<ScrollTarget::Id>(&target.target)) {
        std::optional<RNode> found = find_by_id(id->id);
        return found && scroll_reveal(*found, animated);
    }
    const NodeData *n = nodes_.get(node);
    if (!n)
        return false;
    // A list can go only to its top or bottom; for the other positions the result is false and
    // nothing moves.
    if (n->kind == "zox.list") {
        bool top = std::holds_alternative<ScrollTarget::Top>(target.target);
        bool bottom = std::holds_alternative<ScrollTarget::Bottom>(target.target);
        auto state = lists_.find(node);
        std::size_t rows = 0;
        if (state != lists_.end())
            rows = state->second.sections ? state->second.sections->len() : state->second.driver->row_count();
        // With no rows, top and bottom are already in view.
        if (rows == 0 || (!top && !bottom))
            return top || bottom;
        scroll_list_to(node, top, 0, top ? 1 : 0, animated);
        return true;
    }
    if (n->kind != "zox.scroll" || !n->view)
        return false;
    zox_geometry::Size viewport = n->layout.frame
                                      ? zox_geometry::Size{n->layout.frame->width, n->layout.frame->height}
                                      : zox_geometry::Size{0.0, 0.0};
    // Until the content has been measured it is taken to be as large as the viewport, which puts
    // the bottom and the far side at the viewport's own edges.
    zox_geometry::Size content = n->layout.scroll_content.value_or(viewport);
    // A 1 by 1 rectangle at the origin, which the cases below move to the edge that must come into
    // view. Top leaves it as it is.
    zox_geometry::Rect rect{0.0, 0.0, 1.0, 1.0};
    bool rtl = node_direction(node);
    // With content 800 wide and 2000 high, Bottom asks for y 1999, and Trailing asks for x 799 in
    // left-to-right layout. In right-to-left layout the sides swap: Leading gets x 799 and
    // Trailing stays at 0. The lower limit of 0 keeps the rectangle inside content smaller than
    // one unit. An offset uses a rectangle of the viewport's size, so that the visible area begins
    // at the given point.
    std::visit(
        [&](const auto &t) {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, ScrollTarget::Bottom>)
                rect.y = std::max(content.height - 1.0, 0.0);
            else if constexpr (std::is_same_v<T, ScrollTarget::Leading>) {
                if (rtl)
                    rect.x = std::max(content.width - 1.0, 0.0);
            } else if constexpr (std::is_same_v<T, ScrollTarget::Trailing>) {
                if (!rtl)
                    rect.x = std::max(content.width - 1.0, 0.0);
            } else if constexpr (std::is_same_v<T, ScrollTarget::Offset>)
                rect = zox_geometry::Rect{t.at.x, t.at.y, viewport.width, viewport.height};
        },
        target.target);
    // Animation needs both the caller's wish and reduced motion being off.
    toolkit_.scroll_to(*n->view, rect, animated && !motion::reduce_motion_now());
    return true;
}

} // namespace zox_core
