/*
 * Checks how the node tree changes when nodes are attached, moved, reordered, patched, measured
 * and removed, and which calls then reach the toolkit. The usual path is to build nodes with the
 * shared helpers, clear the toolkit's record, run an operation through with_tree, and compare the
 * tree's own child list with the toolkit's. The two lists can differ, because a layout-only node
 * is in the tree but has no native view, so its views appear under the nearest native parent. The
 * record must be cleared after the setup, or the building calls would be counted with those under
 * test.
 */
#include "tree_support.h"

#include "zox_core/layout/engine.h"

#include "zox_spec/props/node_patches.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using zox_spec::NativeView;
using zox_spec::NodeId;

// A key packs into 64 bits, the version in the upper 32 and the index in the lower 32, and must
// survive the trip back.
TEST(NodeIdConversion, VersionHighIndexLow) {
    RNode key{5, 3};
    NodeId id = key.node_id();
    // Index 5 and version 3 give 3 × 4294967296 + 5 = 12884901893.
    EXPECT_EQ(id.value, 3ull * (1ull << 32) + 5);
    EXPECT_EQ(RNode::from_node_id(id), key);
    // Live slots have odd versions: the lowest bit comes back set.
    EXPECT_EQ(RNode::from_node_id(NodeId{(4ull << 32) | 7}), (RNode{7, 5}));
    EXPECT_TRUE(NodeId::application().is_application());
    // The application takes the value with all 64 bits set.
    EXPECT_EQ(NodeId::application().value, ~0ull);
}

class TreeStructure : public testing::TreeTest {
protected:
    // The lookup is dereferenced unchecked, so the node must be live and have a handle. Read the
    // handle before removing the node if it is needed afterwards.
    NativeView view(RNode node) {
        return *with_tree([&](TreeOps &t) { return t.node_handle_any(node); });
    }
    // Lists the tree's own children, layout-only nodes included, unlike the toolkit's list of
    // views.
    std::vector<RNode> children(RNode node) {
        return with_tree([&](TreeOps &t) { return t.children_of(node); });
    }
};

TEST_F(TreeStructure, AttachAtPastTheEndAppends) {
    RNode a = label(root());
    RNode b = detached("zox.label", true);
    // The root has one child, so index 99 is clamped to 1 instead of failing.
    with_tree([&](TreeOps &t) { t.attach_at(root(), b, 99); });
    EXPECT_EQ(children(root()), (std::vector<RNode>{a, b}));
    EXPECT_EQ(toolkit().children(root_view()), (std::vector<NativeView>{view(a), view(b)}));
}

TEST_F(TreeStructure, TwoNativesOfALayoutOnlyNodeGoInAtConsecutiveIndices) {
    RNode first = label(root());
    // The group has no view of its own, so x and y stay outside the toolkit's root until the group
    // is attached.
    RNode group = detached("zox.layout", false);
    RNode x = label(group);
    RNode y = label(group);
    RNode last = label(root());
    EXPECT_TRUE(toolkit().children(root_view()).size() == 2); // nothing of the detached group yet
    toolkit().clear_calls();
    // Index 1 is a position among the root's tree children. The group's two views take native
    // positions 1 and 2, which pushes last from 1 to 3.
    with_tree([&](TreeOps &t) { t.attach_at(root(), group, 1); });
    auto inserts = toolkit().calls("insert");
    // An assertion that stops the test, since the lines below index both entries.
    ASSERT_EQ(inserts.size(), 2u);
    EXPECT_EQ(inserts[0].child, view(x));
    EXPECT_EQ(inserts[0].index, 1u);
    EXPECT_EQ(inserts[1].child, view(y));
    EXPECT_EQ(inserts[1].index, 2u);
    EXPECT_EQ(toolkit().children(root_view()),
              (std::vector<NativeView>{view(first), view(x), view(y), view(last)}));
    EXPECT_TRUE(toolkit().failures().empty());
}

