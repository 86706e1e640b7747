#include "tests/fixture.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace zox_reactive::test {
namespace {

using ReactionTest = ReactiveTest;

TEST_F(ReactionTest, BindingAppliesOnlyChangedValuesAndAppliesUntracked) {
    Signal<int> source(1);
    Signal<int> other(0);
    std::vector<int> applied;
    bind([&] { return source.get() / 2; },
         [&](const int &v) {
             other.get(); // read inside apply: no dependency
             applied.push_back(v);
         });
    EXPECT_EQ(applied, std::vector<int>{0});
    source.set(1); // recomputes 0: unchanged
    flush_sync();
    source.set(2);
    flush_sync();
    other.set(5);
    flush_sync();
    EXPECT_EQ(applied, (std::vector<int>{0, 1}));
}

// Inside a binding's apply and a watch's callback no run is under way for reads:
// a derived value computed there records its own source, not the reaction; a
// reaction created there tracks its own reads; the reaction's next run tracks again.
TEST_F(ReactionTest, UserCodeOfAReactionsRunRecordsNothingForItButRunsStartedThereTrack) {
    struct Case {
        const char *name;
        bool watch;
    };
    for (const Case &c : {Case{"binding", false}, Case{"watch", true}}) {
        Signal<int> source(0), read_inside(0), memo_source(0), inner_source(0);
        Memo<int> memo([&] { return memo_source.get() + 1; });
        int outer_runs = 0, inner_runs = 0;
        bool saw_a_run = false;
        std::optional<Effect> inner;
        auto user_code = [&](const int &) {
            ++outer_runs;
            saw_a_run |= active_run().has_value();
            read_inside.get();
            memo.get();
            if (!inner)
                inner = Effect([&] {
                    inner_source.get();
                    ++inner_runs;
                });
            read_inside.get(); // after a run started here, still nothing recorded
        };
        Effect outer = c.watch ? watch([&] { return source.get(); }, user_code)
                               : bind([&] { return source.get(); }, user_code);
        source.set(1);
        flush_sync();
        int runs = outer_runs;
        EXPECT_FALSE(saw_a_run) << c.name;
        for (Signal<int> s : {read_inside, memo_source}) {
            s.set(s.get_untracked() + 1);
            flush_sync();
        }
        EXPECT_EQ(outer_runs, runs) << c.name;
        EXPECT_EQ(memo.get_untracked(), 2) << c.name; // the memo followed its own source
        inner_source.set(1);
        flush_sync();
        EXPECT_EQ(inner_runs, 2) << c.name;
        source.set(2);
        flush_sync();
        EXPECT_EQ(outer_runs, runs + 1) << c.name;
        EXPECT_FALSE(active_run().has_value()) << c.name;
        EXPECT_TRUE(outer.is_alive()) << c.name;
    }
}

TEST_F(ReactionTest, SeededBindingSkipsAFirstValueEqualToTheSeed) {
    struct Case {
        int seed;
        std::vector<int> applied;
    };
    for (const Case &c : {Case{3, {}}, Case{4, {3}}}) {
        Signal<int> s(3);
        std::vector<int> applied;
        bind_seeded(
            c.seed, [&] { return s.get(); }, [&](const int &v) { applied.push_back(v); });
        EXPECT_EQ(applied, c.applied) << c.seed;
    }
}

TEST_F(ReactionTest, NanBindingAlwaysApplies) {
    Signal<double> s(std::nan(""));
    int applied = 0;
    bind([&] { return s.get(); }, [&](const double &) { ++applied; });
    s.set(std::nan(""));
    flush_sync();
    EXPECT_EQ(applied, 2);
}

TEST_F(ReactionTest, WatchSkipsTheFirstRunAndNeverCompares) {
    Signal<int> s(1);
    std::vector<int> seen;
    watch([&] { return s.get(); }, [&](const int &v) { seen.push_back(v); });
    EXPECT_TRUE(seen.empty());
    s.set(1);
    flush_sync();
    s.set(2);
    flush_sync();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST_F(ReactionTest, EffectRunsOncePerFlushInWhichASourceChanged) {
    Signal<int> a(0), b(0);
    int runs = 0;
    Effect e([&] {
        a.get();
        a.get(); // one edge for two reads
        b.get();
        ++runs;
    });
    EXPECT_EQ(runs, 1);
    a.set(1);
    b.set(1);
    flush_sync();
    EXPECT_EQ(runs, 2);
    flush_sync();
    EXPECT_EQ(runs, 2);
}

TEST_F(ReactionTest, DependenciesFollowTheLastRun) {
    Signal<bool> use_a(true);
    Signal<int> a(0), b(0);
    int runs = 0;
    Effect e([&] {
        ++runs;
        if (use_a.get())
            a.get();
        else
            b.get();
    });
    use_a.set(false);
    flush_sync();
    EXPECT_EQ(runs, 2);
    a.set(1); // no longer read
    flush_sync();
    EXPECT_EQ(runs, 2);
    b.set(1);
    flush_sync();
    EXPECT_EQ(runs, 3);
}

TEST_F(ReactionTest, UntrackRecordsNothingAndRestoresTrackingAfterAPanic) {
    Signal<int> a(0), b(0);
    int runs = 0;
    Effect e([&] {
        ++runs;
        untrack([&] { a.get(); });
        try {
            untrack([&] { zox_process::panic("inner"); });
        } catch (const zox_process::Panic &) {
        }
        b.get(); // tracked again
    });
    a.set(1);
    flush_sync();
    EXPECT_EQ(runs, 1);
    b.set(1);
    flush_sync();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(untrack([] { return 5; }), 5);
}

TEST_F(ReactionTest, NodeCleanupsRunBeforeEachRerunAndOnDisposal) {
    Scope inner = Scope::child();
    Signal<int> s(0);
    std::vector<std::string> log;
    inner.enter([&] {
        Effect e([&] {
            int v = s.get();
            log.push_back("run " + std::to_string(v));
            add_node_cleanup(*active_run(), [&log, v] { log.push_back("clean " + std::to_string(v)); });
        });
    });
    s.set(1);
    flush_sync();
    inner.dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"run 0", "clean 0", "run 1", "clean 1"}));
}

