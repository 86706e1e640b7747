/*
 * Checks how settings made on tree nodes, such as direction, animation, enabled state and
 * tooltips, arrive at the native views of the test toolkit. A test builds a few nodes, changes
 * them inside with_tree and then reads the calls and view states the toolkit recorded. Wrapper
 * nodes have no view of their own, so a setting made on one has to find the view beneath it.
 * Several tests also compare what the tree remembers with what it sent.
 */
#include "tree_support.h"

#include "zox_spec/props/node_patches.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using namespace zox_spec;

class Presentation : public testing::TreeTest {
protected:
    // The node must have a native view, as the lookup is dereferenced unchecked; do not pass a
    // wrapper.
    NativeView view(RNode n) { return *toolkit().view_of(n.node_id()); }
};

TEST_F(Presentation, DirectionOverridesTellEachViewOnce) {
    RNode box = container(root());
    RNode w = wrapper(box);
    RNode a = label(w);
    RNode b = label(box);
    // Three views hear of it: box, b, and a through its wrapper. The wrapper has no view, so the
    // count is 3 and not 4.
    with_tree([&](TreeOps &t) { t.set_node_direction(box, Direction::RightToLeft); });
    for (RNode n : {box, a, b})
        EXPECT_EQ(toolkit().find(view(n))->right_to_left, true);
    EXPECT_EQ(toolkit().count("set_layout_direction"), 3u);
    with_tree([&](TreeOps &t) {
        EXPECT_TRUE(t.node_direction(a));
        t.set_node_direction(box, Direction::RightToLeft); // unchanged: nothing
    });
    EXPECT_EQ(toolkit().count("set_layout_direction"), 3u);
    // Removing the override tells the same three views again, 3 + 3 = 6, and they fall back to
    // left to right.
    with_tree([&](TreeOps &t) { t.set_node_direction(box, std::nullopt); });
    EXPECT_EQ(toolkit().count("set_layout_direction"), 6u);
    for (RNode n : {box, a, b})
        EXPECT_EQ(toolkit().find(view(n))->right_to_left, false);
    // With the last override gone the tree no longer keeps directions at all.
    EXPECT_FALSE(with_tree([](TreeOps &t) { return t.keeps_directions(); }));
}

TEST_F(Presentation, ImplicitAnimationsAndReducedMotion) {
    RNode box = container(root());
    RNode text = label(box);
    AnimSpec spring = AnimSpec::spring(0.3, 0.9);
    with_tree([&](TreeOps &t) {
        // Set on the container, yet it is the opacity change of the label inside that carries the
        // spring.
        t.set_implicit_anim(box, spring);
        t.set_node_opacity(text, 0.4);
    });
    EXPECT_EQ(toolkit().find(view(text))->opacity_anim, spring);
    tls().root.reduce_motion = true;
    with_tree([&](TreeOps &t) { t.set_node_opacity(text, 0.6); });
    EXPECT_FALSE(toolkit().find(view(text))->opacity_anim);
    // Must be off again before the last step, or reduced motion would hide whether clearing the
    // animation worked.
    tls().root.reduce_motion = false;
    with_tree([&](TreeOps &t) {
        t.set_implicit_anim(box, std::nullopt);
        t.set_implicit_anim(box, std::nullopt); // the count never goes below 0
        t.set_node_opacity(text, 0.7);
    });
    EXPECT_FALSE(toolkit().find(view(text))->opacity_anim);
}