TEST_F(TreeStructure, WrapperChainsAnswerAtMostSixteenDeep) {
    struct Case {
        int wrappers;
        bool found;
    };
    // The top node and at most fifteen below it are examined.
    for (Case c : {Case{15, true}, Case{16, false}, Case{17, false}}) {
        // The top counts as the first wrapper, which is why the loop starts at 1: a case of 15
        // adds 14 more below it.
        RNode top = wrapper(root());
        RNode at = top;
        for (int i = 1; i < c.wrappers; ++i)
            at = wrapper(at);
        RNode leaf_node = label(at);
        // The search goes down from the top and yields a node key, not a native handle. With 15
        // wrappers the label is the sixteenth node examined and is found; with 16 it would be the
        // seventeenth.
        auto found = with_tree([&](TreeOps &t) { return t.native_view_of(top); });
        EXPECT_EQ(found.has_value(), c.found) << c.wrappers;
        if (found) {
            EXPECT_EQ(*found, leaf_node);
        }
        auto above = with_tree([&](TreeOps &t) { return t.wrappers_above(leaf_node); });
        // The walk upwards has the same limit but gives a shortened list instead of nothing: 15
        // wrappers give 15, while 16 and 17 both give 16.
        EXPECT_EQ(above.size(), std::size_t(std::min(c.wrappers, 16)));
        // Clears the chain so that the next case starts under an empty root.
        with_tree([&](TreeOps &t) { t.remove_subtree(top); });
    }
}

TEST_F(TreeStructure, ReparentRefusesItsOwnSubtreeAndKeepsOrderUnderTheSameParent) {
    RNode box = container(root());
    RNode inner = container(box);
    RNode a = label(root());
    // Moving box under its own descendant would make a cycle, so the call returns false and
    // changes nothing.
    EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.reparent(box, inner, 0); }));
    EXPECT_EQ(children(root()), (std::vector<RNode>{box, a}));
    toolkit().clear_calls();
    // A move within the same parent succeeds but ignores the index: a stays at position 1 although
    // 0 was asked, and the toolkit hears nothing.
    EXPECT_TRUE(with_tree([&](TreeOps &t) { return t.reparent(a, root(), 0); }));
    EXPECT_EQ(children(root()), (std::vector<RNode>{box, a}));
    EXPECT_EQ(toolkit().calls().size(), 0u);
    // The root lies above each node here, so it is refused by the same rule.
    EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.reparent(root(), box, 0); }));
    // A real change of parent moves the native view too, so a leaves the root's view for inner's.
    EXPECT_TRUE(with_tree([&](TreeOps &t) { return t.reparent(a, inner, 0); }));
    EXPECT_EQ(toolkit().children(view(inner)), (std::vector<NativeView>{view(a)}));
    EXPECT_TRUE(toolkit().failures().empty());
}

TEST_F(TreeStructure, ReorderChildrenMovesNativesOnlyWhenTheOrderChanges) {
    RNode a = label(root());
    RNode b = label(root());
    RNode c = label(root());
    toolkit().clear_calls();
    // The order already holds, so no view may be moved.
    with_tree([&](TreeOps &t) { t.reorder_children(root(), {a, b, c}); });
    EXPECT_EQ(toolkit().calls().size(), 0u);
    with_tree([&](TreeOps &t) { t.reorder_children(root(), {c, a, b}); });
    // Moving c alone would give the same order, but once the order differs each of the three views
    // is moved.
    EXPECT_EQ(toolkit().count("move_child"), 3u);
    EXPECT_EQ(toolkit().children(root_view()), (std::vector<NativeView>{view(c), view(a), view(b)}));
}

