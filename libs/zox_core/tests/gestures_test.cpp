/*
 * Exercises gestures, hit areas, drop targets, offsets and scrolling through TreeOps. Each test
 * builds nodes under root(), changes or queries them inside with_tree, and where it matters looks
 * up the node's native view to see what the toolkit was told. The offset and scroll tests lay out
 * first, because their answers come from the frames that layout assigns.
 */
#include "tree_support.h"

#include "zox_core/tree/tree_functions.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using zox_spec::GestureKind;
using zox_spec::NativeView;

class Gestures : public testing::TreeTest {
protected:
    // The lookup result is dereferenced unchecked, so the node must have a native view.
    NativeView view(RNode n) { return *toolkit().view_of(n.node_id()); }
    // A scroll node with a native view, laid out to the root's size.
    RNode scroll(RNode parent) {
        return BuildCx(parent).native("zox.scroll", std::any(), layout::FillLayout::shared(), {}, true);
    }
};

// The tree and the toolkit see different things here. The tree answers for Touches and not for
// Drag, while the view receives Drag in its place. Both Tap calls reach the view, hence the two
// Taps in its list.
TEST_F(Gestures, EnablingRecordsEachKindOnceAndTouchesGoesNativeAsDrag) {
    RNode a = label(root());
    with_tree([&](TreeOps &t) {
        t.enable_gesture(a, GestureKind::Tap);
        t.enable_gesture(a, GestureKind::Tap);
        t.enable_gesture(a, GestureKind::Touches);
        EXPECT_EQ(t.gesture_target(a, GestureKind::Tap), a);
        EXPECT_EQ(t.gesture_target(a, GestureKind::Touches), a);
        EXPECT_FALSE(t.gesture_target(a, GestureKind::Drag));
        EXPECT_EQ(t.gesture_support(GestureKind::Touches), zox_spec::Support::Unsupported);
        EXPECT_EQ(t.gesture_support(GestureKind::Pan), zox_spec::Support::Native);
    });
    EXPECT_EQ(toolkit().find(view(a))->gestures,
              (std::vector<GestureKind>{GestureKind::Tap, GestureKind::Tap, GestureKind::Drag}));
}

TEST_F(Gestures, TheOwnerOfAnInnerNodeIsItsOuterOrTheWrappersAbove) {
    RNode pad = wrapper(root());
    RNode outer = container(pad);
    RNode inner = label(outer);
    with_tree([&](TreeOps &t) {
        // Marks inner as a part of the element whose outermost node is outer, so a gesture enabled
        // on outer also belongs to inner.
        t.set_element_outer(inner, outer);
        EXPECT_FALSE(t.gesture_target(inner, GestureKind::Tap));
        t.enable_gesture(pad, GestureKind::Tap); // tried only above the outer node
        EXPECT_EQ(t.gesture_target(inner, GestureKind::Tap), pad);
        // From here both pad and outer have Tap, and the element's own outer node wins over the
        // wrapper above it.
        t.enable_gesture(outer, GestureKind::Tap);
        EXPECT_EQ(t.gesture_target(inner, GestureKind::Tap), outer);
        t.enable_gesture(outer, GestureKind::LongPress);
        // Outer has Tap and LongPress but not Drag, and is still found for Drag. The ancestor
        // query therefore matches related kinds and not just the equal one, though Pinch finds
        // nobody.
        EXPECT_EQ(t.gesture_ancestor(inner, GestureKind::Drag), outer);
        EXPECT_EQ(t.gesture_ancestor(inner, GestureKind::Tap), outer);
        EXPECT_FALSE(t.gesture_ancestor(inner, GestureKind::Pinch));
    });
}

TEST_F(Gestures, HitSlopAndDropTargets) {
    RNode a = label(root());
    with_tree([&](TreeOps &t) {
        // A node without a hit slop reads as zero insets, not as an absent value.
        EXPECT_EQ(t.hit_slop(a), (zox_geometry::Insets{0, 0, 0, 0}));
        t.set_hit_slop(a, {1, 2, 3, 4});
        EXPECT_EQ(t.hit_slop(a), (zox_geometry::Insets{1, 2, 3, 4}));
        EXPECT_FALSE(t.drop_target(a));
        t.set_drop_target(a, zox_spec::transfer::Target{"text/plain"});
        ASSERT_TRUE(t.drop_target(a));
        EXPECT_EQ(t.drop_target(a)->accepts, (std::vector<std::string>{"text/plain"}));
    });
    EXPECT_TRUE(toolkit().find(view(a))->drop_target);
    with_tree([&](TreeOps &t) { t.remove_subtree(a); });
    // The handle is stale after the removal, and the query answers with nothing instead of
    // failing.
    EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.drop_target(a); }));
}

