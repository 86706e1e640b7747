/*
 * Swaps the single branch inside a container as a condition changes, and builds slot content in
 * its own scope. When::build creates the container, shows the first branch, then watches the
 * condition. Each change goes through show, which ends the old branch's scope, removes its nodes
 * and builds the new branch. The shared BranchSlot carries the live scope from one switch to the
 * next.
 */
#include "zox_pieces/structure/when.h"

#include "zox_pieces/leaves/label.h"

#include "zox_core/layout/pass_through.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/untrack.h"

#include "zox_process/core/panic.h"

namespace zox_pieces {

using namespace zox_core;

namespace {

struct BranchSlot {
    std::optional<zox_reactive::Scope> scope;
    bool busy = false;
};

void show(RNode node, zox_reactive::Scope owner, BranchSlot &slot, const When::Branch &branch) {
    if (slot.busy)
        zox_process::panic("When: a branch switched while it was being built");
    // The container may be gone by the time a change arrives; nothing is built then.
    if (!with_tree([&](TreeOps &tree) { return tree.node_exists(node); }))
        return;
    slot.busy = true;
    if (slot.scope) {
        slot.scope->dispose();
        slot.scope.reset();
    }
    with_tree([&](TreeOps &tree) {
        // The child list is fetched again after each removal, so a removed node isn't visited
        // twice.
        for (std::vector<RNode> left = tree.children_of(node); !left.empty(); left = tree.children_of(node))
            tree.remove_subtree(left.front());
    });
    zox_reactive::Scope scope = zox_reactive::Scope::create_child(owner);
    // Stored before the branch runs, so that after a throw the next switch still disposes this
    // scope.
    slot.scope = scope;
    if (branch) {
        try {
            // Untracked, so signals read while building don't become dependencies of an effect
            // running around this call.
            scope.enter([&] { zox_reactive::untrack([&] { (*branch)().build(BuildCx(node)); }); });
        } catch (...) {
            slot.busy = false;
            throw;
        }
    }
    slot.busy = false;
}

} // namespace

RNode When::build(BuildCx cx) && {
    layout::LayoutHints transparent;
    transparent.transparent = true;
    RNode node = cx.layout_only(layout::PassThrough::shared(), transparent, false);
    // Later switches create their scopes under this one, whatever scope is current by then.
    zox_reactive::Scope owner = zox_reactive::Scope::current();
    auto slot = std::make_shared<BranchSlot>();
    bool value = zox_reactive::untrack([&] { return (*condition_)(); });
    auto last = std::make_shared<bool>(value);
    show(node, owner, *slot, value ? then_ : otherwise_);
    Condition condition = condition_;
    Branch then = then_;
    Branch otherwise = otherwise_;
    zox_reactive::watch([condition] { return (*condition)(); },
                        [node, owner, slot, last, then, otherwise](const bool &now) {
                            // A condition recomputed to the value already shown keeps its branch
                            // and that branch's state.
                            if (now == *last)
                                return;
                            *last = now;
                            show(node, owner, *slot, now ? then : otherwise);
                        });
    return node;
}

RNode build_empty_page(BuildCx cx) {
    return Label(TextSource()).build(cx);
}

bool built_a_node(RNode node) {
    return with_tree([&](TreeOps &tree) { return tree.node_exists(node); });
}

SlotBuilder slot_builder_plain(PieceFactory factory) {
    return [factory](RNode host) {
        zox_reactive::Scope scope = zox_reactive::Scope::child();
        scope.enter([&] { (*factory)().build(BuildCx(host)); });
        return SlotContent{scope, [](std::uint64_t) {}};
    };
}

} // namespace zox_pieces
