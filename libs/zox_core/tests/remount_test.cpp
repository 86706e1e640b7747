// A fresh tree mounted on the same thread inherits nothing of the one before.
#include "motion_support.h"
#include "tree_support.h"

#include "zox_core/frame/frame.h"
#include "zox_core/motion/animation.h"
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
        // Focus goes to the second label on purpose. The second tree is built in the same order,
        // so its second label gets the same key.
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
    // The rest depends on this: if the keys differed, finding no focus on the new node would prove
    // nothing.
    ASSERT_EQ(same_slot, focused);
    EXPECT_FALSE(focused_node());
    EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.node_probe(same_slot)->focused; }));
    second.end();
}

TEST(Remount, AnAnimationOfTheOldTreeLeavesTheNextTreesFramesAlone) {
    if (testing::forced_reduce_motion())
        GTEST_SKIP() << "motion is forced off by the environment";
    frame::install_frame_requester(frame::tree_frame_requester());
    // Declared outside the block so that the old value and its run outlive their tree and are
    // still there while the next one ticks.
    std::optional<motion::Animated> old_value;
    std::optional<motion::Playing> old_run;
    {
        testing::TreeHarness first(400, 300, testing::gtest_failure_sink());
        old_value.emplace(0.0);
        old_run =
            motion::Animation::spring(*old_value, kSpring, 10).start_on(frame::FrameClock(first.root()));
        first.toolkit().tick(at(0));
        ASSERT_EQ(frame::frame_consumer_count(), 1u);
        first.end(); // still running
    }
    // Ending the tree removed its consumer, although the run was unfinished and its handle is
    // still held.
    EXPECT_EQ(frame::frame_consumer_count(), 0u);

    testing::TreeHarness second(400, 300, testing::gtest_failure_sink());
    motion::Animated value(0.0);
    motion::Playing run =
        motion::Animation::spring(value, kSpring, 10).start_on(frame::FrameClock(second.root()));
    // Five ticks with one consumer should add up to 5, so the old run takes no part.
    std::size_t delivered = 0;
    for (int i = 0; i < 5; ++i)
        delivered += second.toolkit().tick(at(i / 60.0));
    EXPECT_EQ(delivered, 5u);
    EXPECT_GT(value.value_signal().get_untracked(), 0.0);
    // The last tick is 4/60 s, about 0.07 s, after the first, and the spring has not settled, so
    // there is no outcome yet.
    EXPECT_EQ(run.outcome(), std::nullopt);
    // Released while the new run is active: letting go of the old handles must not remove the new
    // tree's consumer, so the count stays 1.
    old_run.reset(); // the old run's handle names nothing of the new tree
    old_value.reset();
    EXPECT_EQ(frame::frame_consumer_count(), 1u);
    second.end();
}

} // namespace
} // namespace zox_core