TEST_F(ReactionTest, MemoRecomputesOnDemandAndStopsEqualValues) {
    Signal<int> s(1);
    int computes = 0;
    Memo<int> parity([&] {
        ++computes;
        return s.get() % 2;
    });
    EXPECT_EQ(computes, 0); // computed on first read
    int runs = 0;
    Effect e([&] {
        parity.get();
        ++runs;
    });
    EXPECT_EQ(computes, 1);
    s.set(3); // parity stays 1: the effect in check state does not run
    flush_sync();
    EXPECT_EQ(computes, 2);
    EXPECT_EQ(runs, 1);
    s.set(4);
    flush_sync();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(parity.get_untracked(), 0);
    s.set(5);
    EXPECT_EQ(parity.get_untracked(), 1); // read before the flush: pulled up to date
    flush_sync();
    EXPECT_EQ(runs, 3);
}

TEST_F(ReactionTest, TrackingAMemoThatWaitsForARefreshStillFollowsItsChanges) {
    Signal<int> s(0);
    Memo<int> m([&] { return s.get(); });
    m.get_untracked();
    s.set(1); // the memo waits for a refresh that nobody asks for
    int runs = 0;
    Effect e([&] {
        m.track();
        ++runs;
    });
    s.set(2);
    flush_sync();
    s.set(3);
    flush_sync();
    EXPECT_EQ(runs, 3);
}

TEST_F(ReactionTest, ReactionReachedDirectlyAndThroughAMemoIsDirty) {
    Signal<int> s(1);
    Memo<int> constant([&] {
        s.get();
        return 0;
    });
    int runs = 0;
    Effect e([&] {
        constant.get();
        s.get();
        ++runs;
    });
    s.set(2); // the memo recomputes to an equal value, but the direct read makes it run
    flush_sync();
    EXPECT_EQ(runs, 2);
}

