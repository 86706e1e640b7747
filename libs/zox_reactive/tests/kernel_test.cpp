// The kernel's own bookkeeping: edges, depths, and the runtime's borrow.
#include "tests/fixture.h"

#include "zox_reactive/detail/thread_state.h"
#include "zox_reactive/kernel/runtime.h"

#include <algorithm>
#include <thread>

namespace zox_reactive::test {
namespace {

using KernelTest = ReactiveTest;

// Runs f with this thread's kernel borrowed, as every operation does.
template <class F> decltype(auto) with_rt(F &&f) {
    // The borrow lasts until f returns, so f must work through the rt it is handed. Calling a
    // public operation such as Scope::current() from inside f panics with "already borrowed".
    return detail::runtime().examine(std::forward<F>(f));
}
using Runtime = const kernel::Runtime;

// Gives the sources in the order they were recorded, and the tests compare that order too. The
// lambda returns by value, so the list outlives the borrow.
std::vector<NodeKey> sources_of(NodeKey key) {
    return with_rt([&](Runtime &rt) { return rt.graph().sources_of(key); });
}

std::size_t observer_count(NodeKey key) {
    return with_rt([&](Runtime &rt) { return rt.graph().observer_count(key); });
}

bool list_ends_agree(NodeKey key) {
    return with_rt([&](Runtime &rt) { return rt.graph().list_ends_agree(key); });
}

TEST_F(KernelTest, EachSourceIsRecordedOnceAndSelfReadsRecordNothing) {
    Signal<int> a(0), b(0);
    Effect e([&] {
        a.get();
        b.get();
        a.get();
        // While e runs, active_run() holds e's own key, so this is a self read made by hand. If it
        // were recorded, the lists compared below would have a third entry.
        track_read(*active_run()); // the node reading itself
    });
    EXPECT_EQ(sources_of(e.key()), (std::vector<NodeKey>{a.key(), b.key()}));
    EXPECT_EQ(observer_count(a.key()), 1u);
    a.set(1);
    flush_sync(); // re-recorded, not duplicated
    EXPECT_EQ(sources_of(e.key()), (std::vector<NodeKey>{a.key(), b.key()}));
    EXPECT_EQ(observer_count(a.key()), 1u);
}

// A run that reads other sources than the last one, or in another order, ends
// with exactly what it read, once each, in its order; the links it stopped
// reading are gone on both sides.
TEST_F(KernelTest, ARunEndsWithTheSourcesItReadInItsOrder) {
    constexpr int kMemo = 4;    // a derived value reading sources 1 and 0
    constexpr int kDispose = 5; // disposes source 1, the one the run expects next
    // steps is what the second run does, where 0 to 3 read that source and 4 and 5 are the
    // constants above. recorded is what must be left afterwards, not counting the trigger: steps
    // 0, 1, 0, 2, 1, 2 leave 0, 1, 2, because only the first read of a source sets its place.
    struct Case {
        const char *name;
        std::vector<int> steps;
        std::vector<int> recorded;
    };
    const Case cases[] = {
        {"the same", {0, 1, 2}, {0, 1, 2}},
        {"reversed", {2, 1, 0}, {2, 1, 0}},
        {"one dropped", {0, 2}, {0, 2}},
        {"one added", {0, 3, 1, 2}, {0, 3, 1, 2}},
        {"read again", {0, 1, 0, 2, 1, 2}, {0, 1, 2}},
        {"a nested run reads what comes next", {0, kMemo, 1, 2}, {0, kMemo, 1, 2}},
        {"read again after a nested run read it", {0, kMemo, 0}, {0, kMemo}},
        {"the expected source goes", {0, kDispose, 2}, {0, 2}},
        {"none", {}, {}},
    };
    for (const Case &c : cases) {
        // Each case builds its nodes under its own scope, and disposing that scope at the end
        // keeps effects of one case from running in the flushes of the next.
        Scope owner = Scope::child();
        owner.enter([&] {
            Signal<int> trigger(0);
            std::vector<Scope> scopes;
            std::vector<Signal<int>> s;
            // Every source gets a scope of its own, so that kDispose can remove source 1 alone in
            // the middle of a run.
            for (int k = 0; k < 4; ++k) {
                scopes.push_back(Scope::child());
                s.push_back(Signal<int>::new_in(scopes.back(), 0));
            }
            Memo<int> memo([&] { return s[1].get() + s[0].get(); });
            const std::vector<int> first{0, 1, 2};
            // The effect reads through this pointer. Its creation run always reads 0, 1, 2, and
            // repointing it before the trigger fires makes the second run follow the case against
            // those older links.
            const std::vector<int> *steps = &first;
            int runs = 0;
            Effect e([&] {
                ++runs;
                // Read before any step, so the trigger heads the list in every case, and even the
                // case with no steps has one source left.
                trigger.get();
                for (int k : *steps) {
                    if (k == kDispose)
                        scopes[1].dispose();
                    else if (k == kMemo)
                        memo.get();
                    else
                        s[std::size_t(k)].get();
                }
            });
            steps = &c.steps;
            trigger.set(1);
            flush_sync();
            std::vector<NodeKey> expected{trigger.key()};
            for (int k : c.recorded)
                expected.push_back(k == kMemo ? memo.key() : s[std::size_t(k)].key());
            EXPECT_EQ(sources_of(e.key()), expected) << c.name;
            // The walks reach the ends of each list without its links.
            EXPECT_TRUE(list_ends_agree(e.key())) << c.name;
            EXPECT_TRUE(list_ends_agree(memo.key())) << c.name;
            EXPECT_TRUE(list_ends_agree(trigger.key())) << c.name;
            for (const Signal<int> &source : s)
                EXPECT_TRUE(list_ends_agree(source.key())) << c.name;
            for (int k = 0; k < 4; ++k) {
                // Example: steps 0, kMemo, 0 record source 0 and the memo. Source 0 then has two
                // observers, the effect and the memo, while source 1 has only the memo. In cases
                // without kMemo the memo is never read, so it has not computed and observes
                // nothing.
                bool kept = std::find(c.recorded.begin(), c.recorded.end(), k) != c.recorded.end();
                // The derived value reads sources 0 and 1 itself, while it lives.
                std::size_t by_memo =
                    (k == 0 || k == 1) && std::find(c.steps.begin(), c.steps.end(), kMemo) != c.steps.end();
                if (s[std::size_t(k)].is_alive()) {
                    EXPECT_EQ(observer_count(s[std::size_t(k)].key()), std::size_t(kept) + by_memo)
                        << c.name << " source " << k;
                }
            }
            // Only what it read now runs it again.
            for (int k = 0; k < 4; ++k) {
                // Only source 1 of the kDispose case is gone here; it can be neither counted nor
                // written.
                if (!s[std::size_t(k)].is_alive())
                    continue;
                int before = runs;
                // The sources start at 0, so k + 10 is a real change for each of them, and it
                // changes the memo's sum as well: with 0 and 1 written in turn the sum goes 0, 10,
                // 21.
                s[std::size_t(k)].set(k + 10);
                flush_sync();
                // Unlike the observer count above, reaching a source both directly and through the
                // memo adds nothing here: the effect still runs once per flush, so the two ways
                // are joined with "or" instead of added.
                bool kept = std::find(c.recorded.begin(), c.recorded.end(), k) != c.recorded.end() ||
                            ((k == 0 || k == 1) &&
                             std::find(c.recorded.begin(), c.recorded.end(), kMemo) != c.recorded.end());
                EXPECT_EQ(runs, before + int(kept)) << c.name << " source " << k;
            }
        });
        owner.dispose();
    }
}

TEST_F(KernelTest, ADerivedValueReadingItselfWhileItComputesRecordsNoEdgeToItself) {
    Signal<int> s(1);
    Memo<int> total;
    // total is declared first so the computation can capture it by reference and read it. On the
    // first computation there is no previous value, try_with gives an empty optional, and value_or
    // supplies 0.
    total = Memo<int>([&] { return s.get() + total.try_with([](int v) { return v; }).value_or(0); });
    int seen = 0;
    Effect reader([&] { seen = total.get(); });
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(sources_of(total.key()), (std::vector<NodeKey>{s.key()}));
        EXPECT_EQ(observer_count(total.key()), 1u); // the effect only
        // Runs outside any computation, so get_untracked only fetches the number to raise. The
        // second round checks that recomputing has not added a self edge either.
        s.set(s.get_untracked() + 1);
        flush_sync();
    }
    EXPECT_EQ(seen, 6); // 1, then 2 + 1, then 3 + 3
}

TEST_F(KernelTest, DisposalRemovesEdgesOnBothSides) {
    Signal<int> outer(0);
    Scope inner = Scope::child();
    Signal<int> owned = Signal<int>::new_in(inner, 0);
    Effect reader([&] { owned.try_with([](int) {}); });
    // The Effect handle is a temporary and dies at once, yet the reaction lives on because the
    // inner scope owns it. Only its key is kept, to ask after disposal whether the node is alive.
    NodeKey inner_effect = inner.enter([&] { return Effect([&] { outer.get(); }).key(); });
    EXPECT_EQ(observer_count(outer.key()), 1u);
    inner.dispose();
    EXPECT_EQ(observer_count(outer.key()), 0u);    // the disposed reaction left its source
    EXPECT_TRUE(sources_of(reader.key()).empty()); // and the disposed signal left its reader
    EXPECT_TRUE(list_ends_agree(outer.key()));
    EXPECT_TRUE(list_ends_agree(reader.key()));
    EXPECT_FALSE(node_alive(inner_effect));
}

TEST_F(KernelTest, DepthFollowsTheOwnerScope) {
    Scope child = Scope::child();
    Scope grandchild = Scope::create_child(child);
    Scope gone = Scope::child();
    // Disposed before anything is created in it, so that orphan below is made in a scope that no
    // longer exists.
    gone.dispose();
    auto depth = [](NodeKey key) { return with_rt([&](Runtime &rt) { return rt.graph().get(key)->depth; }); };
    auto owned_by = [](Scope s, NodeKey key) {
        return with_rt([&](Runtime &rt) {
            std::vector<NodeKey> nodes = rt.owned_nodes(s.key());
            return std::find(nodes.begin(), nodes.end(), key) != nodes.end();
        });
    };
    Signal<int> deep = Signal<int>::new_in(grandchild, 0);
    Signal<int> orphan = Signal<int>::new_in(gone, 0);
    EXPECT_EQ(depth(Signal<int>::global(0).key()), 0u);
    // Signal<int>(0) belongs to the current scope, and grandchild lies two scopes below that one,
    // hence the 2. Comparing the two keeps the test independent of how deep the fixture's own
    // scope is.
    EXPECT_EQ(depth(deep.key()), depth(Signal<int>(0).key()) + 2);
    EXPECT_TRUE(owned_by(grandchild, deep.key()));
    EXPECT_EQ(depth(orphan.key()), 0u); // and no scope lists it: nothing disposes it
    EXPECT_TRUE(orphan.is_alive());
}

TEST_F(KernelTest, NestedRuntimeAccessStops) {
    // Both calls need the runtime themselves, so they hit the borrow that with_rt already holds.
    // Helpers that run inside with_rt must not call them.
    EXPECT_EQ(panic_message([] { with_rt([](Runtime &) { Scope::current(); }); }), "already borrowed");
    EXPECT_EQ(panic_message([] { with_rt([](Runtime &) { untrack([] {}); }); }), "already borrowed");
}

TEST_F(KernelTest, EachThreadHasItsOwnRuntime) {
    Signal<int> here(1);
    Effect e([&] { here.get(); });
    here.set(2); // pending on this thread only
    std::vector<int> seen;
    std::thread([&] {
        Signal<int> there(10);
        Effect theirs([&] { seen.push_back(there.get()); });
        there.set(11);
        flush_sync(); // flushes that thread's runtime, not ours
        // Read after the flush: the 0 at the end of seen says that thread has nothing left to run,
        // while the 1 checked at the end is our own effect, still waiting.
        seen.push_back(with_rt([](Runtime &rt) { return int(rt.flush().pending.size()); }));
    }).join();
    EXPECT_EQ(seen, (std::vector<int>{10, 11, 0}));
    EXPECT_EQ(with_rt([](Runtime &rt) { return rt.flush().pending.size(); }), 1u);
}

TEST_F(KernelTest, UseAfterTheThreadsRuntimeWasDestroyedStops) {
    // Static because a member function of a local struct cannot use the enclosing function's
    // automatic variables, and because the destructor runs only as the thread exits.
    static std::string read_message, write_message;
    static bool recovered = false;
    struct LateUser {
        Signal<int> signal;
        // Each panic has to be caught within panic_message: a destructor is noexcept by default,
        // so one that escaped would end the process.
        ~LateUser() {
            read_message = panic_message([&] { signal.get_untracked(); });
            write_message = panic_message([&] { signal.set(2); });
            recover_from_panic(); // nothing left to reset: quiet
            recovered = true;
        }
    };
    std::thread([] {
        // Built before the runtime, so destroyed after it at thread exit.
        thread_local LateUser late;
        late.signal = Signal<int>(1);
    }).join();
    // join returns only after the thread's thread_local objects are destroyed, so the destructor
    // has filled these strings by now and reading them is no race.
    EXPECT_EQ(read_message, zox_process::kThreadLocalDestroyed);
    EXPECT_EQ(write_message, zox_process::kThreadLocalDestroyed);
    EXPECT_TRUE(recovered);
}

} // namespace
} // namespace zox_reactive::test
