#include "tests/fixture.h"

namespace zox_reactive::test {
namespace {

using RecoveryTest = ReactiveTest;

TEST_F(RecoveryTest, BindingKeepsUpdatingAfterAPanicInAnotherBindingOfTheSameFlush) {
    Signal<int> s(0);
    bool explode = false;
    std::vector<int> seen;
    bind([&] { return s.get(); },
         [&](const int &) {
             if (explode)
                 zox_process::panic("binding failed");
         });
    bind([&] { return s.get(); }, [&](const int &v) { seen.push_back(v); }); // later in the same drain
    explode = true;
    s.set(1);
    EXPECT_EQ(panic_message([] { flush_sync(); }), "binding failed");
    recover_from_panic();
    explode = false;
    s.set(2);
    flush_sync();
    EXPECT_EQ(seen, (std::vector<int>{0, 2}));
    // And the binding that failed runs again too.
    s.set(3);
    flush_sync();
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 3}));
}

TEST_F(RecoveryTest, ReactionsLeftPendingRunOnTheNextWrite) {
    Signal<int> s(0);
    int runs = 0;
    Effect e([&] {
        s.get();
        ++runs;
    });
    batch([&] {
        s.set(1);
        recover_from_panic(); // drops the pending list; the batch depth is 0 now
    });
    EXPECT_EQ(runs, 1);
    int before = scheduled();
    s.set(2); // schedules a flush again
    EXPECT_EQ(scheduled(), before + 1);
    flush_sync();
    EXPECT_EQ(runs, 2);
}

TEST_F(RecoveryTest, ReactionBehindADerivedValueRunsAgainAfterRecovery) {
    Signal<int> s(0);
    Memo<int> doubled([&] { return s.get() * 2; });
    Memo<int> plus_one([&] { return doubled.get() + 1; });
    bool explode = false;
    bind([&] { return s.get(); },
         [&](const int &) {
             if (explode)
                 zox_process::panic("first binding failed");
         });
    std::vector<int> seen;
    bind([&] { return plus_one.get(); }, [&](const int &v) { seen.push_back(v); });
    explode = true;
    s.set(1);
    EXPECT_EQ(panic_message([] { flush_sync(); }), "first binding failed");
    recover_from_panic();
    explode = false;
    // The memos were left waiting for a refresh; the next write must still reach the binding.
    s.set(2);
    flush_sync();
    EXPECT_EQ(seen, (std::vector<int>{1, 5}));
    EXPECT_EQ(plus_one.get_untracked(), 5);
}

TEST_F(RecoveryTest, RecoveryResetsFlagsObserverStackAndOwner) {
    Scope inner = Scope::child();
    Signal<int> s(0);
    int runs = 0;
    Effect e([&] {
        s.get();
        ++runs;
    });
    bool dropped_ran = false;
    batch([&] {
        at_turn_end([&] { dropped_ran = true; });
        swap_owner(inner.key());
        push_untracked();
        recover_from_panic();
    });
    EXPECT_FALSE(dropped_ran);
    EXPECT_EQ(Scope::current(), Scope::root());
    EXPECT_FALSE(active_run().has_value());
    swap_owner(scope.key());
    // Tracking works again: a new effect records its read.
    int tracked_runs = 0;
    Effect tracked([&] {
        s.get();
        ++tracked_runs;
    });
    s.set(1);
    flush_sync();
    EXPECT_EQ(tracked_runs, 2);
}

} // namespace
} // namespace zox_reactive::test
