/*
 * Checks how code gets at the tree installed on the current thread, and what runs when an access
 * ends. with_tree borrows the tree for its closure, then delivers queued events and runs deferred
 * jobs before it returns; a nested call panics, while try_with_tree and with_tree_if_free come
 * back empty-handed. A panic in the closure or in an event handler reaches the caller and leaves
 * the remaining work queued, but a panic in a posted job is contained and logged. The queue and
 * the pump flags live in tls().tree, which some tests read or set directly.
 */
#include "tree_support.h"

#include "zox_core/events/event_pump.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using test::panic_text;
using zox_spec::Event;

TEST(TreeAccessWithoutTree, StopsOrAnswersNothing) {
    ASSERT_TRUE(tree_absent());
    EXPECT_EQ(panic_text([] { with_tree([](TreeOps &) {}); }), "zox: no tree installed on this thread");
    EXPECT_FALSE(try_with_tree([](TreeOps &) { return 1; }));
    EXPECT_FALSE(with_tree_if_free([](TreeOps &) {}));
    EXPECT_FALSE(has_tree());
    // Posted jobs still run without a tree.
    int ran = 0;
    // With no access in progress there is nothing to wait for, so the job has run by the time the
    // call returns.
    run_posted_or_defer([&] { ++ran; });
    EXPECT_EQ(ran, 1);
}

class TreeAccess : public testing::TreeTest {};

TEST_F(TreeAccess, NestedAccessStopsAndTheBorrowIsReleased) {
    // The inner call panics while the outer borrow is held. Unwinding must give that borrow back,
    // or the two checks after it would panic as well.
    std::string message = panic_text([] { with_tree([](TreeOps &) { with_tree([](TreeOps &) {}); }); });
    EXPECT_EQ(message, "already borrowed");
    EXPECT_TRUE(is_mounted());
    EXPECT_EQ(with_tree([](TreeOps &tree) { return tree.child_count(tree.root_node()); }), 0u);
}

TEST_F(TreeAccess, StatesSeenFromInsideAnAccess) {
    with_tree([](TreeOps &) {
        EXPECT_TRUE(has_tree());
        EXPECT_FALSE(tree_absent());
        // has_tree and tree_absent can be asked during an access, but is_mounted needs a borrow of
        // its own and panics.
        EXPECT_EQ(panic_text([] { is_mounted(); }), "already mutably borrowed");
        EXPECT_FALSE(try_with_tree([](TreeOps &) { return 1; }));
        EXPECT_FALSE(with_tree_if_free([](TreeOps &) { return 1; }));
    });
}

TEST_F(TreeAccess, DeferredJobRunsAfterThePendingPumpBeforeWithTreeReturns) {
    std::vector<std::string> order;
    BuildCx(root()).on(root(), [&](const Event &) { order.push_back("event"); });
    with_tree([&](TreeOps &) {
        // Inside the closure both calls just queue. Events are delivered before jobs, even if the
        // job was posted first, so handlers have run by the time a job looks at the state.
        enqueue_event(root().node_id(), Event::Tap{});
        run_posted_or_defer([&] { order.push_back("job"); });
        order.push_back("closure");
    });
    order.push_back("returned");
    EXPECT_EQ(order, (std::vector<std::string>{"closure", "event", "job", "returned"}));
}

TEST_F(TreeAccess, AJobDeferredByADeferredJobRunsInTheSameRound) {
    std::vector<std::string> order;
    with_tree([&](TreeOps &) {
        run_posted_or_defer([&] {
            order.push_back("first");
            // The outer borrow has ended when deferred jobs run, so a job may open its own access.
            // The end of that inner access runs the second job, which therefore comes before
            // "first done".
            with_tree([&](TreeOps &) { run_posted_or_defer([&] { order.push_back("second"); }); });
            order.push_back("first done");
        });
    });
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first done"}));
}