TEST_F(TreeStructure, ReorderChildrenRefusesAnythingButAPermutation) {
    RNode a = label(root());
    RNode b = label(root());
    RNode stranger = detached("zox.label", true);
    toolkit().clear_calls();
    // In turn: a child missing, one repeated, one repeated beyond the full set, one swapped for a
    // stranger, an empty order, and a full set with a stranger added. A check of the length alone
    // would let {a, a} and {a, stranger} through.
    const std::vector<std::vector<RNode>> bad = {{a}, {a, a}, {a, b, b}, {a, stranger}, {}, {b, a, stranger}};
    for (const auto &order : bad) {
        EXPECT_EQ(panic_text([&] { with_tree([&](TreeOps &t) { t.reorder_children(root(), order); }); }),
                  "reorder_children needs each current child exactly once");
        // Checked after each case, because the order must be refused before anything moves; a
        // half-applied one would also spoil the cases that follow.
        EXPECT_EQ(children(root()), (std::vector<RNode>{a, b}));
    }
    EXPECT_EQ(toolkit().calls().size(), 0u);
}

TEST_F(TreeStructure, AttachRefusesAPlacedChildOrOneAboveItsParent) {
    RNode box = container(root());
    RNode inner = container(box);
    RNode a = label(root());
    toolkit().clear_calls();
    struct Case {
        RNode parent;
        RNode child;
        std::string message;
    };
    // The order of the checks shows in the messages. Box is both placed and above inner, and the
    // message about its existing parent wins. The root has no parent, so it gets as far as the
    // check for ancestors.
    const Case cases[] = {
        {box, a, "attach of a child that already has a parent; detach it first (reparent moves a node)"},
        {root(), a, "attach of a child that already has a parent; detach it first (reparent moves a node)"},
        {inner, box, "attach of a child that already has a parent; detach it first (reparent moves a node)"},
        {inner, root(), "attach of a child that lies above its new parent"},
        {RNode{999, 1}, a, "attach to missing parent"},
        {box, RNode{999, 1}, "attach missing child"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(panic_text([&] { with_tree([&](TreeOps &t) { t.attach_at(c.parent, c.child, 0); }); }),
                  c.message);
    // The ancestor check must also work in a tree that hangs from no window: loose has no parent,
    // but under is its child.
    RNode loose = detached("zox.layout", false);
    RNode under = label(loose);
    EXPECT_EQ(panic_text([&] { with_tree([&](TreeOps &t) { t.attach(under, loose); }); }),
              "attach of a child that lies above its new parent");
    EXPECT_EQ(children(root()), (std::vector<RNode>{box, a}));
    EXPECT_EQ(children(box), (std::vector<RNode>{inner}));
    // The label made under loose adds no insert either, as loose has no view to insert into.
    EXPECT_EQ(toolkit().count("insert"), 0u);
    EXPECT_TRUE(toolkit().failures().empty());
}

TEST_F(TreeStructure, RemovedViewsAreReleasedAfterTheNextLayout) {
    RNode box = container(root());
    RNode a = label(box);
    RNode w = wrapper(box);
    RNode b = label(w);
    // Handles are read now because the nodes can no longer be looked up after the removal.
    NativeView box_view = view(box), a_view = view(a), b_view = view(b);
    with_tree([](TreeOps &t) { t.layout_if_needed(); });
    with_tree([&](TreeOps &t) { t.remove_subtree(box); });
    for (RNode n : {box, a, w, b})
        EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.node_exists(n); }));
    // Removal takes the view from its parent at once, but the release waits for the next layout.
    EXPECT_FALSE(toolkit().find(box_view)->released);
    EXPECT_EQ(toolkit().count("remove"), 1u); // only the subtree's top view leaves its parent

    // A new label gives the next layout a frame to set, so the order of framing and releasing can
    // be seen.
    label(root());
    toolkit().clear_calls();
    with_tree([](TreeOps &t) { t.layout_if_needed(); });
    std::vector<std::string> ops = toolkit().ops({"set_frame", "release_piece", "release"});
    // The frame comes first, then one release_piece and release pair for each of box, a and b. The
    // wrapper w has no view and adds no pair.
    std::vector<std::string> want = {"set_frame", "release_piece", "release", "release_piece",
                                     "release",   "release_piece", "release"};
    EXPECT_EQ(ops, want);
    for (NativeView v : {box_view, a_view, b_view})
        EXPECT_TRUE(toolkit().find(v)->released);
    EXPECT_TRUE(toolkit().detached_views().empty());
}

