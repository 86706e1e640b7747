/*
 * Keeps a disclosure header and its expanded flag in step, and lays out the group's content under
 * that header. A change of the flag patches the node and its accessibility state; a toggle or tap
 * on the node sets the flag, which leads back to the same patch. The layout measures the node
 * itself as the header and uses only the first child as content.
 */
#include "zox_pieces/disclosure/disclosure.h"

#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/control_props.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/untrack.h"

#include <algorithm>

namespace zox_pieces::disclosure {

using namespace zox_core;
using zox_spec::DisclosurePatch;
using zox_spec::Event;

namespace {
zox_spec::A11yProps expanded_props(bool expanded) {
    zox_spec::A11yProps props;
    props.role = zox_spec::RoleKind::Toggle;
    props.expanded = expanded;
    return props;
}
} // namespace

RNode native_header(BuildCx cx, TextSource title, zox_reactive::AnyBinding<bool> expanded, bool triangle) {
    bool open = expanded.get_untracked();
    RNode node = cx.leaf("zox.piece.disclosure", zox_spec::DisclosureProps{title.initial(), open, triangle});
    bind_header(cx, node, std::move(title), expanded);
    return node;
}

void bind_header(BuildCx cx, RNode node, TextSource title, zox_reactive::AnyBinding<bool> expanded) {
    bool open = expanded.get_untracked();
    with_tree([&](TreeOps &tree) { tree.set_a11y(node, expanded_props(open)); });
    title.bind_to(node, [](RNode n, std::string text) {
        with_tree([&](TreeOps &tree) {
            tree.patch(n, std::any(DisclosurePatch{DisclosurePatch::Title{text}}), true);
        });
    });
    // The drawn state and the accessibility state change in the same tree access, so the two do
    // not drift apart.
    zox_reactive::bind_seeded(
        open, [expanded] { return expanded.get(); },
        [node](const bool &now) {
            with_tree([&](TreeOps &tree) {
                tree.patch(node, std::any(DisclosurePatch{DisclosurePatch::Expanded{now}}), true);
                tree.set_a11y(node, expanded_props(now));
            });
        });
    cx.on(node, [expanded](const Event &e) {
        bool current = expanded.get_untracked();
        std::optional<bool> next;
        // A toggle event carries the new state, while a tap carries none and so means the opposite
        // of the current one.
        if (const auto *toggle = e.get_if<Event::Toggle>())
            next = toggle->on;
        else if (e.is<Event::Tap>())
            next = !current;
        // Setting only on a real change ends the circle: a toggle event that repeats the state
        // just patched in goes no further.
        if (next && *next != current)
            zox_reactive::untrack([&] { expanded.set(*next); });
    });
}

// With inset 10, a proposed width of 200 offers the content 180. A 200 by 30 header over 180 by 50
// content then gives 200 by 90: 30 + 50 + 10.
layout::Size ExpanderLayout::measure(layout::LayoutOps &ops, std::span<const RNode> children,
                                     layout::Proposal proposal) const {
    layout::Size header = ops.measure_leaf(proposal);
    if (children.empty())
        return header;
    std::optional<double> width;
    if (proposal.width)
        width = std::max(*proposal.width - 2 * inset_, 0.0);
    layout::Size content = ops.measure_child(children.front(), {width, std::nullopt});
    double w = std::max(header.width, content.width + 2 * inset_);
    double h = header.height;
    // Content without height adds no inset either, so the group is just its header. With a header
    // of 30 and an inset of 10, content 5 high adds 15, or 30 when keep_header_ is set.
    if (content.height > 0)
        h += std::max(content.height + inset_, keep_header_ ? header.height : 0.0);
    return {w, h};
}

void ExpanderLayout::place(layout::LayoutOps &ops, std::span<const RNode> children, layout::Rect rect) const {
    if (children.empty())
        return;
    // Measured again at the final width, since the header's height may depend on it and the
    // content starts right below.
    double header = ops.measure_leaf({rect.width, std::nullopt}).height;
    ops.place_child_native(children.front(), {inset_, header, std::max(rect.width - 2 * inset_, 0.0),
                                              std::max(rect.height - header - inset_, 0.0)});
}

} // namespace zox_pieces::disclosure