// A run that writes a source it reaches through two up-to-date derived values,
// one read again already and one not yet: it runs again, for the one it read.
TEST_F(ReactionTest, AWriteDuringARunReachesItThroughTheValueItAlreadyRead) {
    Signal<int> s(0);
    Memo<int> later([s] { return s.get() + 1; });
    Memo<int> earlier([s] { return s.get() + 2; });
    later.get_untracked(); // the source's readers in this order: later, earlier
    earlier.get_untracked();
    std::vector<int> seen;
    bool write = false;
    Effect e([&] {
        int b = earlier.get();
        later.get_untracked(); // up to date, but not read again by this run yet
        if (std::exchange(write, false))
            s.set(10);
        int a = later.get();
        seen.push_back(a * 100 + b);
    });
    seen.clear();
    write = true;
    s.set(1);
    flush_sync();
    EXPECT_EQ(seen, (std::vector<int>{1103, 1112}));
}

TEST_F(ReactionTest, MemoChainPropagatesThroughEveryLevel) {
    Signal<int> s(0);
    std::vector<Memo<int>> chain;
    chain.emplace_back([&] { return s.get() + 1; });
    for (int i = 1; i < 50; ++i) {
        Memo<int> prev = chain.back();
        chain.emplace_back([prev] { return prev.get() + 1; });
    }
    int seen = -1;
    bind([&] { return chain.back().get(); }, [&](const int &v) { seen = v; });
    EXPECT_EQ(seen, 50);
    s.set(10);
    flush_sync();
    EXPECT_EQ(seen, 60);
}

TEST_F(ReactionTest, MemoReadingItselfSeesItsPreviousValue) {
    Signal<int> s(1);
    Memo<int> total;
    total = Memo<int>([&] { return s.get() + total.try_with([](int v) { return v; }).value_or(0); });
    EXPECT_EQ(total.get(), 1);
    s.set(2);
    EXPECT_EQ(total.get(), 3);
}

TEST_F(ReactionTest, UntrackedSelfReadSeesThePreviousValueToo) {
    Signal<int> s(1);
    Memo<int> total;
    total = Memo<int>([&] {
        return s.get() + untrack([&] { return total.try_with([](int v) { return v; }); }).value_or(0);
    });
    EXPECT_EQ(total.get(), 1);
    s.set(2);
    EXPECT_EQ(total.get(), 3);
}

TEST_F(ReactionTest, DerivedValuesReadingEachOtherStopInsteadOfRecursingForever) {
    struct Case {
        const char *name;
        bool cycle_from_start; // otherwise it appears when a flag turns on
    };
    for (const Case &c : {Case{"from the first read", true}, Case{"after a change", false}}) {
        Signal<bool> closed(c.cycle_from_start);
        Memo<int> first, second;
        first = Memo<int>([&] { return closed.get() ? second.get() + 1 : 0; });
        second = Memo<int>([&] { return first.get() + 1; });
        if (!c.cycle_from_start) {
            EXPECT_EQ(second.get(), 1) << c.name;
            closed.set(true);
        }
        std::string message = panic_message([&] { first.get(); });
        EXPECT_EQ(message.rfind("zox-reactive: derived value created at ", 0), 0u)
            << c.name << ": " << message;
        EXPECT_NE(message.find("depends on itself through another reactive node (a dependency cycle)"),
                  std::string::npos)
            << c.name;
        recover_from_panic();
        // Broken again, the values come back.
        closed.set(false);
        EXPECT_EQ(first.get(), 0) << c.name;
        EXPECT_EQ(second.get(), 1) << c.name;
    }
}

TEST_F(ReactionTest, ReactionRunsUnderItsOwnScope) {
    Scope inner = Scope::child();
    Signal<int> s(0);
    std::vector<ScopeKey> owners;
    inner.enter([&] {
        Effect e([&] {
            s.get();
            owners.push_back(Scope::current().key());
        });
    });
    s.set(1);
    flush_sync();
    EXPECT_EQ(owners, (std::vector<ScopeKey>{inner.key(), inner.key()}));
    EXPECT_EQ(Scope::current(), scope);
}

