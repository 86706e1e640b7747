// The recording toolkit's strictness seen through the tree's own paths: when the
// native hierarchy is not what the tree believes, the tree's next call is
// reported, naming the operation and the view, and changes nothing.
#include "tree_support.h"

#include "zox_core/testing/tree_harness.h"

#include "zox_spec/props/node_patches.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using namespace zox_spec;

// Each test changes the native side directly through tk(), checks that this alone was accepted,
// then lets the tree act on its outdated picture. Refused calls arrive in failures_ as text, so a
// test can compare the exact message and go on to check that the native views stayed as they were.
class ToolkitStrictness : public ::testing::Test {
protected:
    void TearDown() override { harness_.end(); }

    testing::RecordingToolkit &tk() { return harness_.toolkit(); }
    RNode root() const { return harness_.root(); }
    NativeView root_view() const { return harness_.root_view(); }
    // Dereferences the lookup without a check, so the node must have a native view. The removal
    // test takes its view before the node leaves the tree.
    NativeView view(RNode n) { return *tk().view_of(n.node_id()); }

    // Declared before the harness because members are destroyed in reverse order: the callback
    // below writes into this vector and must not outlive it.
    std::vector<std::string> failures_;
    testing::TreeHarness harness_{800, 600, [this](const std::string &m) { failures_.push_back(m); }};
};

TEST_F(ToolkitStrictness, AttachingAViewThatAlreadyHasANativeParent) {
    RNode box = container(root());
    RNode loose = detached("zox.label", true);
    // The box's view holds index 0, so 1 is the end of the list and a valid place to insert.
    tk().insert(root_view(), view(loose), 1); // the native side placed it behind the tree's back
    ASSERT_TRUE(failures_.empty());

    with_tree([&](TreeOps &t) { t.attach(box, loose); });
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0], "insert: " + tk().describe(view(loose)) + " already has a parent, " +
                                tk().describe(root_view()));
    EXPECT_EQ(tk().parent(view(loose)), root_view());
    EXPECT_TRUE(tk().children(view(box)).empty());
}

TEST_F(ToolkitStrictness, RemovingAViewThatIsNotAChild) {
    RNode box = container(root());
    RNode text = label(box, "x");
    NativeView text_view = view(text);
    // These two calls move the text's view from the box to the window natively, while the tree
    // still records it under the box.
    tk().remove(view(box), text_view);
    tk().insert(root_view(), text_view, 0);
    ASSERT_TRUE(failures_.empty());

    with_tree([&](TreeOps &t) { t.remove_subtree(text); });
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0],
              "remove: " + tk().describe(text_view) + " is not a child of " + tk().describe(view(box)));
    EXPECT_EQ(tk().parent(text_view), root_view());

    // Its release after layout is refused too: the view still sits in the window.
    with_tree([](TreeOps &t) { t.layout_if_needed(); });
    // Removal made one report and the layout adds the second, because the view is released at
    // layout and not by remove_subtree.
    ASSERT_EQ(failures_.size(), 2u);
    EXPECT_EQ(failures_[1],
              "release: " + tk().describe(text_view) + " is still a child of " + tk().describe(root_view()));
    EXPECT_FALSE(tk().find(text_view)->released);
}

TEST_F(ToolkitStrictness, AnIndexPastTheEnd) {
    RNode a = label(root(), "a");
    label(root(), "b");
    tk().remove(root_view(), view(a)); // one native child fewer than the tree counts
    RNode late = detached("zox.label", true);
    ASSERT_TRUE(failures_.empty());

    // The tree counts a and b and so appends at 2, but natively b is alone and the highest valid
    // insert index is 1.
    with_tree([&](TreeOps &t) { t.attach(root(), late); });
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0], "insert: index 2 is past the end of " + tk().describe(root_view()) +
                                ", which has 1 children (inserting " + tk().describe(view(late)) + ")");
    EXPECT_FALSE(tk().parent(view(late)));
}

TEST_F(ToolkitStrictness, AMoveOfAViewThatLeftOrPastTheEnd) {
    RNode a = label(root(), "a");
    RNode b = label(root(), "b");
    RNode c = label(root(), "c");
    tk().remove(root_view(), view(a));
    ASSERT_TRUE(failures_.empty());

    // The native list is b, c. Moving b to 0 is accepted, a is no longer there, and c is sent to
    // 2. A move adds no view, so with two children the last valid index is 1, whereas an insert
    // could also use 2.
    with_tree([&](TreeOps &t) { t.reorder_children(root(), {b, a, c}); });
    EXPECT_EQ(failures_, (std::vector<std::string>{
                             "move_child: " + tk().describe(view(a)) + " is not a child of " +
                                 tk().describe(root_view()),
                             "move_child: index 2 is past the end of " + tk().describe(root_view()) +
                                 ", which has 2 children (moving " + tk().describe(view(c)) + ")",
                         }));
    EXPECT_EQ(tk().children(root_view()), (std::vector<NativeView>{view(b), view(c)}));
}

TEST_F(ToolkitStrictness, CallsOnAReleasedView) {
    RNode text = label(root(), "x");
    NativeView released = view(text);
    // The view has to leave its parent first, since releasing a view that is still a child is
    // itself reported.
    tk().remove(root_view(), released);
    tk().release(released);
    ASSERT_TRUE(failures_.empty());

    // The tree still holds the node, so both calls reach the released view. Each is reported
    // separately, and the recorded patches and opacity keep their initial values.
    with_tree([&](TreeOps &t) {
        t.patch(text, LabelPatch{LabelPatch::Text{"y", {}}}, false);
        t.set_node_opacity(text, 0.5);
    });
    EXPECT_EQ(failures_, (std::vector<std::string>{
                             "update: " + tk().describe(released) + " was released",
                             "set_opacity: " + tk().describe(released) + " was released",
                         }));
    EXPECT_TRUE(tk().find(released)->patches.empty());
    EXPECT_EQ(tk().find(released)->opacity, 1.0);
}

TEST_F(ToolkitStrictness, CallsOnAnUnknownView) {
    // A tree over a view the toolkit never made.
    NativeView stranger{9999};
    // Replaces the harness's tree, which is why the next line asks the installed tree for its root
    // instead of using root().
    install_tree(std::make_unique<Tree>(tk(), stranger, 100.0, 100.0));
    RNode text = label(with_tree([](TreeOps &t) { return t.root_node(); }), "x");
    // The label's own view was made by the toolkit and can be looked up; the insert into the
    // stranger is the one call refused.
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0], "insert: unknown view 9999");
    EXPECT_FALSE(tk().parent(view(text)));
}

TEST_F(ToolkitStrictness, ASoundTreeMakesNoReport) {
    // The same paths with the native side left alone: nothing to report.
    RNode box = container(root());
    RNode a = label(box, "a");
    RNode b = label(box, "b");
    RNode loose = detached("zox.label", true);
    // The box goes from a, b to a, loose, b, then b, loose, a, and ends as b, a. The closing
    // layout releases the removed view, so none is left detached.
    with_tree([&](TreeOps &t) {
        t.attach_at(box, loose, 1);
        t.reorder_children(box, {b, loose, a});
        t.patch(a, LabelPatch{LabelPatch::Text{"y", {}}}, true);
        t.remove_subtree(loose);
        t.layout_if_needed();
    });
    EXPECT_EQ(tk().children(view(box)), (std::vector<NativeView>{view(b), view(a)}));
    EXPECT_TRUE(failures_.empty());
    EXPECT_TRUE(tk().detached_views().empty());
}

} // namespace
} // namespace zox_core