TEST_F(Presentation, ADisabledSubtreeKeepsAnEnabledBindingOff) {
    RNode box = container(root());
    RNode button = BuildCx(box).leaf("zox.button", ButtonProps{"Go", {}, {}, true, false});
    with_tree([&](TreeOps &t) { t.set_subtree_enabled(box, false); });
    EXPECT_EQ(toolkit().count("set_subtree_enabled"), 1u);
    with_tree([&](TreeOps &t) { t.set_subtree_enabled(box, false); }); // twice: nothing
    EXPECT_EQ(toolkit().count("set_subtree_enabled"), 1u);
    // The button itself was never disabled, so this does not cancel the disabling of the box
    // around it.
    with_tree([&](TreeOps &t) { t.set_subtree_enabled(button, true); }); // never disabled: nothing
    EXPECT_EQ(toolkit().count("set_subtree_enabled"), 1u);

    // The binding asks for true, but the box is disabled, so the view is sent Enabled{false}.
    with_tree([&](TreeOps &t) { t.patch(button, ButtonPatch{ButtonPatch::Enabled{true}}, false); });
    const auto &patches = toolkit().find(view(button))->patches;
    const auto *sent = std::any_cast<ButtonPatch>(&patches.back().patch);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->change, (decltype(sent->change)(ButtonPatch::Enabled{false})));
    EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.node_probe(button)->enabled; }));
    // The stored probe keeps what the binding asked for, while node_probe above gives the state in
    // effect. The stored true is what the view is sent once the box is enabled again.
    EXPECT_TRUE(with_tree([&](TreeOps &t) { return tree_of(t).node(button)->probe.enabled; }));

    with_tree([&](TreeOps &t) { t.set_subtree_enabled(box, true); });
    // Looked up afresh, because the added patch may have moved the vector's elements and left the
    // earlier pointer dangling.
    sent = std::any_cast<ButtonPatch>(&toolkit().find(view(button))->patches.back().patch);
    EXPECT_EQ(sent->change, (decltype(sent->change)(ButtonPatch::Enabled{true})));
}

TEST_F(Presentation, ATooltipThroughAWrapperSurvivesSetId) {
    RNode pad = wrapper(root());
    RNode text = label(pad);
    // The tooltip is set on the wrapper and lands on the label's view. Giving that label an id
    // afterwards must not wipe it.
    with_tree([&](TreeOps &t) {
        t.set_tooltip(pad, "explains");
        t.set_id(text, "explained");
    });
    EXPECT_EQ(toolkit().find(view(text))->tooltip, "explains");
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.node_probe(text)->tooltip; }), "explains");
}

TEST_F(Presentation, MissingViewsWarnWhereTheyShould) {
    zox_process::testing::LogCapture logs;
    // Two labels under one wrapper leave no single view to stand for it, so the requests below
    // have no target.
    RNode pair = wrapper(root());
    label(pair);
    label(pair);
    toolkit().clear_calls();
    with_tree([&](TreeOps &t) {
        t.set_focusable(pair, true);
        t.set_node_drag_region(pair, true);
        t.set_node_cursor(pair, Cursor{});
        t.focus_node(pair, true);
        t.set_focusable(RNode{999, 1}, true); // stale: silent
    });
    // One warning, from the wrapper: the stale node in the last call adds none.
    EXPECT_EQ(logs.count("set_focusable found no native view under the target node"), 1u);
    EXPECT_EQ(logs.count("window_drag_region found no native view under the target node"), 1u);
    EXPECT_EQ(toolkit().calls().size(), 0u);
}

TEST_F(Presentation, AReplacedViewKeepsItsTooltipAndWarnsAfterATweak) {
    zox_process::testing::LogCapture logs;
    toolkit().answers().replace_on_secure = true;
    RNode field = leaf(root(), "zox.text_field");
    // Gives the field a frame first. Without it the later check that the frame is gone would pass
    // for nothing.
    with_tree([&](TreeOps &t) { t.layout_if_needed(); });
    NativeView before = view(field);
    with_tree([&](TreeOps &t) {
        t.set_tooltip(field, "secret");
        // Marks the field as tweaked by hand, which is what makes the rebuild below worth a
        // warning.
        t.note_node_tweaked(field);
        TextInputTraits traits;
        traits.secure = true;
        t.set_node_input_traits(field, traits);
        EXPECT_FALSE(t.node_frame(field)); // measured and placed again
        EXPECT_TRUE(tree_of(t).layout_dirty());
    });
    NativeView after = view(field);
    EXPECT_NE(before, after);
    // The next pass tells the new view its frame, though it lands where the old one was.
    toolkit().clear_calls();
    with_tree([&](TreeOps &t) { t.layout_if_needed(); });
    EXPECT_EQ(toolkit().count("set_frame"), 1u);
    // The toolkit can still look up the old view, but it has been released.
    EXPECT_TRUE(toolkit().find(before)->released);
    EXPECT_EQ(toolkit().find(after)->tooltip, "secret");
    EXPECT_EQ(logs.count("secure setting rebuilt the widget"), 1u);
    EXPECT_TRUE(toolkit().failures().empty());
}

} // namespace
} // namespace zox_core
