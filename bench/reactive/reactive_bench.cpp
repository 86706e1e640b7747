// Costs of the reactive hot paths: a write reaching its bindings, fan-out,
// deep chains of derived values, and the life of a scope.
#include "zox_reactive/reactive.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace zox_reactive;

namespace {

// A write and its flush with one binding.
void write_one_binding(benchmark::State &state) {
    Scope scope = Scope::child();
    scope.enter([&] {
        Signal<int> s(0);
        int applied = 0;
        bind([s] { return s.get(); }, [&](const int &v) { applied = v; });
        int n = 0;
        for (auto _ : state) {
            s.set(++n);
            flush_sync();
        }
        benchmark::DoNotOptimize(applied);
    });
    scope.dispose();
}
BENCHMARK(write_one_binding);

// One write reaching 1,000 bindings.
void fanout(benchmark::State &state) {
    Scope scope = Scope::child();
    scope.enter([&] {
        Signal<int> s(0);
        long long sum = 0;
        for (int i = 0; i < 1000; ++i)
            bind([s] { return s.get(); }, [&](const int &v) { sum += v; });
        int n = 0;
        for (auto _ : state) {
            s.set(++n);
            flush_sync();
        }
        benchmark::DoNotOptimize(sum);
    });
    scope.dispose();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(fanout);

// A write travelling down 1,000 derived values to one binding.
void memo_chain(benchmark::State &state) {
    Scope scope = Scope::child();
    scope.enter([&] {
        Signal<int> s(0);
        std::vector<Memo<int>> chain;
        chain.emplace_back([s] { return s.get() + 1; });
        for (int i = 1; i < 1000; ++i) {
            Memo<int> prev = chain.back();
            chain.emplace_back([prev] { return prev.get() + 1; });
        }
        int applied = 0;
        Memo<int> last = chain.back();
        bind([last] { return last.get(); }, [&](const int &v) { applied = v; });
        int n = 0;
        for (auto _ : state) {
            s.set(++n);
            flush_sync();
        }
        benchmark::DoNotOptimize(applied);
    });
    scope.dispose();
}
BENCHMARK(memo_chain);

// Creating a scope with 100 signals and 100 effects reading them, then disposing it.
void scope_create_dispose(benchmark::State &state) {
    for (auto _ : state) {
        Scope scope = Scope::child();
        scope.enter([] {
            for (int i = 0; i < 100; ++i) {
                Signal<int> s(i);
                Effect e([s] { benchmark::DoNotOptimize(s.get()); });
            }
        });
        scope.dispose();
    }
}
BENCHMARK(scope_create_dispose);

} // namespace
