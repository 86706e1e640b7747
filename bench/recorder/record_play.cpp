// The recorder into a file, where every action brings the annotated YAML up to
// date, against writing the final steps once; and the player's cost per no-op
// step through the hand-off to the main loop.
#include "zox_script/record/player.h"
#include "zox_script/record/recorder.h"

#include "zox_script_protocol/format/script.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_harness.h"
#include "zox_core/tree/tree_access.h"

#include "zox_process/log/log.h"
#include "zox_spec/props/node_props.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The recorder logs every action on standard output, where the benchmark's
// own report goes; while it records here, those lines go to /dev/null.
class QuietStdout {
public:
    QuietStdout() {
        std::cout.flush();
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0)
            (void)::dup2(null, STDOUT_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        if (saved_ < 0)
            return;
        (void)::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    QuietStdout(const QuietStdout &) = delete;
    QuietStdout &operator=(const QuietStdout &) = delete;

private:
    int saved_ = -1;
};

std::vector<zox_core::RNode> fields(zox_core::testing::TreeHarness &harness, int n) {
    std::vector<zox_core::RNode> out;
    for (int i = 0; i < n; ++i) {
        auto node = zox_core::BuildCx(harness.root())
                        .leaf("zox.label", zox_spec::LabelProps{"Field", {}, {}, {}, {}});
        zox_core::with_tree([&](zox_core::TreeOps &t) { t.set_id(node, "field_" + std::to_string(i)); });
        out.push_back(node);
    }
    return out;
}

// Input events over 100 fields, each into the next field so that none merges.
void BM_RecordInputs(benchmark::State &state) {
    QuietStdout quiet;
    zox_process::log::set_max_level(zox_process::log::Level::Warn);
    zox_core::testing::TreeHarness harness(800, 600);
    auto nodes = fields(harness, 100);
    const fs::path file = fs::temp_directory_path() / "zox-bench-record.yaml";
    const int steps = int(state.range(0));
    for (auto _ : state) {
        zox_script::record::clear();
        zox_script::record::start_to_file(file);
        for (int i = 0; i < steps; ++i)
            zox_core::enqueue_event(nodes[std::size_t(i % 100)].node_id(),
                                    zox_spec::Event::Input{"text " + std::to_string(i)});
        zox_script::record::stop();
    }
    state.counters["steps_per_s"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["per_action"] = benchmark::Counter(
        double(steps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    fs::remove(file);
    harness.end();
}
// Real time: each action's sync to the disk is spent waiting, not on the CPU.
BENCHMARK(BM_RecordInputs)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The floor: the same steps written out once.
void BM_WriteStepsOnce(benchmark::State &state) {
    std::vector<zox_script_protocol::Step> steps;
    for (int i = 0; i < state.range(0); ++i) {
        zox_script_protocol::steps::Input input;
        input.id = "field_" + std::to_string(i % 100);
        input.text = "text " + std::to_string(i);
        steps.push_back(input);
    }
    const fs::path file = fs::temp_directory_path() / "zox-bench-floor.yaml";
    for (auto _ : state) {
        std::string yaml = zox_script_protocol::format::steps_to_yaml(steps);
        std::ofstream(file, std::ios::trunc) << yaml;
    }
    state.counters["steps_per_s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    fs::remove(file);
}
BENCHMARK(BM_WriteStepsOnce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// 10,000 pause steps of no length through the player and the hand-off, the
// main loop turned by this thread as the application's would be.
void BM_PlayNoOps(benchmark::State &state) {
    zox_process::log::set_max_level(zox_process::log::Level::Warn);
    zox_core::testing::TreeHarness harness(800, 600);
    auto &platform = zox_core::testing::test_platform();
    std::string yaml = "flow:\n";
    for (int i = 0; i < 10000; ++i)
        yaml += "- pause: {secs: 0}\n";
    for (auto _ : state) {
        if (!zox_script::record::play(yaml))
            state.SkipWithError("the player refused the script");
        while (zox_script::record::is_playing())
            platform.run_due();
    }
    state.counters["per_step"] = benchmark::Counter(10000.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
    platform.run_due();
    harness.end();
}
BENCHMARK(BM_PlayNoOps)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
