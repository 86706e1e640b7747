// The motion kernels per step, and drags through gesture routing on a node
// with an axis lock and long-press emulation.
#include "zox_core/build/build_cx.h"
#include "zox_core/frame/frame.h"
#include "zox_core/gesture/gesture.h"
#include "zox_core/layout/leaf_layout.h"
#include "zox_core/motion/animation.h"
#include "zox_core/motion/spring.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_harness.h"
#include "zox_core/testing/virtual_frame_time.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using zox_core::motion::Decay;
using zox_core::motion::MotionState;
using zox_core::motion::Spring;

void spring_step(benchmark::State &state) {
    // Argument 0 takes a 60 Hz frame, any other value a quarter-second step. The label at the end
    // follows the same test.
    const double dt = state.range(0) == 0 ? 1.0 / 60.0 : 0.25;
    Spring spring{170, 26, 1};
    MotionState s{0, 0};
    for (auto _ : state) {
        spring.step(s, 1.0, dt);
        // Starting over just short of the target of 1 keeps the spring in motion, so the average
        // is not filled with steps of one that has come to rest.
        if (s.position > 0.999)
            s = {0, 0};
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) == 0 ? "dt 1/60 s" : "dt 0.25 s cap");
}
BENCHMARK(spring_step)->Arg(0)->Arg(1);

void decay_step(benchmark::State &state) {
    Decay decay{0.998};
    MotionState s{0, 1000};
    for (auto _ : state) {
        decay.step(s, 1.0 / 60.0);
        // Begins again at 1,000 once the speed has fallen below 1, for the same reason as in the
        // spring benchmark. The absolute value makes the test independent of direction.
        if (std::abs(s.velocity) < 1.0)
            s = {0, 1000};
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(decay_step);

void route_drag(benchmark::State &state) {
    using namespace zox_core;
    testing::RecordingPlatform &platform = testing::test_platform();
    testing::TreeHarness harness(800, 600);
    testing::VirtualFrameTime clock(platform);
    RNode node =
        BuildCx(harness.root()).native("zox.label", std::any(), layout::LeafLayout::shared(), {}, true);
    gesture::set_axis(node.node_id(), gesture::Axis::Horizontal);
    gesture::note_enabled(node.node_id(), zox_spec::GestureKind::LongPress, true);
    gesture::note_enabled(node.node_id(), zox_spec::GestureKind::Drag, false);
    const zox_spec::NodeId id = node.node_id();
    // The drag begins once, outside the timing, and is never ended in the loop, so what is
    // measured is the routing of Changed events within one running drag.
    gesture::route(id, zox_spec::Event::Drag{{10, 10}, {5, 0}, zox_spec::GesturePhase::Began});
    for (auto _ : state) {
        for (int i = 0; i < 10'000; ++i) {
            // The horizontal offset sweeps from 0 to 199 fifty times per iteration, with a
            // constant 1 down. Nearly every event thus lies along the locked axis; only those with
            // x = 0 point straight down.
            double x = double(i % 200);
            benchmark::DoNotOptimize(
                gesture::route(id, zox_spec::Event::Drag{{x, 10}, {x, 1}, zox_spec::GesturePhase::Changed}));
        }
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
    // Shutting the tasks down and then resuming them leaves the task system usable for the
    // benchmarks that run after this one in the same process.
    present::shutdown_tasks();
    present::resume_tasks_after_remount();
    platform.advance(1'000'000);
}
BENCHMARK(route_drag)->Unit(benchmark::kMillisecond);

// One frame of a group of 1,000 springs, each value read by one effect, the
// reactive flush included; a settled group is started again outside the timing.
void frame_1000_springs(benchmark::State &state) {
    using namespace zox_core;
    testing::TreeHarness harness(800, 600);
    frame::install_frame_requester(frame::tree_frame_requester());
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    std::vector<motion::Animated> values;
    double sink = 0;
    scope.enter([&] {
        values.reserve(1000);
        for (int i = 0; i < 1000; ++i) {
            values.emplace_back(0.0);
            motion::Animated v = values.back();
            zox_reactive::Effect([v, &sink] { sink += v.get(); });
        }
    });
    // Puts every value back to 0 and starts all springs as one group. The targets run from 100 to
    // 1,099, so the springs cover different distances although their settings are equal.
    auto start = [&] {
        std::vector<motion::Animation> leaves;
        leaves.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i].set(0);
            leaves.push_back(motion::Animation::spring(values[i], Spring{170, 26, 1}, 100.0 + double(i)));
        }
        return motion::Animation::group(std::move(leaves)).start_on(frame::FrameClock(harness.root()));
    };
    motion::Playing playing = start();
    double t = 0;
    // An untimed first frame at time 0, so the timed ones start from a known stamp and lie 1/60 s
    // apart.
    harness.toolkit().tick(zox_spec::FrameStamp{std::nullopt, t});
    for (auto _ : state) {
        t += 1.0 / 60.0;
        harness.toolkit().tick(zox_spec::FrameStamp{std::nullopt, t});
        // An outcome means the group has finished, and further frames would have nothing to move.
        // The restart takes one untimed frame, as at the beginning, and `t` keeps rising so that
        // no stamp goes backwards.
        if (playing.outcome()) {
            state.PauseTiming();
            playing = start();
            t += 1.0 / 60.0;
            harness.toolkit().tick(zox_spec::FrameStamp{std::nullopt, t});
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(sink);
    // The group is stopped before the scope that holds the effects is disposed. Both happen while
    // `sink`, which the effects write through a reference, is still alive.
    playing.stop();
    scope.dispose();
    state.SetLabel("one frame, 1,000 springs");
}
BENCHMARK(frame_1000_springs)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
