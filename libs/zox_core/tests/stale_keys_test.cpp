// Operations given the key of a removed node change nothing and say nothing.
#include "tree_support.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using namespace zox_spec;

class StaleKeys : public testing::TreeTest {};

TEST_F(StaleKeys, AHandlerForARemovedNodeIsNeverKeptNorCalled) {
    RNode gone = label(root());
    with_tree([&](TreeOps &t) { t.remove_subtree(gone); });
    int calls = 0;
    BuildCx(root()).on(gone, [&](const Event &) { ++calls; });
    EXPECT_TRUE(with_tree([&](TreeOps &t) { return t.handlers_for(gone); }).empty());
    // A native callback that arrives late for the removed node reaches nobody.
    toolkit().send(gone.node_id(), Event::Tap{});
    EXPECT_EQ(calls, 0);
}

TEST_F(StaleKeys, NoWarningForARemovedNode) {
    RNode gone = label(root());
    with_tree([&](TreeOps &t) { t.remove_subtree(gone); });
    zox_process::testing::LogCapture logs;
    toolkit().clear_calls();
    with_tree([&](TreeOps &t) {
        t.set_node_drag_region(gone, true);
        t.set_focusable(gone, true);
        t.set_hit_slop(gone, zox_geometry::Insets{1, 1, 1, 1});
        t.enable_gesture(gone, GestureKind::Tap);
        t.set_node_cursor(gone, Cursor{});
        t.focus_node(gone, true);
    });
    EXPECT_TRUE(logs.records().empty());
    EXPECT_EQ(toolkit().calls().size(), 0u);
}

} // namespace
} // namespace zox_core
