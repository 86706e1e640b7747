// The hot path, a write reaching its readers, must not allocate once warm.
#include "tests/fixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Counts calls of the replaced operator new across the whole process, so only a difference between
// two loads means something.
std::atomic<long> allocations{0};
}

// g++ pairs free() with the replaced operator new below and warns; the pairing is ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhaustion and throw, so an empty request
    // asks for one byte.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}

namespace zox_reactive::test {
namespace {

using AllocationTest = ReactiveTest;

// Each case builds a graph under the test's scope, and the write it returns is run warm and then
// measured. The graphs stay alive until TearDown disposes that scope.
TEST_F(AllocationTest, AWarmWriteAndFlushAllocatesNothing) {
    struct Case {
        const char *name;
        // The returned closure captures its handles by value, because the setup's locals are gone
        // when it is called.
        std::function<std::function<void(int)>()> setup; // returns the write to measure
    };
    const Case cases[] = {
        {"one binding",
         [] {
             Signal<int> s(0);
             bind([s] { return s.get(); }, [](const int &) {});
             return [s](int v) { s.set(v); };
         }},
        {"fan-out to bindings, effects and watches",
         [] {
             Signal<int> s(0);
             for (int i = 0; i < 20; ++i) {
                 bind([s] { return s.get(); }, [](const int &) {});
                 Effect([s] { s.get(); });
                 watch([s] { return s.get(); }, [](const int &) {});
             }
             return [s](int v) { s.set(v); };
         }},
        {"chain of derived values",
         [] {
             Signal<int> s(0);
             Memo<int> m([s] { return s.get() + 1; });
             // Each new memo captures the previous handle by copy before m is reassigned. The
             // result is 21 memos in a row, so writing 10 makes the last one 31.
             for (int i = 0; i < 20; ++i)
                 m = Memo<int>([m] { return m.get() + 1; });
             bind([m] { return m.get(); }, [](const int &) {});
             return [s](int v) { s.set(v); };
         }},
        {"binding switching the branch it reads",
         [] {
             Signal<int> c(0), a(1), b(2);
             // An odd c reads a and an even one reads b. The warm values 1, 2, 3 visit both
             // branches, and the measured 10 moves the binding from a back to b, so the change of
             // dependency is part of what is measured.
             bind([c, a, b] { return (c.get() & 1) ? a.get() : b.get(); }, [](const int &) {});
             return [c](int v) { c.set(v); };
         }},
        {"diamond of derived values read by one binding",
         [] {
             Signal<int> s(0);
             std::vector<Memo<int>> memos;
             for (int k = 0; k < 20; ++k)
                 memos.emplace_back([s, k] { return s.get() + k; });
             bind(
                 [memos] {
                     // For a written 10 the sum is 20 * 10 plus 0 + 1 + ... + 19, which is 390.
                     int t = 0;
                     for (const Memo<int> &m : memos)
                         t += m.get();
                     return t;
                 },
                 [](const int &) {});
             return [s](int v) { s.set(v); };
         }},
        {"batch writing many signals with a binding each",
         [] {
             std::vector<Signal<int>> signals;
             for (int k = 0; k < 50; ++k) {
                 Signal<int> x(k);
                 signals.push_back(x);
                 bind([x] { return x.get(); }, [](const int &) {});
             }
             return [signals](int v) {
                 // The flush comes when the batch ends, within the measured write; the flush_sync
                 // after it is then only a formality.
                 batch([&] {
                     for (const Signal<int> &x : signals)
                         x.set(v);
                 });
             };
         }},
        {"trigger in a batch",
         [] {
             Trigger t;
             Effect([t] { t.track(); });
             // A trigger carries no value, so the written number is ignored.
             return [t](int) { batch([&] { t.notify(); }); };
         }},
    };
    for (const Case &c : cases) {
        std::function<void(int)> write = c.setup();
        // Warm rounds let storage that is kept between flushes grow to its working size, so that
        // growth is not charged to the measured write.
        for (int warm = 1; warm <= 3; ++warm) {
            write(warm);
            flush_sync();
        }
        long before = allocations.load();
        // 10 differs from the last warm value, 3, so derived values really change and the write
        // travels all the way to the readers.
        write(10);
        flush_sync();
        EXPECT_EQ(allocations.load() - before, 0) << c.name;
    }
}

} // namespace
} // namespace zox_reactive::test
