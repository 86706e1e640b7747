/*
 * Checks how SignalBinding and AnyBinding carry reads and writes to the signal behind them. Most
 * tests count an Effect's runs, where the first run happens at creation and later ones need a
 * write followed by flush_sync, since the fixture's scheduler only counts requests. The expected
 * totals therefore include that first run unless it is subtracted.
 */
#include "tests/fixture.h"

#include "zox_reactive/any_binding.h"
#include "zox_reactive/binding.h"

#include <cmath>

namespace zox_reactive::test {
namespace {

using BindingTest = ReactiveTest;

// A plain Signal meets the concept itself, without a wrapper.
static_assert(Binding<Signal<int>, int>);

TEST_F(BindingTest, SignalBindingWriteFormsAndTheirEffectOnReaders) {
    struct Case {
        const char *name;
        void (*op)(const ErasedBinding<int> &);
        int value;
        // Runs after the creation run; 0 means the operation notified nobody.
        int reruns;
    };
    const Case cases[] = {
        {"write", [](auto &b) { b.erased_write(2); }, 2, 1},
        {"preview is a real write", [](auto &b) { b.erased_write_preview(3); }, 3, 1},
        {"commit", [](auto &b) { b.erased_write_commit(4); }, 4, 1},
        {"teardown drops the value", [](auto &b) { b.erased_write_teardown(5); }, 1, 0},
        {"end preview does nothing", [](auto &b) { b.erased_end_preview(); }, 1, 0},
    };
    for (const Case &c : cases) {
        // A fresh signal starts each case at 1, so an expected value of 1 shows that nothing was
        // written.
        Signal<int> s(1);
        SignalBinding<int> binding(s);
        int runs = 0;
        Effect e([&] {
            s.track();
            ++runs;
        });
        c.op(binding);
        flush_sync();
        EXPECT_EQ(s.get_untracked(), c.value) << c.name;
        EXPECT_EQ(runs - 1, c.reruns) << c.name;
    }
}

TEST_F(BindingTest, PeekDoesNotTrackAndReadDoes) {
    Signal<double> s(1.0);
    SignalBinding<double> binding(s);
    int peeks = 0, reads = 0;
    Effect peeker([&] {
        binding.erased_peek();
        ++peeks;
    });
    Effect reader([&] {
        binding.erased_read();
        ++reads;
    });
    s.set(2.0);
    flush_sync();
    // Both effects ran once at creation. Only the reader recorded a dependency, so the write
    // brings it to 2 and leaves the peeker at 1.
    EXPECT_EQ(peeks, 1);
    EXPECT_EQ(reads, 2);
}

TEST_F(BindingTest, AnyBindingTracksTheSourceNotTheHolder) {
    Signal<int> a(1), b(10);
    AnyBinding<int> any(a);
    std::vector<int> seen;
    Effect e([&] { seen.push_back(any.get()); });
    a.set(2);
    flush_sync();
    any.holder().set(std::make_shared<SignalBinding<int>>(b)); // re-pointing is not a tracked change
    flush_sync();
    // The effect read a as 1 and then 2. Pointing the holder at b adds no 10 here, though the
    // untracked read below already gives it.
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(any.get_untracked(), 10);
    any.set(11);
    EXPECT_EQ(b.get_untracked(), 11);
}

TEST_F(BindingTest, AnyBindingSetIfChangedWritesOnlyADifferentValue) {
    Signal<double> s(1.0);
    AnyBinding<double> any(s);
    int runs = 0;
    Effect e([&] {
        s.track();
        ++runs;
    });
    any.set_if_changed(1.0);
    flush_sync();
    EXPECT_EQ(runs, 1);
    any.set_if_changed(2.0);
    flush_sync();
    EXPECT_EQ(runs, 2);
    s.set(std::nan(""));
    flush_sync();
    any.set_if_changed(std::nan("")); // NaN always writes
    flush_sync();
    // Creation, the change to 2.0, the direct set to NaN and the last call make 4. That last call
    // counts because NaN differs even from itself.
    EXPECT_EQ(runs, 4);
}

TEST_F(BindingTest, DisposedHolderOrSource) {
    Scope inner = Scope::child();
    // Only the source belongs to the inner scope; the binding is made outside it, so disposing the
    // scope takes away just the signal behind it.
    Signal<int> source = Signal<int>::new_in(inner, 1);
    AnyBinding<int> any(source);
    inner.dispose();
    EXPECT_NE(panic_message([&] { any.get(); }).find("read of disposed Signal"), std::string::npos);
    any.set(3); // ignored
    Scope holder_scope = Scope::child();
    // Here the binding and its source are both created inside holder_scope and go together.
    // try_get then answers with an empty optional, where get panics.
    AnyBinding<int> held = holder_scope.enter([&] { return AnyBinding<int>(Signal<int>(4)); });
    EXPECT_EQ(held.try_get(), 4);
    holder_scope.dispose();
    EXPECT_FALSE(held.try_get().has_value());
    EXPECT_NE(panic_message([&] { held.get(); }).find("read of disposed Signal"), std::string::npos);
    recover_from_panic();
}

} // namespace
} // namespace zox_reactive::test
