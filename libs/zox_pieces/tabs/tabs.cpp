/*
 * Patches a built tab host as its flag changes, and hands an already built node to a new parent by
 * reparenting it, so its subtree isn't built again.
 */
#include "zox_pieces/tabs/tabs.h"

#include "zox_core/layout/pass_through.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/node_patches.h"

#include "zox_reactive/effect.h"

namespace zox_pieces::tabs {

using namespace zox_core;

RNode TabChromeHost::build(BuildCx cx) && {
    RNode node = std::move(host_).build(cx);
    Reactive<bool> flag = flag_;
    // The seed is read untracked, so the surrounding build doesn't come to depend on the flag.
    zox_reactive::bind_seeded(
        flag.get_untracked(), [flag] { return flag.get(); },
        [node](const bool &on) {
            with_tree(
                [&](TreeOps &tree) { tree.patch(node, std::any(zox_spec::DocumentTabsPatch{on}), true); });
        });
    return node;
}

RNode MoveTab::build(BuildCx cx) && {
    RNode parent = cx.parent();
    bool moved = with_tree([&](TreeOps &tree) {
        // The child count as index appends: under a parent with two children the node goes to
        // index 2.
        return tree.node_exists(node_) && tree.reparent(node_, parent, tree.child_count(parent));
    });
    if (moved)
        return node_;
    RNode placeholder = cx.layout_only(layout::PassThrough::shared(), {}, false);
    with_tree([&](TreeOps &tree) { tree.set_a11y(placeholder, zox_spec::A11yProps{}); });
    return placeholder;
}

} // namespace zox_pieces::tabs
