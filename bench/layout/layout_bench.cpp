// Measure and place passes over ten thousand nodes of nested rows and columns,
// and the text measurement cache.
#include "zox_core/layout/engine.h"
#include "zox_core/layout/leaf_layout.h"
#include "zox_core/layout/stack_layout.h"
#include "zox_core/testing/tree_harness.h"
#include "zox_core/text/text_measure.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace zox_core;
using layout::Proposal;
using zox_geometry::Rect;
using zox_geometry::Size;

namespace {

// Counts the nodes whose layout actually measured (cache misses).
std::uint64_t g_measured = 0;

// Wraps a layout policy and forwards everything to it. Only measure is counted, since placing and
// baselines do not show a cache miss. The count is global because many nodes share one wrapper;
// code that wants a figure for one pass sets it to zero first.
class Counted final : public layout::Layout {
public:
    explicit Counted(std::shared_ptr<const layout::Layout> inner) : inner_(std::move(inner)) {}
    Size measure(layout::LayoutOps &ops, std::span<const RNode> children, Proposal p) const override {
        ++g_measured;
        return inner_->measure(ops, children, p);
    }
    void place(layout::LayoutOps &ops, std::span<const RNode> children, Rect r) const override {
        inner_->place(ops, children, r);
    }
    std::optional<double> baseline(layout::LayoutOps &ops, std::span<const RNode> children,
                                   Size s) const override {
        return inner_->baseline(ops, children, s);
    }

private:
    std::shared_ptr<const layout::Layout> inner_;
};

struct Screen {
    // In creation order, so 49 neighbours at a time belong to the same column.
    std::vector<RNode> leaves;
    // Counts the nodes made by build_screen; the root it is given is not among them.
    std::size_t nodes = 0;
};

// A column of 50 rows, each of 4 columns of 49 labels: 10,051 nodes with the root.
Screen build_screen(TreeOps &t, RNode root) {
    Screen s;
    // One policy object serves all nodes of its kind, so three wrappers cover the whole screen.
    auto column = std::make_shared<Counted>(
        std::make_shared<layout::StackLayout>(std::nullopt, false, layout::CrossAlign::Start));
    auto row = std::make_shared<Counted>(
        std::make_shared<layout::StackLayout>(std::nullopt, true, layout::CrossAlign::Baseline));
    auto leaf = std::make_shared<Counted>(layout::LeafLayout::shared());
    // Attaches each node as soon as it is created, so parents are in the tree before their
    // children. Only the labels are native.
    auto make = [&](RNode parent, std::string_view kind, std::shared_ptr<const layout::Layout> policy,
                    bool native) {
        RNode n = t.create_node(kind, std::any(), std::move(policy), {},
                                NodeOptions{native, false, zox_reactive::Scope::root()});
        t.attach(parent, n);
        ++s.nodes;
        return n;
    };
    RNode top = make(root, "zox.column", column, false);
    for (int r = 0; r < 50; ++r) {
        RNode rw = make(top, "zox.row", row, false);
        for (int c = 0; c < 4; ++c) {
            RNode col = make(rw, "zox.column", column, false);
            for (int i = 0; i < 49; ++i)
                s.leaves.push_back(make(col, "zox.label", leaf, true));
        }
    }
    return s;
}

// The harness is declared before the screen because the tree is built inside it. Measuring
// functions are set before the first layout, which already needs them. That layout fills the
// caches, so the warm benchmark starts from a finished screen, and the calls made so far are then
// cleared.
struct LayoutFixture {
    testing::TreeHarness harness{1200, 800};
    Screen screen;
    LayoutFixture() {
        auto &tk = harness.toolkit();
        tk.set_measure("zox.label", [](Proposal p) {
            // Labels are 60 wide unless less is offered: no width gives 60, 200 gives 60, and 40
            // gives 40. The fixed answer keeps text shaping out of the timing.
            return Size{std::min(p.width.value_or(60.0), 60.0), 17};
        });
        tk.set_baseline("zox.label", [](Size) { return 13.0; });
        tk.set_label_spacing("zox.label", zox_spec::LabelSpacing{5, 6, 3});
        screen = with_tree([&](TreeOps &t) { return build_screen(t, harness.root()); });
        with_tree([](TreeOps &t) { t.layout_if_needed(); });
        tk.clear_calls();
    }
};

void measure_place_10k_cold(benchmark::State &state) {
    LayoutFixture f;
    std::uint64_t measured = 0;
    for (auto _ : state) {
        // Reset for each iteration, so the reported figure is that of the last pass and not a sum.
        g_measured = 0;
        with_tree([](TreeOps &t) {
            t.invalidate_all_measurements();
            t.layout_if_needed();
        });
        measured = g_measured;
        // Keeps the harness's calls from piling up over the iterations. The clearing is inside the
        // loop and so is timed too.
        f.harness.toolkit().clear_calls();
    }
    // The screen has 1 + 50 + 200 + 9,800 = 10,051 nodes, and the one added is the harness root.
    state.counters["nodes"] = double(f.screen.nodes + 1);
    state.counters["remeasured"] = double(measured);
}
BENCHMARK(measure_place_10k_cold)->Name("measure_place_10k/cold")->Unit(benchmark::kMillisecond);

void measure_place_10k_warm(benchmark::State &state) {
    LayoutFixture f;
    std::uint64_t measured = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        // 7919 is prime and does not divide 9,800, so every leaf is visited once before any
        // repeats, and successive picks lie far apart: 0, 7919, 6038.
        RNode leaf = f.screen.leaves[(i++ * 7919) % f.screen.leaves.size()];
        g_measured = 0;
        with_tree([&](TreeOps &t) {
            // Only this leaf is marked, so the count shows how far one change spreads through the
            // tree.
            t.mark_needs_measure(leaf);
            t.layout_if_needed();
        });
        measured = g_measured;
        f.harness.toolkit().clear_calls();
    }
    state.counters["nodes"] = double(f.screen.nodes + 1);
    state.counters["remeasured"] = double(measured);
}
BENCHMARK(measure_place_10k_warm)->Name("measure_place_10k/warm")->Unit(benchmark::kMillisecond);