TEST_F(TreeStructure, CapabilityByOrdinal) {
    auto cap = static_cast<zox_spec::Cap>(3);
    toolkit().answers().capabilities[cap] = zox_spec::Support::Composed;
    EXPECT_EQ(capability(zox_spec::cap_ordinal(cap)), zox_spec::Support::Composed);
    // The last capabilities of the table are asked too, not answered unsupported.
    for (zox_spec::Cap last : {zox_spec::Cap::NavDrawer, zox_spec::Cap::FormTrailing,
                               zox_spec::Cap::FieldLabel, zox_spec::Cap::NavLargeTitle}) {
        toolkit().answers().capabilities[last] = zox_spec::Support::Composed;
        EXPECT_EQ(capability(zox_spec::cap_ordinal(last)), zox_spec::Support::Composed) << last;
    }
    // The count itself is one past the last ordinal, so it must be answered without reaching the
    // table, as must 255, the largest value the parameter's type holds.
    EXPECT_EQ(capability(static_cast<std::uint8_t>(zox_spec::kCapCount)), zox_spec::Support::Unsupported);
    EXPECT_EQ(capability(255), zox_spec::Support::Unsupported);
}

TEST_F(TreeStructure, PatchRefreshesTheProbeAndReachesTheView) {
    RNode text = label(root(), "before");
    with_tree([&](TreeOps &t) { t.layout_if_needed(); });
    // Both checks run before another layout, so the patch itself must mark the layout dirty and
    // refresh the probe.
    with_tree([&](TreeOps &t) {
        t.patch(text, zox_spec::LabelPatch{zox_spec::LabelPatch::Text{"after", {}}}, true);
        EXPECT_TRUE(tree_of(t).layout_dirty());
        EXPECT_EQ(t.node_probe(text)->value, "after");
    });
    const auto &patches = toolkit().find(view(text))->patches;
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_FALSE(patches[0].anim);
}

TEST_F(TreeStructure, AButtonPatchPutsTheStoredTooltipBack) {
    RNode button = BuildCx(root()).leaf("zox.button", zox_spec::ButtonProps{"Go", {}, {}, true, false});
    with_tree([&](TreeOps &t) { t.set_tooltip(button, "tip"); });
    // Drops the first set_tooltip from the record, so the one expected below can come only from
    // the patch.
    toolkit().clear_calls();
    with_tree([&](TreeOps &t) {
        t.patch(button, zox_spec::ButtonPatch{zox_spec::ButtonPatch::Title{"Stop"}}, false);
    });
    // The patch holds just a title, so the tooltip comes from the text the tree kept. It must
    // follow the update in order to restore what the update may have replaced.
    EXPECT_EQ(toolkit().ops({"update", "set_tooltip"}), (std::vector<std::string>{"update", "set_tooltip"}));
    EXPECT_EQ(toolkit().find(view(button))->tooltip, "tip");
}

