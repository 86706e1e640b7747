#include "tests/fixture.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "zox_reactive/detail/thread_state.h"
#include "zox_reactive/kernel/runtime.h"

#include "zox_process/testing/log_capture.h"

namespace zox_reactive::test {
namespace {

using FlushTest = ReactiveTest;

TEST_F(FlushTest, BindingsRunFirstThenShallowScopesThenOlderNodes) {
    Signal<int> s(0);
    std::vector<std::string> order;
    auto effect = [&](const char *name) {
        return Effect([&order, &s, name] {
            s.get();
            order.push_back(name);
        });
    };
    Scope deep = Scope::child();
    deep.enter([&] { effect("deep effect"); });
    effect("old effect");
    effect("new effect");
    bind([&] { return s.get(); }, [&](const int &) { order.push_back("binding"); });
    order.clear();
    s.set(1);
    flush_sync();
    EXPECT_EQ(order, (std::vector<std::string>{"binding", "old effect", "new effect", "deep effect"}));
}

// Reactions queued by separate writes, in whatever order the writes come, run
// in flush order; so do the ones a lone reaction's run queues.
TEST_F(FlushTest, ReactionsQueuedOutOfOrderRunInFlushOrder) {
    struct Case {
        const char *name;
        std::vector<int> writes; // which of the three sources, in order
        bool from_a_run;         // written by a reaction's run rather than in a batch
    };
    const Case cases[] = {
        {"newest first", {2, 0, 1}, false},
        {"middle then newest", {1, 2}, false},
        {"in order", {0, 1, 2}, false},
        {"reversed", {2, 1, 0}, false},
        {"reversed by a lone run", {2, 1, 0}, true},
        {"newest then oldest by a lone run", {2, 0}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scope inner = Scope::child();
        std::vector<std::string> order;
        inner.enter([&] {
            Signal<int> trigger(0);
            std::vector<Signal<int>> sources{Signal<int>(0), Signal<int>(0), Signal<int>(0)};
            Effect writer([&order, trigger, sources, &c] {
                if (trigger.get() == 0)
                    return;
                order.push_back("writer");
                for (int i : c.writes)
                    sources[std::size_t(i)].set(1);
            });
            const char *names[] = {"oldest", "middle", "newest"};
            for (std::size_t i = 0; i < 3; ++i)
                Effect([&order, s = sources[i], name = names[i]] {
                    if (s.get() != 0)
                        order.push_back(name);
                });
            if (c.from_a_run) {
                trigger.set(1);
            } else {
                batch([&] {
                    for (int i : c.writes)
                        sources[std::size_t(i)].set(1);
                });
            }
            flush_sync();
        });
        std::vector<std::string> expected;
        if (c.from_a_run)
            expected.push_back("writer");
        const char *names[] = {"oldest", "middle", "newest"};
        for (int i = 0; i < 3; ++i)
            if (std::find(c.writes.begin(), c.writes.end(), i) != c.writes.end())
                expected.push_back(names[i]);
        EXPECT_EQ(order, expected);
        inner.dispose();
    }
}

TEST_F(FlushTest, BatchesFlushOnceAtTheEndOfTheOutermost) {
    Signal<int> s(0);
    int runs = 0;
    Effect e([&] {
        s.get();
        ++runs;
    });
    int result = batch([&] {
        s.set(1);
        batch([&] { s.set(2); });
        EXPECT_EQ(runs, 1);
        s.set(3);
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(scheduled(), 0);
}

TEST_F(FlushTest, FlushNowFlushesInsideABatchAndKeepsItsDepth) {
    Signal<int> s(0);
    int runs = 0;
    Effect e([&] {
        s.get();
        ++runs;
    });
    batch([&] {
        s.set(1);
        flush_now();
        EXPECT_EQ(runs, 2);
        s.set(2); // still inside the batch: no scheduler call
        EXPECT_EQ(scheduled(), 0);
    });
    EXPECT_EQ(runs, 3);
}

TEST_F(FlushTest, FlushNowKeepsTheBatchDepthWhenTheFlushPanics) {
    Signal<int> s(0);
    bool explode = false;
    Effect e([&] {
        s.get();
        if (explode)
            zox_process::panic("effect failed");
    });
    batch([&] {
        explode = true;
        s.set(1);
        EXPECT_EQ(panic_message([] { flush_now(); }), "effect failed");
        EXPECT_EQ(detail::runtime().examine([](const kernel::Runtime &rt) { return rt.flush().batch_depth; }),
                  1u);
        recover_from_panic();
    });
}

TEST_F(FlushTest, AtTurnEndRunsAtOnceOutsideAndAfterTheFlushInside) {
    std::vector<std::string> log;
    at_turn_end([&] { log.push_back("now"); });
    Signal<int> s(0);
    Effect e([&] {
        s.get();
        log.push_back("effect");
    });
    log.clear();
    batch([&] {
        at_turn_end([&] { log.push_back("turn end"); });
        s.set(1);
        log.push_back("batch body");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"batch body", "effect", "turn end"}));
}

TEST_F(FlushTest, SelfRetriggeringReactionIsCappedAt100RunsPerRound) {
    zox_process::testing::LogCapture capture;
    Signal<int> s(0);
    int runs = 0;
    Effect e([&] {
        int v = s.get();
        ++runs;
        if (runs > 1)
            s.set(v + 1);
    });
    s.set(1);
    flush_sync();
    EXPECT_EQ(runs, 101); // the creation run and 100 in the round
    EXPECT_EQ(capture.count("exceeded the re-run cap"), 1u);
    auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].target, "zox_reactive");
    EXPECT_EQ(records[0].level, zox_process::log::Level::Warn);
    EXPECT_EQ(records[0].message.rfind("zox-reactive: effect created at ", 0), 0u);
    EXPECT_NE(records[0].message.find(
                  "; skipping it for the rest of this drain (the next source write re-arms it)"),
              std::string::npos);
    // The next write re-arms it.
    s.set(0);
    flush_sync();
    EXPECT_EQ(runs, 201);
}

TEST_F(FlushTest, CappedReactionBehindADerivedValueIsReArmedToo) {
    zox_process::testing::LogCapture capture;
    Signal<int> s(0);
    Memo<int> m([&] { return s.get(); });
    int runs = 0;
    bool feed = true;
    Effect e([&] {
        int v = m.get();
        ++runs;
        if (feed && runs > 1)
            s.set(v + 1);
    });
    s.set(1);
    flush_sync();
    EXPECT_EQ(runs, 101);
    feed = false;
    s.set(0);
    flush_sync();
    EXPECT_EQ(runs, 102);
}

TEST_F(FlushTest, TurnEndCallbacksThatKeepWritingStopAfterEightRounds) {
    zox_process::testing::LogCapture capture;
    Signal<int> s(0);
    int runs = 0;
    bool feed = false;
    Effect e([&] {
        s.get();
        ++runs;
        if (feed) // each round's turn end writes again, which asks for another round
            at_turn_end([&] { s.set(s.get_untracked() + 1); });
    });
    feed = true;
    s.set(1);
    flush_sync();
    EXPECT_EQ(runs, 1 + 8);
    EXPECT_EQ(
        capture.count("zox-reactive: turn-end callbacks still scheduling work after 8 rounds; deferring the "
                      "rest to the next turn"),
        1u);
    // The leftover stays queued for the next flush.
    feed = false;
    flush_sync();
    EXPECT_EQ(runs, 10);
}

TEST_F(FlushTest, TurnEndHooksRunAfterEveryRound) {
    static int hook_runs = 0;
    static bool installed = false;
    if (!installed) {
        on_turn_end([] { ++hook_runs; });
        installed = true;
    }
    int before = hook_runs;
    Signal<int> s(0);
    Effect e([&] { s.get(); });
    s.set(1);
    flush_sync();
    EXPECT_EQ(hook_runs, before + 1);
}

TEST_F(FlushTest, NestedFlushReturnsAtOnce) {
    Signal<int> s(0), t(0);
    int inner_runs = 0;
    Effect writer([&] {
        if (s.get() > 0) {
            t.set(1);
            flush_sync(); // inside the flush: does nothing
            EXPECT_EQ(inner_runs, 1);
        }
    });
    Effect reader([&] {
        t.get();
        ++inner_runs;
    });
    s.set(1);
    flush_sync();
    EXPECT_EQ(inner_runs, 2);
}

TEST_F(FlushTest, ANewSchedulerIsAskedThoughTheOldOnesRequestNeverRan) {
    Signal<int> s(0);
    int runs = 0;
    Effect e([&] {
        s.get();
        ++runs;
    });
    s.set(1);
    EXPECT_EQ(scheduled(), 1); // a request that is never carried out: its loop went away
    int asked = 0;
    install_scheduler([&] { ++asked; });
    s.set(2);
    EXPECT_EQ(asked, 1);
    install_scheduler([] { ++scheduled(); });
    flush_sync();
    EXPECT_EQ(runs, 2);
}

// A flush with one reaction waiting ends as any flush does, whatever its run does.
TEST_F(FlushTest, AFlushOfOneReactionEndsWhateverItsRunDoes) {
    {
        // Its run disposes it: the run finishes, the flush ends, the next write reaches nothing.
        Scope inner = Scope::child();
        Signal<int> s(0);
        int runs = 0;
        inner.enter([&] {
            bind([s] { return s.get(); },
                 [&](const int &v) {
                     ++runs;
                     if (v == 1)
                         inner.dispose();
                 });
        });
        s.set(1);
        flush_sync();
        s.set(2);
        flush_sync();
        EXPECT_EQ(runs, 2);
        EXPECT_FALSE(inner.is_alive());
    }
    {
        // Its run asks for a turn-end callback and writes what another reaction reads:
        // both run in the same flush, the callback after the other reaction.
        std::vector<std::string> log;
        Signal<int> s(0), t(0);
        Effect first([&] {
            if (s.get() == 0)
                return;
            at_turn_end([&] { log.push_back("turn end"); });
            t.set(s.get());
        });
        Effect second([&] {
            if (t.get() != 0)
                log.push_back("second");
        });
        s.set(1);
        flush_sync();
        EXPECT_EQ(log, (std::vector<std::string>{"second", "turn end"}));
    }
    {
        // Its run panics: after recovery the next write runs it again, alone.
        Signal<int> s(0);
        std::vector<int> seen;
        bind([s] { return s.get(); },
             [&](const int &v) {
                 if (v == 1)
                     zox_process::panic("binding failed");
                 seen.push_back(v);
             });
        s.set(1);
        EXPECT_EQ(panic_message([] { flush_sync(); }), "binding failed");
        recover_from_panic();
        s.set(2);
        flush_sync();
        s.set(3);
        flush_sync();
        EXPECT_EQ(seen, (std::vector<int>{0, 2, 3}));
    }
}

// A reaction whose run disposes it: its closure lives until the run is over and
// is destroyed once then, whether the run returns or panics, run alone or in a
// drain with another reaction.
TEST_F(FlushTest, AReactionDisposedByItsOwnRunIsDestroyedOnceAfterTheRun) {
    struct Case {
        const char *name;
        bool alone;
        bool panics;
        bool other_first = false; // the other reaction runs before it in the drain
    };
    for (const Case c : {Case{"alone, returns", true, false}, Case{"alone, panics", true, true},
                         Case{"in a drain, returns", false, false}, Case{"in a drain, panics", false, true},
                         Case{"second in a drain, returns", false, false, true},
                         Case{"second in a drain, panics", false, true, true}}) {
        // Counts destructions of the closure's copies that are still armed.
        struct Probe {
            int *destroyed;
            bool armed = true;
            Probe(int *d) : destroyed(d) {}
            Probe(Probe &&o) noexcept : destroyed(o.destroyed) { o.armed = false; }
            ~Probe() {
                if (armed)
                    ++*destroyed;
            }
        };
        int destroyed = 0;
        std::vector<std::string> log;
        Scope inner = Scope::child();
        Signal<int> s(0);
        std::optional<Effect> other;
        auto make_other = [&] {
            other.emplace([s, &log] {
                if (s.get() != 0)
                    log.push_back("other ran");
            });
        };
        if (c.other_first)
            make_other();
        inner.enter([&] {
            Effect e([s, &inner, &log, &destroyed, probe = Probe(&destroyed)] {
                if (s.get() == 0)
                    return;
                inner.dispose();
                // Still inside: the closure and what it holds are alive.
                log.push_back("after dispose, destroyed " + std::to_string(*probe.destroyed));
                if (s.get_untracked() == 2)
                    zox_process::panic("run failed");
            });
        });
        if (!c.alone && !c.other_first)
            make_other();
        EXPECT_EQ(destroyed, 0) << c.name;
        s.set(c.panics ? 2 : 1);
        if (c.panics) {
            EXPECT_EQ(panic_message([] { flush_sync(); }), "run failed") << c.name;
            recover_from_panic();
        } else {
            flush_sync();
        }
        EXPECT_EQ(destroyed, 1) << c.name;
        EXPECT_NE(std::find(log.begin(), log.end(), "after dispose, destroyed 0"), log.end()) << c.name;
        EXPECT_EQ(std::count(log.begin(), log.end(), "other ran"), c.alone ? 0 : 1) << c.name;
        EXPECT_FALSE(inner.is_alive()) << c.name;
        s.set(3);
        flush_sync();
        EXPECT_EQ(destroyed, 1) << c.name;
    }
}

// Runs taken one after another in a drain each end as a lone run does: what the
// run stopped reading no longer reaches it, and its closure dies with its scope.
TEST_F(FlushTest, EachOfConsecutiveRunsInADrainEndsItsRun) {
    Signal<int> s(0), dropped(0);
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    int first_runs = 0, second_runs = 0;
    Scope inner = Scope::child();
    inner.enter([&] {
        Effect first([&, held] {
            ++first_runs;
            if (s.get() == 0)
                dropped.get();
        });
        Effect second([&] {
            ++second_runs;
            s.get();
        });
    });
    held.reset();
    s.set(1);
    flush_sync(); // both in one drain, the second taking over from the first
    EXPECT_EQ(first_runs, 2);
    EXPECT_EQ(second_runs, 2);
    dropped.set(1);
    flush_sync();
    EXPECT_EQ(first_runs, 2);
    inner.dispose();
    EXPECT_TRUE(watch.expired());
}

} // namespace
} // namespace zox_reactive::test
