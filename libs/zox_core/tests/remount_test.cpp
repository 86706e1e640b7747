// A fresh tree mounted on the same thread inherits nothing of the one before.
#include "tree_support.h"

#include "zox_core/testing/tree_harness.h"
#include "zox_core/tree/tree_functions.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using namespace zox_spec;

TEST(Remount, TheFocusedNodeOfTheOldTreeIsForgotten) {
    RNode focused;
    {
        testing::TreeHarness first(400, 300, testing::gtest_failure_sink());
        label(first.root());
        focused = label(first.root());
        first.toolkit().send(focused.node_id(), Event::Focus{true});
        ASSERT_EQ(focused_node(), focused);
        first.end();
    }
    EXPECT_FALSE(focused_node());

    // The new tree's store starts afresh, so the old key names one of its nodes.
    testing::TreeHarness second(400, 300, testing::gtest_failure_sink());
    label(second.root());
    RNode same_slot = label(second.root());
    ASSERT_EQ(same_slot, focused);
    EXPECT_FALSE(focused_node());
    EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.node_probe(same_slot)->focused; }));
    second.end();
}

} // namespace
} // namespace zox_core