void text_cache_hits(benchmark::State &state) {
    testing::TreeHarness harness(800, 600);
    text::clear_text_metrics_cache();
    zox_spec::CanvasFont font;
    font.family = "Inter";
    std::vector<std::string> texts;
    for (int i = 0; i < 64; ++i)
        texts.push_back("label number " + std::to_string(i));
    // Each text is measured once before timing, with the same font and size as in the loop, so the
    // loop asks only for known texts.
    for (const std::string &t : texts)
        text::measure_text(t, font, 13.0);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(text::measure_text(texts[i++ % texts.size()], font, 13.0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(text_cache_hits)->Name("text_cache/hits");

// Walks through 1,500 texts in a fixed circle without warming up, so a text comes back only after
// 1,499 others. The hit ratio shows how many the cache still held by then.
void text_cache_turnover(benchmark::State &state) {
    testing::TreeHarness harness(800, 600);
    text::clear_text_metrics_cache();
    zox_spec::CanvasFont font;
    std::vector<std::string> texts;
    for (int i = 0; i < 1500; ++i)
        texts.push_back("row " + std::to_string(i));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(text::measure_text(texts[i++ % texts.size()], font, 13.0));
        // Clearing only once in 4,096 measurements bounds the recorded calls while adding little
        // to the time of each one.
        if (i % 4096 == 0)
            harness.toolkit().clear_calls();
    }
    auto stats = text::text_metrics_cache_stats();
    state.counters["hit_ratio"] = double(stats.hits) / double(stats.hits + stats.misses);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(text_cache_turnover)->Name("text_cache/turnover_1500");

} // namespace
