// The test run engine's own cost: 1,000 headless cases with empty bodies
// through run_tests, against listing the same cases (the registry's floor).
#include "zox_script/conformance/run.h"

#include "zox_core/conformance/case.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_harness.h"

#include "zox_process/log/log.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace {

// A compile-time constant, because it sizes the integer sequence that creates the cases.
constexpr int kCases = 1000;

// A template so that each index has a function of its own to register. The case carries no steps,
// which leaves the engine's overhead as the thing measured.
template <int N> zox_core::conformance::Case empty_case() {
    zox_core::conformance::Case c;
    c.headless = true;
    return c;
}

template <int... N> void register_all(std::integer_sequence<int, N...>) {
    // Static, so the names from bench::case_0 to bench::case_999 are built once and outlive the
    // call. Both benchmarks register the same paths, and the library may enter a benchmark
    // function more than once.
    static const std::string paths[] = {("bench::case_" + std::to_string(N))...};
    (zox_core::conformance::register_test({paths[N], &empty_case<N>}), ...);
}

void BM_RunHeadless(benchmark::State &state) {
    zox_process::log::set_max_level(zox_process::log::Level::Warn); // no per-case line in the figure
    zox_core::testing::TreeHarness harness(800, 600);
    register_all(std::make_integer_sequence<int, kCases>{});
    auto &platform = zox_core::testing::test_platform();
    std::size_t outcomes = 0;
    for (auto _ : state) {
        // The first call starts the run. The same call repeated below asks for its result, which
        // is ready once the reply is ok.
        auto started =
            zox_script::conformance::run_tests({}, zox_script_protocol::ShotPolicy::OnFailure, 0.0);
        zox_script_protocol::Reply report;
        do {
            // The run advances on this thread's turns of the main loop, so each poll must be
            // preceded by one; without it the loop would wait forever.
            platform.run_due();
            report = zox_script::conformance::run_tests({}, zox_script_protocol::ShotPolicy::OnFailure, 0.0);
        } while (!report.ok);
        // The data is read only after an ok reply. The count shows in the report whether all the
        // cases ran.
        outcomes = report.data->at("tests").size();
        benchmark::DoNotOptimize(started);
    }
    state.counters["cases"] = double(outcomes);
    // Inverted rate, so the figure is time per case: an iteration of 50 ms would read as 50
    // microseconds.
    state.counters["per_case"] = benchmark::Counter(
        double(kCases), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    harness.end();
}
BENCHMARK(BM_RunHeadless)->Unit(benchmark::kMillisecond);

// The floor: building and sorting the same 1,000 cases, which every run does first.
void BM_ListCasesFloor(benchmark::State &state) {
    // Outside the loop, so registering the cases is not part of the floor.
    register_all(std::make_integer_sequence<int, kCases>{});
    for (auto _ : state)
        benchmark::DoNotOptimize(zox_core::conformance::cases());
    state.counters["per_case"] = benchmark::Counter(
        double(kCases), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListCasesFloor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