// Runs that follow each other in one flush each run under their own owner and
// record their reads for themselves, and the flush leaves the owner as it was.
TEST_F(ReactionTest, ConsecutiveRunsKeepTheirOwnOwnersAndReads) {
    Signal<int> all(0);
    Scope first = Scope::child();
    Scope second = Scope::child();
    Scope scopes[] = {first, second, scope};
    std::vector<Signal<int>> own;
    std::vector<std::pair<int, ScopeKey>> runs;
    for (int i = 0; i < 3; ++i) {
        own.emplace_back(0);
        scopes[i].enter([&, i] {
            Effect e([&, i, mine = own.back()] {
                all.get();
                mine.get();
                runs.emplace_back(i, Scope::current().key());
            });
        });
    }
    runs.clear();
    all.set(1);
    flush_sync();
    EXPECT_EQ(runs,
              (std::vector<std::pair<int, ScopeKey>>{{2, scope.key()}, {0, first.key()}, {1, second.key()}}));
    EXPECT_EQ(Scope::current(), scope);
    for (int i = 0; i < 3; ++i) {
        runs.clear();
        own[i].set(i + 1); // only the reaction that read it runs
        flush_sync();
        EXPECT_EQ(runs, (std::vector<std::pair<int, ScopeKey>>{{i, scopes[i].key()}})) << i;
    }
    EXPECT_EQ(Scope::current(), scope);
}

// Derived values brought up to date one after another in one read each compute
// as their own run under their own owner, and record their reads for
// themselves; the read leaves run and owner as they were.
TEST_F(ReactionTest, DerivedValuesComputedInOneReadKeepTheirOwnRunsOwnersAndReads) {
    Signal<int> s(0), only_lower(0), only_upper(0);
    Scope lower_scope = Scope::child();
    Scope upper_scope = Scope::child();
    using Seen = std::tuple<char, std::optional<NodeKey>, ScopeKey>; // memo, run under way, owner
    std::vector<Seen> seen;
    Memo<int> lower, upper;
    lower_scope.enter([&] {
        lower = Memo<int>([&] {
            seen.emplace_back('l', active_run(), Scope::current().key());
            return s.get() + only_lower.get();
        });
    });
    upper_scope.enter([&] {
        upper = Memo<int>([&] {
            seen.emplace_back('u', active_run(), Scope::current().key());
            return lower.get() * 10 + only_upper.get();
        });
    });
    int applied = -1;
    bind([&] { return upper.get(); }, [&](const int &v) { applied = v; });
    struct Case {
        const char *name;
        Signal<int> written;
        std::vector<char> computed;
        int applied;
    };
    for (const Case &c : {Case{"the shared source", s, {'l', 'u'}, 10},
                          Case{"the lower one's own", only_lower, {'l', 'u'}, 20},
                          Case{"the upper one's own", only_upper, {'u'}, 21}}) {
        seen.clear();
        c.written.set(1);
        flush_sync();
        std::vector<Seen> expected;
        for (char m : c.computed)
            expected.push_back(m == 'l' ? Seen{'l', lower.key(), lower_scope.key()}
                                        : Seen{'u', upper.key(), upper_scope.key()});
        EXPECT_EQ(seen, expected) << c.name;
        EXPECT_EQ(applied, c.applied) << c.name;
        EXPECT_EQ(Scope::current(), scope) << c.name;
        EXPECT_EQ(active_run(), std::nullopt) << c.name;
    }
}

// A derived value whose computation disposes its own scope: the value is
// dropped, and the one waiting for it computes again and sees it gone.
TEST_F(ReactionTest, ADerivedValueThatDisposesItselfWhileComputingIsDroppedByItsReaders) {
    Signal<int> s(0);
    Scope inner = Scope::child();
    Memo<int> doomed;
    inner.enter([&] {
        doomed = Memo<int>([&] {
            int v = s.get();
            if (v == 1)
                inner.dispose();
            return v;
        });
    });
    Memo<int> reader([&] { return doomed.try_with([](int v) { return v; }).value_or(-1) + 100; });
    int applied = 0;
    bind([&] { return reader.get(); }, [&](const int &v) { applied = v; });
    EXPECT_EQ(applied, 100);
    s.set(1);
    flush_sync();
    EXPECT_FALSE(doomed.is_alive());
    EXPECT_EQ(applied, 99);
    s.set(2); // read by nothing now
    flush_sync();
    EXPECT_EQ(reader.get(), 99);
    EXPECT_EQ(applied, 99);
}