TEST_F(TreeAccess, APanicInsideAnAccessSkipsTheEpilogue) {
    int ran = 0;
    EXPECT_EQ(panic_text([&] {
                  with_tree([&](TreeOps &) {
                      // Leaves a pump request and a job behind, and the panic then unwinds past
                      // the code that would have served them.
                      request_pump();
                      run_posted_or_defer([&] { ++ran; });
                      zox_process::panic("boom");
                  });
              }),
              "boom");
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(tls().tree.pump_pending);
    with_tree([](TreeOps &) {}); // the next access runs what was left
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(tls().tree.pump_pending);
}

// The observers below capture nothing, so their counters need static storage.
int observed = 0;
int observed_second = 0;

TEST_F(TreeAccess, ContainedPanicsAreLoggedWithTheirCause) {
    zox_process::testing::LogCapture logs;
    set_contained_panic_observer([] { ++observed; });
    set_contained_panic_observer([] { ++observed_second; }); // the first stays
    // A static counter keeps its value if the test is repeated in the same process, so it is
    // zeroed before counting.
    observed = 0;
    std::vector<int> ran;
    with_tree([&](TreeOps &) {
        run_posted_or_defer([&] { ran.push_back(1); });
        // Each job is contained on its own: this one fails and the third still runs.
        run_posted_or_defer([&] { zox_process::panic("second job failed"); });
        run_posted_or_defer([&] { ran.push_back(3); });
    });
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    // Outside an access these jobs run at once and their exceptions are contained too. A thrown
    // int carries no text and is logged as "unknown panic"; a standard exception gives its what()
    // text.
    run_posted_or_defer([] { throw 42; });
    run_posted_or_defer([] { throw std::runtime_error("plain exception"); });

    const std::string prefix =
        "a posted main-thread task panicked and was contained — the app continues, but "
        "reactive/UI state may be inconsistent until the next interaction. Cause: ";
    auto records = logs.records();
    ASSERT_EQ(records.size(), 3u);
    struct Case {
        std::string cause;
    };
    const Case cases[] = {{"second job failed"}, {"unknown panic"}, {"plain exception"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].level, zox_process::log::Level::Warn);
        EXPECT_EQ(records[i].target, "zox_core");
        EXPECT_EQ(records[i].message, prefix + cases[i].cause);
    }
    EXPECT_EQ(observed, 3);
    EXPECT_EQ(observed_second, 0);
}

TEST_F(TreeAccess, WithTreeIfFreeNeverPumps) {
    int delivered = 0;
    BuildCx(root()).on(root(), [&](const Event &) { ++delivered; });
    // Queue an event and a pending pump without ending an access.
    tls().tree.events.emplace_back(root().node_id(), Event::Tap{});
    tls().tree.pump_pending = true;
    EXPECT_TRUE(with_tree_if_free([](TreeOps &) {}));
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(tls().tree.pump_pending);
    with_tree([](TreeOps &) {});
    EXPECT_EQ(delivered, 1);
}

TEST_F(TreeAccess, PrepareRemountAfterAPanicMidPumpLeavesNothing) {
    int calls = 0;
    BuildCx(root()).on(root(), [&](const Event &) {
        ++calls;
        zox_process::panic("handler failed");
    });
    // Set so that prepare_remount has an observer to drop; the last check depends on it.
    set_event_observer(std::make_shared<const EventObserver>([](zox_spec::NodeId, const Event &) {}));
    EXPECT_EQ(panic_text([&] {
                  with_tree([&](TreeOps &) {
                      enqueue_event(root().node_id(), Event::Tap{});
                      enqueue_event(root().node_id(), Event::Tap{});
                  });
              }),
              "handler failed");
    // The first event left the queue before its handler ran, so of two events one remains.
    // pump_active is cleared during the unwinding; left set, it would make a pump look as if it
    // were still running.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tls().tree.events.size(), 1u); // the rest waits for the next pump
    EXPECT_FALSE(tls().tree.pump_active);

    prepare_remount();
    EXPECT_FALSE(has_tree());
    EXPECT_TRUE(tls().tree.events.empty());
    EXPECT_FALSE(tls().tree.pump_pending);
    EXPECT_FALSE(tls().tree.event_observer);
}

} // namespace
} // namespace zox_core
