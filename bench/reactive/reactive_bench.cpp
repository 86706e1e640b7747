// Costs of the reactive hot paths: a write reaching its bindings, fan-out,
// deep chains of derived values, the life of a scope, diamonds, many sources,
// switching branches and broad batches. The workloads match those of the
// JavaScript signal libraries we compare against, under the same names.
#include "zox_reactive/reactive.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <thread>

#include <cstdint>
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

// 100,000 sibling scopes disposed one by one from the first (the oldest), then
// their parent: a removal from the parent's children must not cost more with
// more siblings left. Only the disposals are timed.
void scope_siblings_100k(benchmark::State &state) {
    constexpr int kCount = 100000;
    std::vector<Scope> children;
    children.reserve(kCount);
    for (auto _ : state) {
        state.PauseTiming();
        Scope parent = Scope::child();
        children.clear();
        for (int i = 0; i < kCount; ++i)
            children.push_back(Scope::create_child(parent));
        state.ResumeTiming();
        for (const Scope &child : children)
            child.dispose();
        parent.dispose();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(scope_siblings_100k)->Unit(benchmark::kMillisecond);

// One signal, 1,000 derived values of it, one binding reading them all: each
// write runs that binding once.
void diamond_1000(benchmark::State &state) {
    Scope scope = Scope::child();
    scope.enter([&] {
        Signal<int> s(0);
        std::vector<Memo<int>> memos;
        for (int k = 0; k < 1000; ++k)
            memos.emplace_back([s, k] { return s.get() + k; });
        long long sink = 0;
        bind(
            [&memos] {
                long long t = 0;
                for (const Memo<int> &m : memos)
                    t += m.get();
                return t;
            },
            [&](const long long &v) { sink += v; });
        int n = 0;
        for (auto _ : state) {
            s.set(++n);
            flush_sync();
        }
        benchmark::DoNotOptimize(sink);
    });
    scope.dispose();
}
BENCHMARK(diamond_1000);

// One binding reading 1,000 signals; each write changes one of them.
void many_sources_1000(benchmark::State &state) {
    Scope scope = Scope::child();
    scope.enter([&] {
        std::vector<Signal<int>> signals;
        for (int k = 0; k < 1000; ++k)
            signals.emplace_back(k);
        long long sink = 0;
        bind(
            [&signals] {
                long long t = 0;
                for (const Signal<int> &x : signals)
                    t += x.get();
                return t;
            },
            [&](const long long &v) { sink += v; });
        int n = 0;
        for (auto _ : state) {
            signals[n % 1000].set(n + 1);
            ++n;
            flush_sync();
        }
        benchmark::DoNotOptimize(sink);
    });
    scope.dispose();
}
BENCHMARK(many_sources_1000);

// Each write switches the branch the binding reads, so its sources change every run.
void dynamic_switch(benchmark::State &state) {
    Scope scope = Scope::child();
    scope.enter([&] {
        Signal<int> c(0), a(1), b(2);
        long long sink = 0;
        bind([c, a, b] { return (c.get() & 1) ? a.get() : b.get(); }, [&](const int &v) { sink += v; });
        int n = 0;
        for (auto _ : state) {
            c.set(++n);
            flush_sync();
        }
        benchmark::DoNotOptimize(sink);
    });
    scope.dispose();
}
BENCHMARK(dynamic_switch);

// 10,000 signals with a binding each; one batch writes 100 of them.
void broad_batch_100_of_10000(benchmark::State &state) {
    Scope scope = Scope::child();
    scope.enter([&] {
        std::vector<Signal<int>> signals;
        long long sink = 0;
        for (int k = 0; k < 10000; ++k) {
            Signal<int> x(k);
            signals.push_back(x);
            bind([x] { return x.get(); }, [&](const int &v) { sink += v; });
        }
        std::uint64_t n = 0;
        for (auto _ : state) {
            batch([&] {
                for (int k = 0; k < 100; ++k) {
                    signals[(n * 100 + k) % 10000].set(int(n + 1));
                    ++n;
                }
            });
        }
        benchmark::DoNotOptimize(sink);
    });
    scope.dispose();
}
BENCHMARK(broad_batch_100_of_10000);

// Bytes the allocator holds for the process, from its own counters.
long long bytes_in_use() {
    struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

// Memory per signal and per binding, on a thread of its own so that the
// runtime starts empty: the bytes allocated for 10,000 of them, divided.
// Reported as counters; the time is of no interest.
template <class Make> double bytes_each(Make make) {
    constexpr int kCount = 10000;
    double bytes = 0;
    std::thread([&] {
        Scope scope = Scope::child();
        scope.enter([&] { make(kCount, bytes); });
        scope.dispose();
    }).join();
    return bytes / kCount;
}

void memory_per_signal(benchmark::State &state) {
    double bytes = 0;
    for (auto _ : state) {
        bytes = bytes_each([](int count, double &out) {
            std::vector<Signal<int>> signals;
            signals.reserve(count);
            long long before = bytes_in_use();
            for (int k = 0; k < count; ++k)
                signals.emplace_back(k);
            out = double(bytes_in_use() - before);
        });
    }
    state.counters["bytes_per_signal"] = bytes;
}
BENCHMARK(memory_per_signal)->Iterations(3);

void memory_per_binding(benchmark::State &state) {
    double bytes = 0;
    for (auto _ : state) {
        bytes = bytes_each([](int count, double &out) {
            std::vector<Signal<int>> signals;
            for (int k = 0; k < count; ++k)
                signals.emplace_back(k);
            long long sink = 0;
            long long before = bytes_in_use();
            for (const Signal<int> &x : signals)
                bind([x] { return x.get(); }, [&sink](const int &v) { sink += v; });
            out = double(bytes_in_use() - before);
        });
    }
    state.counters["bytes_per_binding"] = bytes;
}
BENCHMARK(memory_per_binding)->Iterations(3);

} // namespace
