#include "tests/fixture.h"

#include <pthread.h>

#include <functional>
#include <memory>

namespace zox_reactive::test {
namespace {

using ScopeTest = ReactiveTest;

// Counts its destructions on a signal: a destructor that uses the runtime.
class WritesWhenDestroyed {
public:
    explicit WritesWhenDestroyed(Signal<int> count) : count_(count) {}
    ~WritesWhenDestroyed() {
        count_.update([](int &n) { ++n; });
    }

private:
    Signal<int> count_;
};

TEST_F(ScopeTest, WhatANodeHoldsIsDestroyedOutsideTheRuntimeWhenItsDestructorUsesIt) {
    // A signal's value, an effect's closure and a derived value's closure, each
    // holding the last reference to something whose destructor writes a signal.
    Signal<int> destroyed(0);
    auto make = [&] { return std::make_shared<WritesWhenDestroyed>(destroyed); };
    Scope inner = Scope::child();
    inner.enter([&] {
        Signal<std::shared_ptr<WritesWhenDestroyed>> held(make());
        Effect effect([held_too = make()] {});
        Memo<int> memo([held_too = make()] { return 1; });
        EXPECT_EQ(memo.get(), 1);
    });
    EXPECT_EQ(destroyed.get_untracked(), 0);
    inner.dispose();
    EXPECT_EQ(destroyed.get_untracked(), 3);
}

TEST_F(ScopeTest, DisposalRunsChildrenFirstThenNodesThenOwnCleanups) {
    std::vector<std::string> log;
    Scope parent = Scope::child();
    parent.enter([&] {
        Scope child = Scope::child();
        child.enter([&] {
            Scope grandchild = Scope::child();
            grandchild.on_cleanup([&] { log.push_back("grandchild"); });
            Effect e([&] { add_node_cleanup(*active_run(), [&] { log.push_back("child node"); }); });
        });
        child.on_cleanup([&] { log.push_back("child"); });
        Effect e([&] { add_node_cleanup(*active_run(), [&] { log.push_back("parent node"); }); });
    });
    parent.on_cleanup([&] { log.push_back("parent 1"); });
    parent.on_cleanup([&] { log.push_back("parent 2"); });
    parent.dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"grandchild", "child node", "child", "parent node", "parent 1",
                                             "parent 2"}));
    EXPECT_FALSE(parent.is_alive());
    parent.dispose(); // a gone scope: nothing
}

TEST_F(ScopeTest, DisposingOneChildKeepsTheCreationOrderOfTheOthers) {
    std::vector<int> order;
    Scope parent = Scope::child();
    std::vector<Scope> children;
    for (int i = 0; i < 5; ++i) {
        children.push_back(Scope::create_child(parent));
        children.back().on_cleanup([&order, i] { order.push_back(i); });
    }
    children[1].dispose();
    order.clear();
    parent.dispose();
    EXPECT_EQ(order, (std::vector<int>{0, 2, 3, 4}));
}

// Whichever children go first (the oldest, the newest, some in between, all),
// the others and one made afterwards are disposed in creation order.
TEST_F(ScopeTest, DisposingChildrenAnywhereKeepsTheCreationOrderOfTheRest) {
    struct Case {
        std::vector<int> disposed_first;
        std::vector<int> rest; // then a child made afterwards, numbered 5
    };
    for (const Case &c : {Case{{0}, {1, 2, 3, 4}}, Case{{4}, {0, 1, 2, 3}}, Case{{3, 1}, {0, 2, 4}},
                          Case{{0, 4, 2}, {1, 3}}, Case{{4, 3, 2, 1, 0}, {}}, Case{{0, 1, 2, 3, 4}, {}}}) {
        std::vector<int> order;
        Scope parent = Scope::child();
        std::vector<Scope> children;
        for (int i = 0; i < 6; ++i) {
            if (i == 5)
                for (int k : c.disposed_first)
                    children[k].dispose();
            children.push_back(Scope::create_child(parent));
            children.back().on_cleanup([&order, i] { order.push_back(i); });
        }
        order.clear();
        parent.dispose();
        std::vector<int> expected = c.rest;
        expected.push_back(5);
        EXPECT_EQ(order, expected) << testing::PrintToString(c.disposed_first);
    }
}

TEST_F(ScopeTest, ReactionOfADisposedScopeNeverRunsAgain) {
    Signal<int> s(0);
    int runs = 0;
    Scope inner = Scope::child();
    inner.enter([&] {
        Effect e([&] {
            s.get();
            ++runs;
        });
    });
    inner.dispose();
    s.set(1);
    flush_sync();
    EXPECT_EQ(runs, 1);
}

