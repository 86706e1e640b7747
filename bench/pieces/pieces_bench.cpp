// The widget library over the recording toolkit: decorated builds, bound
// modifiers following one signal, and canvases redrawn after a palette change.
#include "zox_pieces/canvas/canvas.h"
#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/leaves/label.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/layout/stack_layout.h"
#include "zox_core/testing/tree_harness.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/signal.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace zox_pieces;
using zox_core::BuildCx;
using zox_core::RNode;
using zox_core::TreeOps;
using zox_core::with_tree;
using zox_geometry::Color;
using zox_geometry::Insets;

namespace {

RNode column(RNode parent) {
    return BuildCx(parent).native(
        "zox.container", std::any(),
        std::make_shared<zox_core::layout::StackLayout>(0.0, false, zox_core::layout::CrossAlign::Start), {}, false);
}

void layout_pass() {
    with_tree([](TreeOps &t) {
        t.mark_layout_dirty();
        t.layout_if_needed();
    });
}

std::size_t node_count() {
    return with_tree([](TreeOps &t) { return static_cast<zox_core::Tree &>(t).node_count(); });
}

// Twenty decorations: four paddings, three frames, a minimum width, a grow,
// three backgrounds, a rounded surface, a card, two opacities, a tap, an
// accessibility description, an id and selection.
auto decorated_label(int i) {
    return Label("row " + std::to_string(i))
        .padding(2.0)
        .padding(Insets{1, 2, 3, 4})
        .frame(120.0, std::nullopt)
        .background(Color{1, 1, 1, 1})
        .padding(4.0)
        .min_width(80.0)
        .corner_radius(6.0)
        .background(Color{0.9, 0.9, 0.9, 1})
        .opacity(0.9)
        .frame(std::nullopt, 30.0)
        .padding(1.0)
        .card()
        .background(zox_spec::Ink::system(zox_spec::SystemColor::Background))
        .opacity(1.0)
        .frame(200.0, std::nullopt)
        .grow(Dimension::Width)
        .on_tap([] {})
        .a11y([](A11yBuilder b) { return std::move(b).label("row"); })
        .selectable()
        .id("bench_row");
}

void decorate_5k_x20(benchmark::State &state) {
    std::size_t nodes = 0;
    for (auto _ : state) {
        zox_core::testing::TreeHarness harness(800, 600);
        harness.toolkit().set_natural_size("zox.label", {60, 16});
        zox_reactive::Scope scope = zox_reactive::Scope::child();
        scope.enter([&] {
            RNode list = column(harness.root());
            std::size_t before = node_count();
            for (int i = 0; i < 5000; ++i)
                decorated_label(i).build(BuildCx(list));
            nodes = node_count() - before;
        });
        layout_pass();
        state.PauseTiming();
        scope.dispose();
        harness.end();
        state.ResumeTiming();
    }
    state.counters["nodes_per_piece"] = double(nodes) / 5000.0;
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(decorate_5k_x20)->Unit(benchmark::kMillisecond);

// One signal read by the padding, frame and opacity bindings of 5,000 labels.
struct BoundScreen {
    zox_core::testing::TreeHarness harness{800, 600};
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    zox_reactive::Signal<double> value{4.0};

    BoundScreen() {
        harness.toolkit().set_natural_size("zox.label", {60, 16});
        scope.enter([&] {
            RNode list = column(harness.root());
            zox_reactive::Signal<double> v = value;
            for (int i = 0; i < 5000; ++i)
                Label("row")
                    .padding([v] { return Insets{v.get(), v.get(), v.get(), v.get()}; })
                    .frame([v] { return v.get() * 20; }, std::nullopt)
                    .opacity([v] { return v.get() / 10; })
                    .build(BuildCx(list));
        });
        layout_pass();
        harness.toolkit().clear_calls();
    }
    ~BoundScreen() {
        scope.dispose();
        harness.end();
    }
};

void bound_modifiers_5k_equal(benchmark::State &state) {
    BoundScreen screen;
    for (auto _ : state) {
        screen.value.set(4.0);
        zox_reactive::flush_sync();
        layout_pass();
    }
    state.counters["toolkit_calls"] = double(screen.harness.toolkit().calls().size());
    state.SetItemsProcessed(state.iterations() * 5000 * 3);
}
BENCHMARK(bound_modifiers_5k_equal)->Unit(benchmark::kMicrosecond);

void bound_modifiers_5k_changed(benchmark::State &state) {
    BoundScreen screen;
    double v = 4.0;
    std::size_t calls = 0;
    for (auto _ : state) {
        v = v == 4.0 ? 5.0 : 4.0;
        screen.value.set(v);
        zox_reactive::flush_sync();
        layout_pass();
        state.PauseTiming();
        calls = screen.harness.toolkit().calls().size();
        screen.harness.toolkit().clear_calls();
        state.ResumeTiming();
    }
    state.counters["toolkit_calls"] = double(calls);
    state.SetItemsProcessed(state.iterations() * 5000 * 3);
}
BENCHMARK(bound_modifiers_5k_changed)->Unit(benchmark::kMillisecond);

// 1,000 canvases filled in a palette colour, redrawn after a palette change.
void canvas_palette(benchmark::State &state) {
    zox_core::testing::TreeHarness harness(800, 600);
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    scope.enter([&] {
        RNode list = column(harness.root());
        for (int i = 0; i < 1000; ++i)
            canvas([](Draw &d, zox_geometry::Rect bounds) {
                d.fill(zox_spec::Shape::rect(0, 0, bounds.width, bounds.height),
                       zox_spec::Ink::system(zox_spec::SystemColor::Accent));
                d.stroke(zox_spec::Shape::rect(0, 0, bounds.width, bounds.height),
                         zox_spec::Ink::system(zox_spec::SystemColor::Separator), 1);
            })
                .frame(40.0, 20.0)
                .build(BuildCx(list));
    });
    layout_pass();
    zox_reactive::flush_sync();
    zox_spec::Palette palette = zox_core::appearance::palette_signal().get_untracked();
    int flip = 0;
    std::size_t replays = 0;
    for (auto _ : state) {
        palette.colors[static_cast<std::size_t>(zox_spec::SystemColor::Accent)] =
            (++flip % 2) ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
        zox_core::appearance::palette_signal().set(palette);
        zox_reactive::flush_sync();
        state.PauseTiming();
        replays = harness.toolkit().count("replay");
        harness.toolkit().clear_calls();
        state.ResumeTiming();
    }
    state.counters["replays"] = double(replays);
    scope.dispose();
    harness.end();
}
BENCHMARK(canvas_palette)->Unit(benchmark::kMillisecond);

} // namespace
