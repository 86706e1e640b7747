// The element tree over the recording toolkit: building, patching and removing
// ten thousand nodes, with the layout passes that follow, and building many
// children under one parent.
#include "zox_core/build/piece.h"
#include "zox_core/frame/frame.h"
#include "zox_core/layout/pass_through.h"
#include "zox_core/testing/tree_harness.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/node_props.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/signal.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace zox_core;

namespace {

// Building is rvalue-only because it moves the text into the props: a Label can be built once and
// is spent afterwards. It yields a single leaf node.
struct Label {
    std::string text;
    RNode build(BuildCx cx) && {
        return cx.leaf("zox.label", zox_spec::LabelProps{std::move(text), {}, {}, {}, {}});
    }
};

// A padding-like decorator: a layout-only wrapper around its piece.
struct Wrapped {
    // Held type-erased, so any piece can be wrapped, including another Wrapped. Each wrapper adds
    // exactly one node to whatever the inner piece builds.
    AnyPiece inner;
    RNode build(BuildCx cx) && {
        // The wrapper node has to exist first, since the inner piece is built through a BuildCx on
        // it and so lands beneath it. The wrapper is what the caller gets back, not the inner
        // node.
        RNode w = cx.layout_only(layout::PassThrough::shared(), {}, false);
        std::move(inner).build(BuildCx(w));
        return w;
    }
};

// A native node filled with its children in vector order. The vector is moved out, so a Container,
// like its children, can be built only once.
struct Container {
    std::vector<AnyPiece> children;
    RNode build(BuildCx cx) && {
        RNode c = cx.native("zox.container", std::any(), layout::FillLayout::shared(), {}, false);
        build_each(std::move(children), BuildCx(c));
        return c;
    }
};

// 100 containers of 33 wrapped labels and one plain label: 100 + 33 × 2 × 100 + 100 = 6,800 nodes, plus
// 32 more containers holding a wrapper chain, to make 10,000.
AnyPiece screen() {
    std::vector<AnyPiece> groups;
    // Counts the nodes the groups will produce when built; the outer container is left out until
    // the end. Each of the first 100 groups adds 1 + 66 + 1 = 68, which gives 6,800.
    int nodes = 0;
    for (int g = 0; g < 100; ++g) {
        std::vector<AnyPiece> row;
        for (int i = 0; i < 33; ++i)
            row.emplace_back(Wrapped{AnyPiece(Label{"label " + std::to_string(i)})});
        row.emplace_back(Label{"last"});
        groups.emplace_back(Container{std::move(row)});
        nodes += 1 + 33 * 2 + 1;
    }
    // Stops at 9,999 to leave room for the outer container. A full group is 49 wrapped labels and
    // itself, 99 nodes, so 32 of them go from 6,800 to 9,968. A last, shorter group of 15 labels
    // adds 30 + 1 and reaches 9,999.
    while (nodes < 10000 - 1) {
        std::vector<AnyPiece> row;
        // The limit of 9,997 keeps space for one more wrapped label (2 nodes) and the group's own
        // node: starting a label at 9,996 gives 9,998, and the group makes it 9,999.
        for (int i = 0; i < 49 && nodes < 10000 - 3; ++i, nodes += 2)
            row.emplace_back(Wrapped{AnyPiece(Label{"x"})});
        groups.emplace_back(Container{std::move(row)});
        nodes += 1;
    }
    // The outer container is the ten-thousandth node.
    return AnyPiece(Container{std::move(groups)});
}

// Every iteration needs a new harness and a new piece, because building consumes the piece. Both
// are prepared with the clock stopped, so the timed stretch starts at the build.
void build_10k(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        testing::TreeHarness harness(1200, 800);
        harness.toolkit().set_natural_size("zox.label", {80, 20});
        AnyPiece piece = screen();
        state.ResumeTiming();
        RNode top = std::move(piece).build(BuildCx(harness.root()));
        // The first layout of the new nodes belongs to the measured cost, so it runs before the
        // clock is paused.
        with_tree([](TreeOps &tree) { tree.layout_if_needed(); });
        benchmark::DoNotOptimize(top);
        state.PauseTiming();
        harness.end();
        state.ResumeTiming();
    }
    // Counts nodes, so the reported rate is nodes per second rather than screens per second.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(build_10k)->Unit(benchmark::kMillisecond);

void patch_1k_labels(benchmark::State &state) {
    testing::TreeHarness harness(1200, 800);
    harness.toolkit().set_natural_size("zox.label", {80, 20});
    // Owns the bindings made below. They hold node handles, so the scope is disposed before the
    // harness is ended.
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    scope.enter([&] {
        zox_reactive::Signal<int> count(0);
        BuildCx cx(harness.root());
        // Keeps the label leaves, not their wrappers, because the text patches are addressed to
        // the labels themselves.
        std::vector<RNode> labels;
        for (int i = 0; i < 1000; ++i)
            labels.push_back(BuildCx(cx.layout_only(layout::PassThrough::shared(), {}, false))
                                 .leaf("zox.label", zox_spec::LabelProps{"0", {}, {}, {}, {}}));
        // All 1,000 bindings read the same signal, so a single set leads to 1,000 separate
        // patches, one with_tree call each.
        for (RNode node : labels)
            zox_reactive::bind(
                [count] { return count.get(); },
                [node](const int &v) {
                    with_tree([&](TreeOps &tree) {
                        tree.patch(node,
                                   zox_spec::LabelPatch{zox_spec::LabelPatch::Text{std::to_string(v), {}}},
                                   true);
                    });
                });
        // Settles the initial layout here, so that the first timed pass pays only for the patched
        // labels.
        with_tree([](TreeOps &tree) { tree.layout_if_needed(); });
        int n = 0;
        for (auto _ : state) {
            // The number rises on every pass, starting from 1 after the initial 0, so the signal
            // and the label text really change each time.
            count.set(++n);
            // The patches must have reached the tree before the layout on the next line, or that
            // layout would not cover them.
            zox_reactive::flush_sync();
            with_tree([](TreeOps &tree) { tree.layout_if_needed(); });
            state.PauseTiming();
            harness.toolkit().clear_calls(); // the toolkit's log is not the tree's cost
            state.ResumeTiming();
        }
    });
    scope.dispose();
    harness.toolkit().clear_calls();
    harness.end();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(patch_1k_labels)->Unit(benchmark::kMicrosecond);

// Mirrors build_10k: building and the first layout are untimed, and the clock covers only the
// removal with the layout that follows it.
void remove_10k(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        testing::TreeHarness harness(1200, 800);
        harness.toolkit().set_natural_size("zox.label", {80, 20});
        RNode top = screen().build(BuildCx(harness.root()));
        with_tree([](TreeOps &tree) { tree.layout_if_needed(); });
        state.ResumeTiming();
        with_tree([&](TreeOps &tree) {
            tree.remove_subtree(top);
            tree.layout_if_needed();
        });
        state.PauseTiming();
        harness.end();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(remove_10k)->Unit(benchmark::kMillisecond);

// N labels built under one parent: every insertion is told its native index,
// so this shows how that index grows with the number of earlier siblings.
// The wrapped form puts each label in a layout-only wrapper inside a
// layout-only column, so the index also has to look through wrappers.
void build_one_parent(benchmark::State &state, bool wrapped) {
    // The sibling count comes from the Arg values at the registration: 1,000, 10,000 or 50,000.
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        testing::TreeHarness harness(1200, 800);
        std::vector<AnyPiece> children;
        children.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            if (wrapped)
                children.emplace_back(Wrapped{AnyPiece(Label{"row"})});
            else
                children.emplace_back(Label{"row"});
        }
        RNode parent = BuildCx(harness.root())
                           .native("zox.container", std::any(), layout::FillLayout::shared(), {}, false);
        // The column becomes the new parent, so in this form neither the labels' wrappers nor the
        // node they are built under is native; the nearest native node is the container above.
        if (wrapped)
            parent = BuildCx(parent).layout_only(layout::FillLayout::shared(), {}, false);
        state.ResumeTiming();
        // Only the insertions are timed. No layout pass is requested here, so its cost cannot hide
        // how the insertions scale.
        build_each(std::move(children), BuildCx(parent));
        state.PauseTiming();
        harness.toolkit().clear_calls();
        harness.end();
        state.ResumeTiming();
    }
    // Gives Complexity() the N of this run, which it needs to fit a growth curve over the three
    // sizes.
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
void build_children_one_parent(benchmark::State &state) {
    build_one_parent(state, false);
}
void build_wrapped_children_one_parent(benchmark::State &state) {
    build_one_parent(state, true);
}
BENCHMARK(build_children_one_parent)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(build_wrapped_children_one_parent)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// One display frame reaching 1,000 consumers of one window: one batch, one
// flush_now and the next request. A 60 Hz frame has 16.7 ms in all.
void frame_tick(benchmark::State &state) {
    testing::TreeHarness harness(1200, 800);
    frame::install_frame_requester(frame::tree_frame_requester());
    std::uint64_t frames = 0;
    // Keeps the handles of all 1,000 subscriptions for the length of the run.
    std::vector<frame::FrameHandle> handles;
    for (int i = 0; i < 1000; ++i)
        handles.push_back(frame::FrameClock(harness.root()).subscribe([&frames](const frame::Frame &) {
            // Every consumer asks to go on, so the next tick has the same 1,000 callbacks to
            // reach.
            ++frames;
            return frame::Control::Continue;
        }));
    double t = 1.0;
    for (auto _ : state) {
        // Timestamps advance by a sixtieth of a second per tick, whatever the real time between
        // iterations.
        harness.toolkit().tick(zox_spec::FrameStamp{std::nullopt, t});
        t += 1.0 / 60.0;
        state.PauseTiming();
        harness.toolkit().clear_calls();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(frames);
    // The handles are dropped while the harness they were subscribed through is still running.
    handles.clear();
    harness.end();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(frame_tick)->Unit(benchmark::kMicrosecond);

// Opening a window root, building 1,000 nodes in it and removing it again.
void window_churn(benchmark::State &state) {
    // One harness serves all iterations, so each must remove the window it opened, or the tree
    // would grow from pass to pass.
    testing::TreeHarness harness(1200, 800);
    harness.toolkit().set_natural_size("zox.label", {80, 20});
    zox_spec::WindowOptions options;
    options.width = 600;
    options.height = 400;
    for (auto _ : state) {
        RNode window = *with_tree([&](TreeOps &tree) { return tree.open_window_root(options, false); }).root;
        std::vector<AnyPiece> rows;
        for (int i = 0; i < 499; ++i)
            rows.emplace_back(Wrapped{AnyPiece(Label{"row"})});
        Container{std::move(rows)}.build(BuildCx(window)); // 1 + 499 × 2 = 999 nodes and the root
        with_tree([&](TreeOps &tree) {
            // Laying out before the removal makes the window a fully settled one; the second
            // layout then takes in what the removal left to do.
            tree.layout_if_needed();
            tree.remove_window_root(window);
            tree.layout_if_needed();
        });
        state.PauseTiming();
        harness.toolkit().clear_calls();
        state.ResumeTiming();
    }
    harness.end();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(window_churn)->Unit(benchmark::kMicrosecond);

} // namespace
