// Element ids, probes and lookup on the tree.
#include "zox_core/tree/tree.h"

#include "zox_core/ids/element_id.h"
#include "zox_core/state/tls_root.h"
#include "zox_core/windows/windows.h"

namespace zox_core {

// Files the family of the id, stores the id on the node and merges it into the accessibility
// properties. Without a view the merged properties just stay on the node. An unknown node returns
// first, so no family is recorded for it.
void Tree::set_id(RNode node, std::string_view id) {
    NodeData *n = nodes_.get(node);
    if (!n)
        return;
    mounted_families_.emplace(element_id::family_of(id));
    n->id = std::string(id);
    zox_spec::A11yProps change;
    change.identifier = std::string(id);
    n->a11y.merge(change);
    if (n->view) {
        // View and merged properties are copied out, and the node is looked up again after the
        // toolkit call, so nothing depends on n staying valid across it.
        zox_spec::NativeView view = *n->view;
        zox_spec::A11yProps merged = n->a11y;
        toolkit_.set_a11y(view, merged);
        // The accessibility update may overwrite the tooltip.
        if (const NodeData *after = nodes_.get(node); after && after->tooltip_set)
            toolkit_.set_tooltip(view, after->tooltip.value_or(""));
    }
}

void Tree::set_id_alias(RNode node, std::string_view alias) {
    NodeData *n = nodes_.get(node);
    if (!n)
        return;
    mounted_families_.emplace(element_id::family_of(alias));
    n->alias = std::string(alias);
}

std::vector<std::string> Tree::mounted_id_families() const {
    return std::vector<std::string>(mounted_families_.begin(), mounted_families_.end());
}

// A match under the focused window, or under the root node when no window has focus, wins over
// matches elsewhere. If there is none, the first match in slot order is returned, so an id used in
// two windows resolves to the focused one.
std::optional<RNode> Tree::find_by_id(std::string_view id) const {
    RNode target = windows::focused_window().value_or(root_node());
    std::optional<RNode> first;
    std::optional<RNode> found;
    const_cast<zox_process::SlotMap<RNode, NodeData> &>(nodes_).for_each([&](RNode key, const NodeData &n) {
        // The visit cannot be stopped early, so once a match is found the remaining nodes return
        // at once.
        if (found)
            return;
        if (n.id != id && n.alias != id)
            return;
        if (!first)
            first = key;
        // Climbs to the window root that holds the match. A chain that ends without reaching one
        // leaves the node as a fallback in first.
        for (std::optional<RNode> walk = key; walk;) {
            if (is_window_root(*walk)) {
                if (*walk == target)
                    found = key;
                return;
            }
            std::optional<RNode> up = parent_of(*walk);
            // A cell is held by its list or outline, outside the parent chain.
            if (!up && node_kind(*walk) == std::optional<std::string_view>("zox.list_cell"))
                up = cell_host(*walk);
            walk = up;
        }
    });
    return found ? found : first;
}

std::optional<NodeProbe> Tree::node_probe(RNode node) const {
    const NodeData *n = nodes_.get(node);
    if (!n)
        return std::nullopt;
    // The probe is a copy: a disabled ancestor shows in the result without changing the stored
    // flag.
    NodeProbe probe = n->probe;
    if (subtree_disabled(node))
        probe.enabled = false;
    return probe;
}

void Tree::set_probe_focused(RNode node, bool focused) {
    NodeData *n = nodes_.get(node);
    if (!n)
        return;
    n->probe.focused = focused;
    for (RNode wrapper : wrappers_above(node))
        nodes_.get(wrapper)->probe.focused = focused;
    const NodeData *current = n;
    // Passes the flag down through viewless nodes with a single child, at most 16 levels. The
    // first node that has a view still receives it, then the descent ends.
    for (int step = 0; step < 16 && !current->view && current->children.size() == 1; ++step) {
        NodeData *child = nodes_.get(current->children.front());
        if (!child)
            break;
        child->probe.focused = focused;
        current = child;
    }
    // Losing focus clears the record only if it still names this node. If B gains focus before A
    // reports its loss, B stays recorded.
    std::optional<RNode> &recorded = tls().tree.focused;
    if (focused)
        recorded = node;
    else if (recorded == node)
        recorded.reset();
}

void Tree::set_probe_selected(RNode node, bool selected, std::int64_t index) {
    NodeData *n = nodes_.get(node);
    if (!n)
        return;
    // Selected with index 3 stores 3 and 3.0; unselected stores -1 and -1.0 whatever the index.
    n->probe.selected = selected ? index : -1;
    n->probe.number = double(n->probe.selected);
}

void Tree::set_probe_value(RNode node, std::string text, double number) {
    NodeData *n = nodes_.get(node);
    if (!n)
        return;
    n->probe.value = std::move(text);
    n->probe.number = number;
}

// Combines what the toolkit shows for the node and its ancestors: opacities multiply (0.5 inside
// 0.5 gives 0.25), translations add up, and the nearest background wins. The frame comes from the
// node alone. Nodes without a view are skipped.
std::optional<zox_spec::Displayed> Tree::read_displayed(RNode node) {
    const NodeData *start = nodes_.get(node);
    if (!start)
        return std::nullopt;
    zox_spec::Displayed out;
    bool any_opacity = false;
    double opacity = 1.0;
    for (std::optional<RNode> walk = node; walk; walk = parent_of(*walk)) {
        const NodeData *n = nodes_.get(*walk);
        if (!n || !n->view)
            continue;
        zox_spec::Displayed d = toolkit_.read_displayed(*n->view);
        if (d.opacity) {
            opacity *= *d.opacity;
            any_opacity = true;
        }
        if (d.translation) {
            zox_geometry::Point sum = out.translation.value_or(zox_geometry::Point{0.0, 0.0});
            sum.x += d.translation->x;
            sum.y += d.translation->y;
            out.translation = sum;
        }
        if (!out.background && d.background)
            out.background = d.background;
        if (*walk == node)
            out.frame = d.frame;
    }
    // Opacity stays empty when no view reported one, which callers can tell apart from a reported
    // 1.0.
    if (any_opacity)
        out.opacity = opacity;
    return out;
}

std::optional<zox_geometry::Rect> Tree::node_frame(RNode node) const {
    const NodeData *n = nodes_.get(node);
    return n ? n->layout.frame : std::nullopt;
}

} // namespace zox_core