TEST_F(Gestures, OffsetsNeedAnAncestorWithAFrame) {
    RNode box = container(root());
    RNode text = label(box);
    RNode other = label(root());
    with_tree([&](TreeOps &t) {
        t.layout_if_needed();
        EXPECT_EQ(t.offset_in(text, box), (zox_geometry::Point{0, 0}));
        // Offsets are found by walking up from the node, so a sibling of the box gives none, and
        // neither does a handle that names no node.
        EXPECT_FALSE(t.offset_in(text, other));
        EXPECT_FALSE(t.offset_in(RNode{999, 1}, box));
    });
}

TEST_F(Gestures, ScrollTargetsOfAScrollView) {
    RNode view_node = scroll(root());
    label(view_node);
    with_tree([&](TreeOps &t) { t.layout_if_needed(); });
    struct Case {
        ScrollTarget target;
        std::optional<zox_geometry::Size> content;
        bool rtl;
        zox_geometry::Rect want;
    };
    // Edge targets become a 1 × 1 rect at the edge. With content 1000 high, Bottom is at 1000 - 1
    // = 999; without a content size the 600 high viewport stands in and gives 599. Leading is on
    // the right in a right-to-left node, at 2000 - 1 = 1999. An Offset gives a rect of the
    // viewport's size, 800 × 600.
    const Case cases[] = {
        {{ScrollTarget::Top{}}, zox_geometry::Size{800, 1000}, false, {0, 0, 1, 1}},
        {{ScrollTarget::Bottom{}}, zox_geometry::Size{800, 1000}, false, {0, 999, 1, 1}},
        {{ScrollTarget::Bottom{}}, std::nullopt, false, {0, 599, 1, 1}},
        {{ScrollTarget::Leading{}}, zox_geometry::Size{2000, 600}, true, {1999, 0, 1, 1}},
        {{ScrollTarget::Leading{}}, zox_geometry::Size{2000, 600}, false, {0, 0, 1, 1}},
        {{ScrollTarget::Trailing{}}, zox_geometry::Size{2000, 600}, false, {1999, 0, 1, 1}},
        {{ScrollTarget::Offset{{10, 20}}}, std::nullopt, false, {10, 20, 800, 600}},
    };
    for (const Case &c : cases) {
        with_tree([&](TreeOps &t) {
            // The content size is set by hand, so no oversized child is needed. The direction is
            // written in each round, as the right-to-left case would otherwise carry over into the
            // next.
            tree_of(t).node(view_node)->layout.scroll_content = c.content;
            t.set_node_direction(view_node, c.rtl ? std::optional(Direction::RightToLeft) : std::nullopt);
            EXPECT_TRUE(t.scroll_to_target(view_node, c.target, false));
        });
        EXPECT_EQ(toolkit().find(view(view_node))->scrolled_to, c.want);
    }
    // The last case left the content size empty, so one is put back before the extents are asked
    // for.
    with_tree([&](TreeOps &t) {
        tree_of(t).node(view_node)->layout.scroll_content = zox_geometry::Size{800, 1000};
    });
    EXPECT_TRUE(with_tree([&](TreeOps &t) { return t.scroll_extents(view_node).has_value(); }));
    // A label is no scroll view and has none to offer, so the call reports false.
    RNode plain = label(root());
    EXPECT_FALSE(scroll_to(plain, {ScrollTarget::Top{}}));
}

TEST_F(Gestures, RevealAndAnchors) {
    RNode view_node = scroll(root());
    RNode box = container(view_node);
    RNode inner_list = leaf(box, "zox.list");
    RNode named = label(box);
    RNode nested = scroll(box);
    RNode hidden = label(nested);
    // The ids must be set before the anchors are collected. "hidden" sits inside the nested
    // scroll, which looks after its own content.
    with_tree([&](TreeOps &t) {
        t.set_id(named, "named");
        t.set_id(hidden, "hidden");
        t.layout_if_needed();
        auto anchors = t.scroll_anchors(view_node);
        ASSERT_EQ(anchors.size(), 1u); // the nested scroll's content is skipped
        EXPECT_EQ(anchors[0].id, "named");
        EXPECT_TRUE(t.scroll_reveal(named, true));
        EXPECT_FALSE(t.scroll_reveal(view_node, true)); // no scroll view above it
        // An id is looked up below the node given, here the root, and an unknown one reports
        // false.
        EXPECT_TRUE(t.scroll_to_target(root(), {ScrollTarget::Id{"named"}}, false));
        EXPECT_FALSE(t.scroll_to_target(root(), {ScrollTarget::Id{"nobody"}}, false));
        // A list can be scrolled to its top, but has no sideways edge to go to.
        EXPECT_TRUE(t.scroll_to_target(inner_list, {ScrollTarget::Top{}}, false));
        EXPECT_FALSE(t.scroll_to_target(inner_list, {ScrollTarget::Leading{}}, false));
    });
    EXPECT_TRUE(toolkit().find(view(view_node))->scrolled_to);
}

} // namespace
} // namespace zox_core
