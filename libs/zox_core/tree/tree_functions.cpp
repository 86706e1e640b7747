/*
 * Answers questions about single nodes and passes focus probes, announcements and scroll requests
 * to the thread's tree. The lookups go through try_with_tree and give none or false when the tree
 * is busy or absent, so they may be called during an access. The actions go through with_tree,
 * which stops in those cases, and they must therefore be called from outside an access.
 */
#include "zox_core/tree/tree_functions.h"

#include "zox_core/conformance/conformance.h"
#include "zox_core/tree/tree_access.h"

namespace zox_core {

std::optional<std::string> id_of(zox_spec::NodeId node) {
    auto id = try_with_tree([&](TreeOps &tree) { return tree.node_id(RNode::from_node_id(node)); });
    // Two optionals are flattened: the outer is empty when the tree could not be used, the inner
    // when the node has no id.
    return id ? *id : std::nullopt;
}

bool takes_secret_text(zox_spec::NodeId node) {
    auto secret =
        try_with_tree([&](TreeOps &tree) { return tree.takes_secret_text(RNode::from_node_id(node)); });
    return secret && *secret;
}

std::optional<std::string> label_of(zox_spec::NodeId node) {
    auto label = try_with_tree([&](TreeOps &tree) -> std::optional<std::string> {
        RNode key = RNode::from_node_id(node);
        std::optional<zox_spec::A11yProps> a11y = tree.node_a11y(key);
        // An empty label counts as missing: a label of "" with a probe value of "Save" gives
        // "Save".
        if (a11y && a11y->label && !a11y->label->empty())
            return a11y->label;
        std::optional<NodeProbe> probe = tree.node_probe(key);
        if (probe && !probe->value.empty())
            return probe->value;
        return std::nullopt;
    });
    return label ? *label : std::nullopt;
}

std::optional<RNode> focused_node() {
    return tls().tree.focused;
}

void dispatch_focus_probe(RNode node, bool focused) {
    with_tree([&](TreeOps &tree) { tree.set_probe_focused(node, focused); });
}

void announce(std::string_view text) {
    // Noted before the access, so the announcement is on record even if with_tree stops.
    conformance::note_announcement(text);
    with_tree([&](TreeOps &tree) { tree.app().announce(text, false); });
}

void announce_urgent(std::string_view text) {
    conformance::note_announcement(text);
    with_tree([&](TreeOps &tree) { tree.app().announce(text, true); });
}

bool scroll_to(RNode node, const ScrollTarget &target) {
    return with_tree([&](TreeOps &tree) { return tree.scroll_to_target(node, target, true); });
}

} // namespace zox_core
