// The native index of an inserted view, through layout-only chains and after
// the changes that move what comes before it: after every step each native
// view's subviews must be the tree's own in-order list of the views below it.
#include "tree_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zox_core {
namespace {

using namespace test;
using zox_spec::NativeView;

// The helpers are public because the scenarios call them through a TreeInsert reference, which
// protected access would not allow. Those that read or change the tree open an access of their
// own, so they must not be called from inside a with_tree closure, where the nested borrow would
// panic.
class TreeInsert : public testing::TreeTest {
public:
    // Empty for a layout-only node such as a wrapper, which is how the helpers below tell the two
    // kinds apart.
    std::optional<NativeView> own_view(RNode node) {
        return with_tree([&](TreeOps &t) { return t.node_handle_any(node); });
    }
    // Returns a copy, so the access is over before a caller recurses or changes the tree.
    std::vector<RNode> kids(RNode node) {
        return with_tree([&](TreeOps &t) { return t.children_of(node); });
    }
    // The views a node's children stand for, looking inside layout-only nodes.
    void natives_below(RNode node, std::vector<NativeView> &out) {
        for (RNode child : kids(node)) {
            // Stops at the first view on each path, since what lies deeper belongs to that view.
            // For a, wrapper(wrapper(b, c)), d the result is a, b, c, d.
            if (std::optional<NativeView> v = own_view(child))
                out.push_back(*v);
            else
                natives_below(child, out);
        }
    }
    // Every native view under the node holds exactly the views the tree puts there.
    void expect_in_step(RNode node, const std::string &where) {
        // A layout-only node has no subviews of its own to compare, but the walk still goes on
        // through its children to reach the views below.
        if (std::optional<NativeView> v = own_view(node)) {
            std::vector<NativeView> expected;
            natives_below(node, expected);
            EXPECT_EQ(toolkit().children(*v), expected) << where;
        }
        for (RNode child : kids(node))
            expect_in_step(child, where);
    }
    // The index counts the parent's children in the tree, wrappers included, and not native
    // subviews. Turning one into the other is what the scenarios test.
    void attach_at(RNode parent, RNode child, std::size_t index) {
        with_tree([&](TreeOps &t) { t.attach_at(parent, child, index); });
    }
    RNode detached_wrapper() { return detached("zox.wrapper", false); }
};

// One sequence of tree changes, run in a container of its own. The name prefixes the failure text;
// step opens accesses, so it has to be called between changes and not within one.
struct Scenario {
    std::string name;
    // Runs the steps; `step` checks the native hierarchy after each.
    std::function<void(TreeInsert &, RNode root, const std::function<void(std::string)> &step)> run;
};

TEST_F(TreeInsert, ViewsGoWhereTheTreeListsThem) {
    const std::vector<Scenario> scenarios = {
        {"layout-only chains between natives",
         [](TreeInsert &f, RNode root, auto &step) {
             RNode a = label(root, "a");
             RNode w1 = wrapper(root);
             RNode w2 = wrapper(w1);
             label(w2, "b");
             label(w2, "c");
             label(root, "d");
             step("built");
             // Index 1 in the inner wrapper is native index 2, because both a and b come before
             // it.
             f.attach_at(w2, detached("zox.label", true), 1);
             step("into the inner wrapper");
             RNode w3 = f.detached_wrapper();
             // An empty wrapper adds no view, so the native list must not change.
             f.attach_at(w1, w3, 0);
             step("empty wrapper before the inner one");
             // The wrapper now holds a view ahead of the whole inner chain, which puts it at
             // native index 1, right after a.
             f.attach_at(w3, detached("zox.label", true), 0);
             step("into the empty wrapper");
             f.attach_at(root, detached("zox.label", true), 1);
             step("between a and the chain");
             (void)a;
         }},
        {"a detached chain grown, attached, then grown again",
         [](TreeInsert &f, RNode root, auto &step) {
             label(root, "a");
             label(root, "b");
             RNode chain = f.detached_wrapper();
             RNode inner = f.detached_wrapper();
             // None of these has a native parent yet. The chain ends up holding two views followed
             // by an inner wrapper with two more, and the check at "still detached" sees just a
             // and b, as it walks down from the window.
             f.attach_at(chain, detached("zox.label", true), 0);
             f.attach_at(chain, inner, 1);
             f.attach_at(inner, detached("zox.label", true), 0);
             f.attach_at(inner, detached("zox.label", true), 0);
             f.attach_at(chain, detached("zox.label", true), 0);
             step("still detached");
             // Attaching one wrapper has to place four views, at native indices 1 to 4, with b
             // pushed to 5.
             f.attach_at(root, chain, 1);
             step("attached between a and b");
             // a, the chain's two views and the first inner one come before it, so it lands at
             // native index 4.
             f.attach_at(inner, detached("zox.label", true), 1);
             step("grown inside after attaching");
             // The end of the chain is not the end of the container: this view goes to native
             // index 6, still ahead of b.
             f.attach_at(chain, detached("zox.label", true), 3);
             step("appended to the chain");
         }},
        {"reorder, then insert",
         [](TreeInsert &f, RNode root, auto &step) {
             RNode w1 = wrapper(root);
             label(w1, "a");
             label(w1, "b");
             RNode c = label(root, "c");
             RNode w2 = wrapper(root);
             label(w2, "d");
             step("built");
             // Moving wrappers moves the views inside them: a, b, c, d becomes d, c, a, b.
             with_tree([&](TreeOps &t) { t.reorder_children(root, {w2, c, w1}); });
             step("reordered");
             // Now d, c and a come first, so the view goes to native index 3. A position
             // remembered from before the reorder would give 1.
             f.attach_at(w1, detached("zox.label", true), 1);
             step("into the wrapper moved last");
             f.attach_at(w2, detached("zox.label", true), 0);
             step("into the wrapper moved first");
         }},
        {"removal, then insert",
         [](TreeInsert &f, RNode root, auto &step) {
             label(root, "a");
             RNode w1 = wrapper(root);
             label(w1, "b");
             label(w1, "c");
             RNode w2 = wrapper(root);
             RNode d = label(w2, "d");
             label(w2, "e");
             step("built");
             with_tree([&](TreeOps &t) { t.remove_subtree(w1); });
             step("a wrapper of two removed");
             // With the two views gone, a and d are what precedes it, so the native index is 2;
             // still counting the removed pair would give 4.
             f.attach_at(w2, detached("zox.label", true), 1);
             step("after it");
             with_tree([&](TreeOps &t) { t.remove_subtree(d); });
             f.attach_at(w2, detached("zox.label", true), 0);
             f.attach_at(root, detached("zox.label", true), 1);
             step("into the space it left");
         }},
        {"reparent between wrappers and natives",
         [](TreeInsert &f, RNode root, auto &step) {
             RNode w1 = wrapper(root);
             RNode moving = wrapper(w1);
             label(moving, "a");
             label(moving, "b");
             label(w1, "c");
             RNode box = container(root);
             label(box, "d");
             RNode w2 = wrapper(root);
             label(w2, "e");
             step("built");
             // Both views must follow their wrapper: a, b, c, box, e becomes c, box, a, b, e.
             with_tree([&](TreeOps &t) { t.reparent(moving, w2, 0); });
             step("to a later wrapper");
             f.attach_at(w1, detached("zox.label", true), 0);
             step("into the wrapper it left");
             // This time the native parent changes too. The views leave the container's list and
             // join the box's, after d.
             with_tree([&](TreeOps &t) { t.reparent(moving, box, 1); });
             step("into a native container");
             // Counted within the box, where d, a and b come first, so the native index is 3.
             f.attach_at(moving, detached("zox.label", true), 2);
             step("grown in its new place");
         }},
        {"many appends, then insert near the front",
         [](TreeInsert &f, RNode root, auto &step) {
             label(root, "before");
             RNode column = wrapper(root);
             label(root, "after");
             for (int i = 0; i < 40; ++i) {
                 RNode row = wrapper(column);
                 label(row, std::to_string(i));
             }
             step("appended");
             // Native index 2, after "before" and the first row's label, with 39 rows still behind
             // it.
             f.attach_at(column, detached("zox.label", true), 1);
             step("near the front");
             std::vector<RNode> rows = f.kids(column);
             // The view inserted near the front shifted the rows by one, so rows[5] is the row
             // labelled 4.
             with_tree([&](TreeOps &t) { t.remove_subtree(rows[5]); });
             // The column is back to 40 children with one view each. The 20 ahead of the new one
             // plus "before" give native index 21.
             f.attach_at(column, detached("zox.label", true), 20);
             step("removed one, then into the middle");
             // Appending must still stop short of "after", which follows the column.
             for (int i = 0; i < 5; ++i)
                 label(column, "tail");
             step("appended again");
         }},
    };
    for (const Scenario &s : scenarios) {
        // A fresh container lets each scenario count its native indices from 0, whatever ran
        // before.
        RNode top = container(root());
        auto step = [&](const std::string &what) { expect_in_step(root(), s.name + ": " + what); };
        s.run(*this, top, step);
        with_tree([&](TreeOps &t) { t.remove_subtree(top); });
        // Releases the views of the removed container before the next scenario starts.
        with_tree([](TreeOps &t) { t.layout_if_needed(); });
    }
}

} // namespace
} // namespace zox_core
