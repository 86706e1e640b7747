// Presentation and accessibility properties outside a kind's props.
#include "zox_core/tree/tree.h"

#include "zox_core/anim/current_anim.h"
#include "zox_core/layout/direction.h"
#include "zox_core/motion/reduce_motion.h"
#include "zox_core/tree/enabled_patch.h"

#include "zox_process/log/log.h"

namespace zox_core {

using zox_spec::NativeView;

namespace {
constexpr const char *kTreeTarget = "zox_core::tree";

// Read afresh at each call, so a change of the global direction shows at once.
Direction global_direction() {
    return layout::is_rtl() ? Direction::RightToLeft : Direction::LeftToRight;
}
} // namespace

// Merges the change into what the node already holds and sends the toolkit the merged whole, so
// properties set earlier are repeated with each change.
void Tree::set_a11y(RNode node, const zox_spec::A11yProps &change) {
    NodeData *n = nodes_.get(node);
    if (!n)
        return;
    n->a11y.merge(change);
    // seed_probe has no case for a canvas, so its automation text comes from here: the
    // accessibility value first, then the label.
    if (n->kind == "zox.canvas") {
        if (n->a11y.value)
            n->probe.value = *n->a11y.value;
        else if (n->a11y.label)
            n->probe.value = *n->a11y.label;
    }
    if (n->view) {
        // A copy goes out, so the toolkit does not hold a reference into the node store during the
        // call.
        zox_spec::A11yProps merged = n->a11y;
        toolkit_.set_a11y(*n->view, merged);
    }
}

std::optional<zox_spec::A11yProps> Tree::node_a11y(RNode node) const {
    const NodeData *n = nodes_.get(node);
    if (!n)
        return std::nullopt;
    return n->a11y;
}

// Works in two steps: it collects nodes that have both an id and a view, then asks the toolkit for
// each native state. This way no toolkit call runs inside for_each. Nodes of recycled outline
// cells are absent, since their ids are stashed.
std::vector<A11yNode> Tree::a11y_nodes() {
    std::vector<std::pair<RNode, A11yNode>> found;
    nodes_.for_each([&](RNode key, NodeData &n) {
        if (n.id && n.view)
            found.push_back({key, A11yNode{*n.id, n.kind, n.a11y, {}}});
    });
    std::vector<A11yNode> out;
    out.reserve(found.size());
    for (auto &[key, entry] : found) {
        // A native read may have removed a later node; such entries are left out.
        if (const NodeData *n = nodes_.get(key)) {
            entry.native = toolkit_.read_native(*n->view);
            out.push_back(std::move(entry));
        }
    }
    return out;
}

// The nearest override wins, starting with the node itself. A left-to-right panel in a
// right-to-left window therefore keeps its whole content left-to-right, unless something deeper
// overrides it again.
Direction Tree::direction_of(RNode node) const {
    if (direction_overrides_.empty())
        return global_direction();
    for (std::optional<RNode> walk = node; walk;) {
        auto found = direction_overrides_.find(*walk);
        if (found != direction_overrides_.end())
            return found->second;
        std::optional<RNode> up = parent_of(*walk);
        // A cell without a parent continues at the list that hosts it.
        if (!up)
            up = cell_host(*walk);
        walk = up;
    }
    return global_direction();
}

bool Tree::node_direction(RNode node) const {
    return direction_of(node) == Direction::RightToLeft;
}

bool Tree::keeps_directions() const {
    return !direction_overrides_.empty() || !told_directions_.empty();
}

// told_directions_ holds just the nodes last told something other than the global direction. With
// a left-to-right global, telling a node right-to-left stores it, telling it so again does
// nothing, and telling it left-to-right erases the entry and informs the toolkit once more.
void Tree::tell_direction(RNode node, Direction direction) {
    auto told = told_directions_.find(node);
    if (told != told_directions_.end()) {
        if (told->second == direction)
            return;
    } else if (direction == global_direction()) {
        return; // the toolkit's default is right
    }
    if (direction == global_direction())
        told_directions_.erase(node);
    else
        told_directions_[node] = direction;
    if (const NodeData *n = nodes_.get(node); n && n->view)
        toolkit_.set_layout_direction(*n->view, n->kind, direction == Direction::RightToLeft);
}

// Sets or clears an override and tells the nodes below it. An override equal to the global
// direction still counts as a change from having none, because it shields the subtree from
// overrides higher up.
void Tree::set_node_direction(RNode node, std::optional<Direction> direction) {
    if (!nodes_.contains(node))
        return;
    auto found = direction_overrides_.find(node);
    std::optional<Direction> before =
        found == direction_overrides_.end() ? std::nullopt : std::optional<Direction>(found->second);
    if (before == direction)
        return;
    // The table has to change before the walk, since direction_of reads it for each node.
    if (direction)
        direction_overrides_[node] = *direction;
    else
        direction_overrides_.erase(node);
    std::vector<RNode> stack{node};
    while (!stack.empty()) {
        RNode k = stack.back();
        stack.pop_back();
        const NodeData *n = nodes_.get(k);
        if (!n)
            continue;
        // Resolved per node instead of passing the new value down, so a descendant with its own
        // override keeps it.
        tell_direction(k, direction_of(k));
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.push_back(*it);
        // The live cells of a list or outline rooted here are not its children.
        if (auto list = lists_.find(k); list != lists_.end())
            for (const auto &[key, cell] : list->second.cells)
                if (cell.live)
                    stack.push_back(cell.host);
        // Bound outline cells are told whether in use or recycled, since tree_recycle_cell leaves
        // them in the map.
        if (auto outline = outlines_.find(k); outline != outlines_.end())
            for (const auto &[key, cell] : outline->second.cells)
                stack.push_back(cell.host);
    }
    mark_needs_measure(node);
}

// implicit_anims_ counts the nodes that hold an implicit animation, so resolve_anim can skip its
// climb at zero. Replacing one animation with another leaves the count alone; release_subtree
// lowers it for removed nodes.
void Tree::set_implicit_anim(RNode node, std::optional<zox_spec::AnimSpec> anim) {
    NodeData *n = nodes_.get(node);
    if (!n)
        return;
    bool had = n->implicit_anim.has_value();
    n->implicit_anim = std::move(anim);
    if (!had && n->implicit_anim)
        ++implicit_anims_;
    else if (had && !n->implicit_anim && implicit_anims_ > 0)
        --implicit_anims_;
}

// Decides the animation for a change: reduced motion suppresses all of them, then the current
// explicit one wins, then the implicit one of the nearest node from this one upwards. An empty
// result means no animation.
std::optional<zox_spec::AnimSpec> Tree::resolve_anim(RNode node) const {
    if (motion::reduce_motion_now())
        return std::nullopt;
    if (std::optional<zox_spec::AnimSpec> explicit_anim = anim::current_anim())
        return explicit_anim;
    if (implicit_anims_ == 0)
        return std::nullopt;
    for (std::optional<RNode> walk = node; walk; walk = parent_of(*walk))
        if (const NodeData *n = nodes_.get(*walk); n && n->implicit_anim)
            return n->implicit_anim;
    return std::nullopt;
}

void Tree::set_node_opacity(RNode node, double opacity) {
    const NodeData *n = nodes_.get(node);
    if (!n || !n->view)
        return;
    toolkit_.set_opacity(*n->view, resolve_anim(node), opacity);
}

// A node that layout has not placed yet passes a size of 0 by 0.
void Tree::set_node_transform(RNode node, const zox_geometry::Transform &transform) {
    const NodeData *n = nodes_.get(node);
    if (!n || !n->view)
        return;
    double width = n->layout.frame ? n->layout.frame->width : 0.0;
    double height = n->layout.frame ? n->layout.frame->height : 0.0;
    toolkit_.set_transform(*n->view, transform, resolve_anim(node), width, height);
}

// tooltip_set tells a tooltip that was cleared, sent as empty text, from one never set, which is
// not sent at all.
void Tree::reapply_tooltip(const NodeData &data, NativeView view) {
    if (data.tooltip_set)
        toolkit_.set_tooltip(view, data.tooltip.value_or(""));
}

// Swaps in a view the toolkit rebuilt. The node must already have a view, as the old one is read
// without a check. The new view is stored and given its tooltip before the old one is released, so
// the node never points at a released view.
void Tree::replace_view(RNode node, NativeView replacement, const char *warning) {
    NodeData *n = nodes_.get(node);
    if (!n)
        zox_process::panic("node removed while its view was replaced");
    if (n->tweaked && zox_process::log::enabled(zox_process::log::Level::Warn))
        zox_process::log::warn(kTreeTarget, warning);
    NativeView old = *n->view;
    n->view = replacement;
    reapply_tooltip(*n, replacement);
    toolkit_.release(old);
}

void Tree::set_node_selectable(RNode node, bool selectable) {
    const NodeData *n = nodes_.get(node);
    if (!n || !n->view)
        return;
    // A result means the toolkit had to rebuild the widget; an empty one means the present view
    // stays.
    std::optional<NativeView> replacement = toolkit_.set_selectable(*n->view, selectable);
    if (replacement)
        replace_view(node, *replacement,
                     "making the widget selectable rebuilt it as a different native class, discarding the "
                     "changes of an earlier tweak; apply the selectable setting before the tweak");
}

void Tree::set_node_input_traits(RNode node, const zox_spec::TextInputTraits &traits) {
    NodeData *n = nodes_.get(node);
    if (!n)
        return;
    // Content types 8, 9 and 10: password, new password, one-time code.
    n->secret_text = traits.secure || (traits.content_type >= 8 && traits.content_type <= 10);
    // The secret flag is set before this check, so a node without a view also answers
    // takes_secret_text correctly.
    if (!n->view)
        return;
    std::optional<NativeView> replacement = toolkit_.set_input_traits(*n->view, traits);
    if (!replacement)
        return;
    replace_view(node, *replacement,
                 "a text field's secure setting rebuilt the widget as a different native class, discarding "
                 "the changes of an earlier tweak; apply the secure setting before the tweak");
    // The new view has never been given a frame.
    NodeData &replaced = *nodes_.get(node);
    // Both records describe the old view; if kept, they would pass for frames the new one had
    // received.
    replaced.layout.frame.reset();
    replaced.layout.told_frame.reset();
    mark_needs_measure(node);
}

// Acts on the view native_under finds through single-child wrappers. Without one the request is
// dropped silently, unlike the drag region and focusable setters, which log a warning.
void Tree::set_node_cursor(RNode node, std::optional<zox_spec::Cursor> cursor) {
    if (auto under = native_under(node))
        toolkit_.set_cursor(under->first, cursor);
}

void Tree::set_node_drag_region(RNode node, bool region) {
    // A missing node returns quietly, so the warning below always concerns a live node.
    if (!nodes_.contains(node))
        return;
    if (auto under = native_under(node)) {
        toolkit_.set_drag_region(under->first, region);
        return;
    }
    ZOX_LOG_AT(
        zox_process::log::Level::Warn, kTreeTarget,
        "window_drag_region found no native view under the target node; give the region a piece with a "
        "native view (a background, a row)");
}

// The view may belong to a node further down, but the id passed is that of the node asked for.
void Tree::focus_node(RNode node, bool focused) {
    if (auto under = native_under(node))
        toolkit_.focus(under->first, node.node_id(), focused);
}

void Tree::set_focusable(RNode node, bool focusable) {
    if (!nodes_.contains(node))
        return;
    if (auto under = native_under(node)) {
        toolkit_.set_focusable(under->first, node.node_id(), focusable);
        return;
    }
    ZOX_LOG_AT(zox_process::log::Level::Warn, kTreeTarget,
               "set_focusable found no native view under the target node — the piece will not join the focus "
               "order");
}

// The text is stored on the node that owns the view and not on the wrapper asked for, because
// patch and replace_view look there when they send it again. Empty text is kept as a cleared
// tooltip.
void Tree::set_tooltip(RNode node, std::string_view text) {
    auto under = native_under(node);
    if (!under)
        return;
    toolkit_.set_tooltip(under->first, text);
    if (NodeData *owner = nodes_.get(under->second)) {
        owner->tooltip_set = true;
        owner->tooltip = text.empty() ? std::nullopt : std::optional<std::string>(text);
        owner->probe.tooltip = owner->tooltip;
    }
}

// disabled_ holds the roots of disabled subtrees, not each node inside. If A and its descendant B
// are both disabled, enabling A leaves B disabled through its own entry. A call that changes
// nothing stops before reaching the toolkit.
void Tree::set_subtree_enabled(RNode node, bool enabled) {
    if (!nodes_.contains(node))
        return;
    bool changed = enabled ? disabled_.erase(node) > 0 : disabled_.insert(node).second;
    if (!changed)
        return;
    walk_subtree(node, [&](RNode, const NodeData &data) {
        if (!data.view)
            return true;
        toolkit_.set_subtree_enabled(*data.view, node.node_id(), enabled);
        return false; // the toolkit handles the view's own descendants
    });
    // Runs after disabled_ has changed, because the effective state is worked out from it.
    sync_enabled_controls(node);
}

bool Tree::subtree_disabled(RNode node) const {
    if (disabled_.empty())
        return false;
    for (std::optional<RNode> walk = node; walk; walk = parent_of(*walk))
        if (disabled_.count(*walk))
            return true;
    return false;
}

// Sends each control its effective state: its own setting and no disabled ancestor. A button whose
// own setting is false stays disabled when its subtree is enabled. Kinds for which enabled_patch
// gives nothing are skipped, and the walk goes on below nodes with views.
void Tree::sync_enabled_controls(RNode node) {
    walk_subtree(node, [&](RNode key, const NodeData &data) {
        if (data.view) {
            bool effective = data.probe.enabled && !subtree_disabled(key);
            if (std::optional<std::any> patch = enabled_patch(data.kind, effective))
                toolkit_.update(*data.view, data.kind, *patch, std::nullopt);
        }
        return true;
    });
}

// Visits a node before its children, in child order. Returning false skips that node's children
// but not its siblings.
void Tree::walk_subtree(RNode node, const std::function<bool(RNode, const NodeData &)> &visit) {
    std::vector<RNode> stack{node};
    while (!stack.empty()) {
        RNode key = stack.back();
        stack.pop_back();
        const NodeData *data = nodes_.get(key);
        if (!data || !visit(key, *data))
            continue;
        // The visit may have reached the toolkit, and through it the tree: look the node up again.
        data = nodes_.get(key);
        if (!data)
            continue;
        // Pushed in reverse, so the first child is popped first.
        for (auto it = data->children.rbegin(); it != data->children.rend(); ++it)
            stack.push_back(*it);
    }
}

} // namespace zox_core