TEST_F(ReactionTest, ADerivedValueDisposedByTheSourceItWaitsForIsDroppedThoughItsSlotIsTakenAgain) {
    // The source's computation disposes the value waiting for it and makes a new
    // one, which takes the freed slot: the walk back up must not take the new
    // node for the one it left.
    Signal<int> s(0);
    Scope inner = Scope::child();
    std::optional<Memo<int>> fresh;
    Memo<int> below([&] {
        int v = s.get();
        if (v == 1) {
            inner.dispose();
            fresh.emplace([] { return 7; });
        }
        return v;
    });
    Memo<int> waiting;
    inner.enter([&] { waiting = Memo<int>([&] { return below.get() + 10; }); });
    Memo<int> reader([&] { return waiting.try_with([](int v) { return v; }).value_or(-1) + 100; });
    int applied = 0;
    bind([&] { return reader.get(); }, [&](const int &v) { applied = v; });
    EXPECT_EQ(applied, 110);
    s.set(1);
    flush_sync();
    EXPECT_FALSE(waiting.is_alive());
    EXPECT_EQ(applied, 99);
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(fresh->key().index, waiting.key().index); // the slot was taken again
    EXPECT_EQ(fresh->get(), 7);
    int seen = 0;
    bind([&] { return fresh->get(); }, [&](const int &v) { seen = v; });
    EXPECT_EQ(seen, 7);
}

// A derived value of `a`, then `b`, then `b` again, then `a`: its reader runs
// again exactly when the value changed, and reads the new one. For integers,
// enumerations and pointers a and b differ only in their highest byte; for
// floating values == decides (0.0 equals -0.0, NaN equals nothing).
template <class T> std::vector<T> derived_values_seen(T a, T b, int &runs) {
    Signal<T> source(a);
    Memo<T> derived([source] { return source.get(); });
    std::vector<T> seen;
    runs = 0;
    Effect reader([&, derived] {
        seen.push_back(derived.get());
        ++runs;
    });
    for (T v : {a, b, b, a}) {
        source.set(v);
        flush_sync();
    }
    return seen;
}

enum class Wide : std::uint16_t { Low = 0x0100, High = 0x0200 };

TEST_F(ReactionTest, DerivedValuesOfEachPlainTypePassOnOnlyAChange) {
    int runs = 0;
    EXPECT_EQ(derived_values_seen<bool>(false, true, runs), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(derived_values_seen<std::int8_t>(1, -127, runs), (std::vector<std::int8_t>{1, -127, 1}));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(derived_values_seen<std::uint16_t>(0x0100, 0x0200, runs),
              (std::vector<std::uint16_t>{0x0100, 0x0200, 0x0100}));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(derived_values_seen<int>(0x01000000, 0x02000000, runs),
              (std::vector<int>{0x01000000, 0x02000000, 0x01000000}));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(derived_values_seen<long long>(1LL << 56, 2LL << 56, runs),
              (std::vector<long long>{1LL << 56, 2LL << 56, 1LL << 56}));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(derived_values_seen<Wide>(Wide::Low, Wide::High, runs),
              (std::vector<Wide>{Wide::Low, Wide::High, Wide::Low}));
    EXPECT_EQ(runs, 3);
    int x = 0, y = 0;
    EXPECT_EQ(derived_values_seen<int *>(&x, &y, runs), (std::vector<int *>{&x, &y, &x}));
    EXPECT_EQ(runs, 3);
    // Equal by ==, different bits: nothing to pass on.
    std::vector<double> zeros = derived_values_seen<double>(0.0, -0.0, runs);
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(zeros.size(), 1u);
    EXPECT_FALSE(std::signbit(zeros[0]));
    // Same bits, never equal: each computation passes it on.
    derived_values_seen<double>(std::nan(""), std::nan(""), runs);
    EXPECT_EQ(runs, 5);
}

} // namespace
} // namespace zox_reactive::test