TEST_F(ScopeTest, ContextValuesAreFoundUpTheTreeAndReplacedPerScope) {
    struct Theme {
        std::string name;
    };
    Scope::root().provide(Theme{"root"});
    Scope child = Scope::child();
    Scope grandchild = Scope::create_child(child);
    EXPECT_EQ(grandchild.use_context<Theme>()->name, "root");
    child.provide(Theme{"first"});
    child.provide(Theme{"second"});
    EXPECT_EQ(grandchild.use_context<Theme>()->name, "second");
    EXPECT_EQ(grandchild.enter([] { return use_context<Theme>()->name; }), "second");
    EXPECT_FALSE(grandchild.use_context<int>().has_value());
    child.dispose();
    EXPECT_FALSE(grandchild.use_context<Theme>().has_value()); // stops at the first gone scope
    Scope::root().provide(Theme{""});
}

TEST_F(ScopeTest, DetachedScopeSurvivesTheScopeThatWasCurrent) {
    Scope inner = Scope::child();
    Scope detached = inner.enter([] { return Scope::detached(); });
    Signal<int> s = inner.enter([&] { return Signal<int>::new_in(detached, 1); });
    inner.dispose();
    EXPECT_TRUE(detached.is_alive());
    EXPECT_EQ(s.get(), 1);
    detached.dispose();
    EXPECT_FALSE(s.is_alive());
}

TEST_F(ScopeTest, GoneScopesAreQuiet) {
    Scope gone = Scope::child();
    gone.dispose();
    bool ran = false;
    gone.on_cleanup([&] { ran = true; });
    Scope orphan = Scope::create_child(gone);
    EXPECT_TRUE(orphan.is_alive());
    // A node made under a gone owner belongs to no scope and has depth 0.
    Signal<int> s = Signal<int>::new_in(gone, 3);
    EXPECT_EQ(s.get(), 3);
    orphan.dispose();
    EXPECT_FALSE(ran);
}

TEST_F(ScopeTest, EnterRestoresTheOwnerAfterAPanic) {
    Scope inner = Scope::child();
    EXPECT_EQ(panic_message([&] { inner.enter([] { zox_process::panic("boom"); }); }), "boom");
    EXPECT_EQ(Scope::current(), scope);
}

// Runs f on a thread of its own with the given stack size and waits for it.
void run_with_stack(std::size_t bytes, std::function<void()> f) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
    pthread_t thread;
    auto body = [](void *arg) -> void * {
        (*static_cast<std::function<void()> *>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, &f), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST_F(ScopeTest, DeeplyNestedScopesDisposeWithoutRunningOutOfStack) {
    // Owner chains as deep as the trees above them (nested lists of nested rows);
    // disposal must not spend stack per level.
    constexpr int kDepth = 100'000;
    std::vector<int> order;
    bool alive_after = true;
    run_with_stack(1 << 20, [&] {
        Scope outer = Scope::child();
        Scope at = outer;
        for (int depth = 0; depth < kDepth; ++depth) {
            at.on_cleanup([&order, depth] { order.push_back(depth); });
            Signal<int>::new_in(at, depth);
            at = Scope::create_child(at);
        }
        outer.dispose();
        alive_after = at.is_alive();
    });
    EXPECT_FALSE(alive_after);
    ASSERT_EQ(order.size(), std::size_t(kDepth));
    // Children first: the deepest scope's clean-up runs first, the outermost last.
    for (int i = 0; i < kDepth; ++i)
        if (order[i] != kDepth - 1 - i) {
            ADD_FAILURE() << "clean-up " << i << " was of depth " << order[i];
            break;
        }
}

TEST_F(ScopeTest, DisposalOrderAcrossSiblingsAndLevels) {
    // Each child completes (its clean-ups run) before the next sibling starts.
    std::vector<std::string> log;
    Scope parent = Scope::child();
    for (const char *name : {"a", "b"}) {
        Scope child = Scope::create_child(parent);
        Scope leaf = Scope::create_child(child);
        leaf.on_cleanup([&log, name] { log.push_back(std::string(name) + " leaf"); });
        child.on_cleanup([&log, name] { log.push_back(name); });
    }
    parent.on_cleanup([&] { log.push_back("parent"); });
    parent.dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"a leaf", "a", "b leaf", "b", "parent"}));
}

} // namespace
} // namespace zox_reactive::test
