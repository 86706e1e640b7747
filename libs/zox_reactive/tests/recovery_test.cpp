#include "tests/fixture.h"

#include "zox_reactive/detail/thread_state.h"
#include "zox_reactive/kernel/runtime.h"

#include <functional>
#include <string>
#include <vector>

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

// Recovery inside batches starts the runtime over at depth zero: what comes
// after it in those batches flushes as outside any batch, and the batches'
// own ends take the depth no lower.
TEST_F(RecoveryTest, RecoveryInsideBatchesStartsOverAtDepthZero) {
    auto depth = [] {
        return detail::runtime().examine([](const kernel::Runtime &rt) { return rt.flush().batch_depth; });
    };
    for (int nested : {1, 2, 3}) {
        SCOPED_TRACE(nested);
        Signal<int> s(0);
        std::vector<int> seen;
        Effect e([&] { seen.push_back(s.get()); });
        bool turn_end_ran = false;
        int scheduled_before = 0;
        std::function<void(int)> inside = [&](int left) {
            if (left > 0) {
                batch([&] { inside(left - 1); });
                return;
            }
            recover_from_panic();
            EXPECT_EQ(depth(), 0u);
            at_turn_end([&] { turn_end_ran = true; });
            EXPECT_TRUE(turn_end_ran) << "at once, as outside a batch";
            scheduled_before = scheduled();
            s.set(1);
            EXPECT_EQ(scheduled(), scheduled_before + 1) << "the write asks for a flush";
        };
        inside(nested);
        EXPECT_EQ(depth(), 0u);
        flush_sync();
        EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    }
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

// Runs f, containing a panic as the platform boundary does, with or without
// the runtime's recovery; gives the panic's message ("" when none).
template <class F> std::string contained(bool recover, F &&f) {
    try {
        f();
    } catch (const zox_process::Panic &p) {
        if (recover)
            recover_from_panic();
        return p.what();
    }
    return "";
}

// A derived value whose computation panicked during an untracked read computes
// again at the next read: the run cut short leaves neither its entry on the
// observer stack nor the value marked as computing.
TEST_F(RecoveryTest, DerivedValueThatPanickedInAnUntrackedReadComputesAgain) {
    enum class Kind { Scalar, Text, BehindAnother };
    enum class Where { Plain, Batch, Effect };
    struct Case {
        Kind kind;
        Where where;
        bool recover;
    };
    std::vector<Case> cases;
    for (Kind kind : {Kind::Scalar, Kind::Text, Kind::BehindAnother})
        for (Where where : {Where::Plain, Where::Batch, Where::Effect})
            for (bool recover : {false, true})
                cases.push_back({kind, where, recover});
    for (const Case &c : cases) {
        std::string name = std::string(c.kind == Kind::Scalar ? "scalar"
                                       : c.kind == Kind::Text ? "text"
                                                              : "behind another") +
                           (c.where == Where::Plain   ? ", plain"
                            : c.where == Where::Batch ? ", in a batch"
                                                      : ", in an effect") +
                           (c.recover ? ", with recovery" : ", without recovery");
        Signal<int> a(1), other(0);
        int panics_left = 0;
        auto compute = [&] {
            int v = a.get();
            if (panics_left > 0) {
                --panics_left;
                zox_process::panic("computation failed");
            }
            return v;
        };
        Memo<int> scalar(compute);
        Memo<std::string> text([&] { return std::to_string(compute()); });
        Memo<int> above([&] { return scalar.get(); });
        std::function<int()> read = [&] {
            switch (c.kind) {
            case Kind::Scalar:
                return scalar.get_untracked();
            case Kind::Text:
                return std::stoi(text.get_untracked());
            case Kind::BehindAnother:
                return above.get_untracked();
            }
            return 0;
        };
        EXPECT_EQ(read(), 1) << name;
        // Twice: the second computation starts from what the first left.
        panics_left = 2;
        a.set(2);
        std::string first, again, last;
        int second = 0;
        auto both = [&] {
            first = contained(c.recover, read);
            again = contained(c.recover, read);
            last = contained(c.recover, [&] { second = read(); });
        };
        int effect_runs = 0;
        if (c.where == Where::Plain)
            both();
        else if (c.where == Where::Batch)
            batch(both);
        else
            Effect e([&] {
                ++effect_runs;
                if (effect_runs == 1)
                    both();
                other.get(); // still tracked after the contained panic
            });
        EXPECT_EQ(first, "computation failed") << name;
        EXPECT_EQ(again, "computation failed") << name;
        EXPECT_EQ(last, "") << name;
        EXPECT_EQ(second, 2) << name;
        swap_owner(scope.key()); // recovery made the root current
        a.set(3);
        flush_sync();
        int third = 0;
        EXPECT_EQ(contained(true, [&] { third = read(); }), "") << name;
        EXPECT_EQ(third, 3) << name;
        if (c.where == Where::Effect && !c.recover) {
            other.set(1);
            flush_sync();
            EXPECT_EQ(effect_runs, 2) << name;
        }
        EXPECT_FALSE(active_run().has_value()) << name;
    }
}

// A derived value that panicked after the walk found a source changed, before
// it read that source again, computes at the next read instead of keeping the
// value from before the change.
TEST_F(RecoveryTest, DerivedValueThatPanickedBeforeReadingAChangedSourceComputesAtTheNextRead) {
    Signal<int> s(1);
    Memo<int> source([&] { return s.get(); });
    bool explode = false;
    Memo<int> m([&] {
        if (explode)
            zox_process::panic("computation failed");
        return source.get();
    });
    EXPECT_EQ(m.get_untracked(), 1);
    explode = true;
    s.set(2);
    EXPECT_EQ(contained(false, [&] { m.get_untracked(); }), "computation failed");
    explode = false;
    EXPECT_EQ(m.get_untracked(), 2);
}

// A reaction whose first run panics inside another run, which contains it,
// leaves that run recording its own reads.
TEST_F(RecoveryTest, ReactionThatPanickedInsideAnotherRunLeavesThatRunTracking) {
    Signal<int> inner_source(0), outer_source(0);
    int outer_runs = 0, inner_runs = 0;
    Effect outer([&] {
        ++outer_runs;
        if (outer_runs == 1) {
            std::string message = contained(false, [&] {
                Effect inner([&] {
                    inner_source.get();
                    if (++inner_runs == 1)
                        zox_process::panic("first run failed");
                });
            });
            EXPECT_EQ(message, "first run failed");
        }
        outer_source.get();
    });
    outer_source.set(1);
    flush_sync();
    EXPECT_EQ(outer_runs, 2);
    EXPECT_EQ(inner_runs, 1);
    EXPECT_FALSE(active_run().has_value());
}

} // namespace
} // namespace zox_reactive::test