TEST_F(TreeStructure, MeasureInvalidationStopsAtABoundaryWithoutACachedBaseline) {
    // The final true makes this container a measure boundary; the shared container helper passes
    // false.
    RNode boundary =
        BuildCx(root()).native("zox.container", std::any(), layout::FillLayout::shared(), {}, true);
    RNode text = label(boundary);
    toolkit().set_natural_size("zox.label", {40, 10});
    with_tree([](TreeOps &t) { t.layout_if_needed(); });
    auto cached = [&](RNode n) {
        return with_tree([&](TreeOps &t) { return tree_of(t).node(n)->layout.has_cached_measurement(); });
    };
    // All three must start out cached, or the checks for dropped measurements would pass without
    // proving anything.
    ASSERT_TRUE(cached(root()) && cached(boundary) && cached(text));
    // No baseline of the boundary was asked: its parent keeps its measurement.
    with_tree([&](TreeOps &t) { t.mark_needs_measure(text); });
    EXPECT_FALSE(cached(text) || cached(boundary));
    EXPECT_TRUE(cached(root()));
    // The root keeps its measurement but is marked unplaced, so the next layout still places its
    // content again.
    EXPECT_TRUE(with_tree([&](TreeOps &t) { return tree_of(t).node(root())->layout.unplaced; }));
    // A cached baseline depends on the content, so the invalidation passes on.
    with_tree([](TreeOps &t) { t.layout_if_needed(); });
    with_tree([&](TreeOps &t) {
        // NoBaseline records that the question was asked and the answer was none. That answer also
        // depends on the content, so it counts as cached and lets the invalidation through to the
        // root.
        tree_of(t).node(boundary)->layout.baseline_cache.state = layout::BaselineCache::State::NoBaseline;
    });
    with_tree([&](TreeOps &t) { t.mark_needs_measure(text); });
    EXPECT_FALSE(cached(text) || cached(boundary) || cached(root()));
}

TEST_F(TreeStructure, AppendingUnderAMeasuredParentMeasuresItAgain) {
    // The parent's cached size would otherwise hide the new child.
    toolkit().set_natural_size("zox.label", {40, 10});
    RNode box = BuildCx(root()).layout_only(layout::FillLayout::shared(), {}, false);
    label(box);
    with_tree([&](TreeOps &t) {
        t.layout_if_needed();
        // Fills the box's cached size with 40 by 10, the value a missed invalidation would return
        // later.
        EXPECT_EQ(layout::measure_node(tree_of(t), box, {}), (zox_geometry::Size{40, 10}));
    });
    toolkit().set_natural_size("zox.label", {90, 30});
    RNode wide = label(box);
    with_tree([&](TreeOps &t) {
        EXPECT_TRUE(t.node_exists(wide));
        // The wider label must show at once, without a layout pass in between.
        EXPECT_EQ(layout::measure_node(tree_of(t), box, {}), (zox_geometry::Size{90, 30}));
    });
}

TEST_F(TreeStructure, RootSizeChangesReframeOnlyPastAQuarterPoint) {
    RNode text = label(root());
    with_tree([](TreeOps &t) { t.layout_if_needed(); });
    EXPECT_EQ(toolkit().find(view(text))->frame, (zox_geometry::Rect{0, 0, 800, 600}));
    struct Case {
        double width;
        bool reframed;
    };
    // The cases run in order on one tree. 800.2 is 0.2 from the framed 800 and is ignored; 800.5
    // is past a quarter point and reframes; the same 800.5 again is no change.
    for (Case c : {Case{800.2, false}, Case{800.5, true}, Case{800.5, false}}) {
        toolkit().clear_calls();
        with_tree([&](TreeOps &t) {
            t.set_root_size(root(), c.width, 600);
            t.layout_if_needed();
        });
        EXPECT_EQ(toolkit().count("set_frame"), c.reframed ? 1u : 0u) << c.width;
    }
}

TEST_F(TreeStructure, StaleKeysAreAbsentNodes) {
    RNode gone = label(root());
    with_tree([&](TreeOps &t) { t.remove_subtree(gone); });
    with_tree([&](TreeOps &t) {
        EXPECT_FALSE(t.node_exists(gone));
        EXPECT_EQ(t.child_count(gone), 0u);
        EXPECT_FALSE(t.parent_of(gone));
        EXPECT_FALSE(t.node_kind(gone));
        EXPECT_FALSE(t.read_native(gone));
        EXPECT_FALSE(t.reparent(gone, root(), 0));
        // Neither this patch nor the second removal may throw: a stale key is ignored, and a query
        // on it gives an empty or zero answer.
        t.patch(gone, zox_spec::LabelPatch{}, true);
        t.remove_subtree(gone);
        EXPECT_EQ(layout::measure_node(tree_of(t), gone, {}), (zox_geometry::Size{0, 0}));
    });
}

} // namespace
} // namespace zox_core
