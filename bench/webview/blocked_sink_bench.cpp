// The blocked-load sink: 100,000 reports pushed from 4 threads while one
// consumer takes them in batches (what it cannot keep up with past 2,000
// waiting is counted and dropped; "delivered" says how much arrived), beside one thread that pushes and takes
// alone.
#include "zox_piece_webview/content/blocked.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace ct = zox_piece_webview::content;

namespace {

constexpr std::size_t kPushes = 100'000;

// Takes until the sink is closed; counts what it got.
std::size_t consume(const ct::BlockedSink &sink) {
    std::mutex m;
    std::condition_variable woken;
    bool flag = false;
    const zox_async::Waker waker = zox_async::Waker::from_fn([&] {
        std::lock_guard lock(m);
        flag = true;
        woken.notify_one();
    });
    zox_async::Context cx(waker); // holds a reference: the waker must outlive it
    std::size_t got = 0;
    for (;;) {
        auto take = sink.take_or_wait();
        for (;;) {
            auto p = take.poll(cx);
            if (p.is_ready()) {
                auto batch = std::move(p.value());
                if (!batch)
                    return got;
                got += batch->size();
                break;
            }
            std::unique_lock lock(m);
            woken.wait(lock, [&] { return flag; });
            flag = false;
        }
    }
}

ct::BlockedLoad load(std::size_t i) {
    return {"https://ads.example/" + std::to_string(i), "https://site.example/", ct::ResourceKind::Image};
}

void BM_blocked_sink_4_threads(benchmark::State &state) {
    std::size_t delivered = 0;
    for (auto _ : state) {
        ct::BlockedSink sink;
        std::size_t got = 0;
        std::thread consumer([&] { got = consume(sink); });
        std::vector<std::thread> producers;
        for (int t = 0; t < 4; ++t)
            producers.emplace_back([&, t] {
                for (std::size_t i = 0; i < kPushes / 4; ++i)
                    sink.push(load(t * kPushes + i));
            });
        for (auto &p : producers)
            p.join();
        sink.close();
        consumer.join();
        delivered += got;
    }
    state.counters["delivered"] =
        benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_blocked_sink_4_threads)->Unit(benchmark::kMillisecond)->UseRealTime();

// One thread alone: pushes and takes every 1,000, so nothing is dropped.
void BM_blocked_sink_one_thread(benchmark::State &state) {
    const zox_async::Waker waker = zox_async::Waker::noop();
    zox_async::Context cx(waker);
    for (auto _ : state) {
        ct::BlockedSink sink;
        std::size_t got = 0;
        for (std::size_t i = 0; i < kPushes; ++i) {
            sink.push(load(i));
            if (i % 1000 == 999) {
                auto take = sink.take_or_wait();
                auto p = take.poll(cx);
                if (p.is_ready() && p.value())
                    got += p.value()->size();
            }
        }
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_blocked_sink_one_thread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
