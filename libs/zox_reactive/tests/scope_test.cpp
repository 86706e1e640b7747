#include "tests/fixture.h"

namespace zox_reactive::test {
namespace {

using ScopeTest = ReactiveTest;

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

} // namespace
} // namespace zox_reactive::test
