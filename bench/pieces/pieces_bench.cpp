// The widget library over the recording toolkit: decorated builds, bound
// modifiers following one signal, and canvases redrawn after a palette change.
#include "zox_pieces/canvas/canvas.h"
#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/leaves/label.h"
#include "zox_pieces/markdown/markdown_piece.h"

#include "zox_spec/services/markdown/markdown_document.h"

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

// Goes straight through BuildCx rather than through a piece, so the container that the rows hang
// from adds one plain node and no decorations of its own to the figures.
RNode column(RNode parent) {
    return BuildCx(parent).native(
        "zox.container", std::any(),
        std::make_shared<zox_core::layout::StackLayout>(0.0, false, zox_core::layout::CrossAlign::Start), {},
        false);
}

// Marks the layout dirty first, so the pass has work even if nothing else asked for one. The
// bound_modifiers benchmarks call layout_if_needed alone inside their loops, because there the
// point is whether the bindings asked for a pass.
void layout_pass() {
    with_tree([](TreeOps &t) {
        t.mark_layout_dirty();
        t.layout_if_needed();
    });
}

std::size_t node_count() {
    // The cast is unchecked: it relies on the TreeOps that with_tree hands out being a Tree.
    return with_tree([](TreeOps &t) { return static_cast<zox_core::Tree &>(t).node_count(); });
}

// Twenty decorations: four paddings, three frames, a minimum width, a grow,
// three backgrounds, a rounded surface, a card, two opacities, a tap, an
// accessibility description, an id and selection.
auto decorated_label(int i) {
    // Each call works on the result of the one before, so the order is part of the workload.
    // Adding, dropping or moving a call changes nodes_per_piece and breaks comparison with earlier
    // figures.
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

// Rows per column: 5,000 in one column, or 50 columns of 100, which keeps the
// tree's sibling walks of each native insertion short.
void decorate_5k_x20(benchmark::State &state) {
    // Used as a modulus below, so it must not be zero. The registered arguments are 5000 and 100.
    const int per_column = static_cast<int>(state.range(0));
    std::size_t nodes = 0;
    for (auto _ : state) {
        // Each iteration starts from an empty tree, so the cost of inserting a row does not grow
        // from one iteration to the next. Setting up the harness is part of the timed region.
        zox_core::testing::TreeHarness harness(800, 600);
        // Gives the recording toolkit a fixed size to answer for labels, 60 by 16, so layout does
        // not depend on any font.
        harness.toolkit().set_natural_size("zox.label", {60, 16});
        zox_reactive::Scope scope = zox_reactive::Scope::child();
        scope.enter([&] {
            RNode outer = column(harness.root());
            std::size_t columns = 0;
            // Taken after the outer column exists, so that node is left out of the difference
            // computed after the loop.
            std::size_t before = node_count();
            RNode list = outer;
            for (int i = 0; i < 5000; ++i) {
                // With 100 per column this holds at i = 0, 100, ... 4900 and opens 50 inner
                // columns. With 5000 it holds only at i = 0, where the outer column itself serves
                // as the list.
                if (i % per_column == 0) {
                    list = per_column == 5000 ? outer : column(outer);
                    ++columns;
                }
                decorated_label(i).build(BuildCx(list));
            }
            // Removes the inner columns so that only the nodes of the labels remain: 50 are
            // subtracted for the argument 100. For 5000 the counter is 1 but no inner column was
            // built, hence the zero.
            nodes = node_count() - before - (per_column == 5000 ? 0 : columns);
        });
        // The layout of the finished tree is timed together with the build; the teardown after it
        // is not.
        layout_pass();
        state.PauseTiming();
        scope.dispose();
        harness.end();
        state.ResumeTiming();
    }
    state.counters["nodes_per_piece"] = double(nodes) / 5000.0;
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(decorate_5k_x20)->Arg(5000)->Arg(100)->Unit(benchmark::kMillisecond);

// One signal read by the padding, frame and opacity bindings of 5,000 labels.
struct BoundScreen {
    // Declared first, so it is constructed before the scope and the signal and destroyed after
    // them.
    zox_core::testing::TreeHarness harness{800, 600};
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    zox_reactive::Signal<double> value{4.0};

    BoundScreen() {
        harness.toolkit().set_natural_size("zox.label", {60, 16});
        scope.enter([&] {
            RNode list = column(harness.root());
            // A local copy lets the lambdas capture the signal handle by value instead of
            // capturing this. The copies refer to the same signal, so a write to the member
            // reaches the bindings.
            zox_reactive::Signal<double> v = value;
            for (int i = 0; i < 5000; ++i)
                Label("row")
                    .padding([v] {
                        // Four reads of one signal inside a single binding. At 4.0 a label gets
                        // insets of 4, a width of 80 and an opacity of 0.4; at 5.0 it gets 5, 100
                        // and 0.5.
                        return Insets{v.get(), v.get(), v.get(), v.get()};
                    })
                    .frame([v] { return v.get() * 20; }, std::nullopt)
                    .opacity([v] { return v.get() / 10; })
                    .build(BuildCx(list));
        });
        // The first layout and the clearing of the recorded calls belong to the setup, so
        // toolkit_calls counts only what the benchmark loop causes.
        layout_pass();
        harness.toolkit().clear_calls();
    }
    ~BoundScreen() {
        // The scope goes first, while the harness its bindings write to is still running. The
        // other benchmarks tear down in the same order.
        scope.dispose();
        harness.end();
    }
};

void bound_modifiers_5k_equal(benchmark::State &state) {
    BoundScreen screen;
    for (auto _ : state) {
        // The signal already holds 4.0 from its initializer, so this measures a write that changes
        // nothing.
        screen.value.set(4.0);
        zox_reactive::flush_sync();
        with_tree([](TreeOps &t) { t.layout_if_needed(); }); // nothing was marked: no pass
    }
    // The calls are not cleared inside the loop, so this is the total over all iterations, and
    // even a single stray toolkit call would show.
    state.counters["toolkit_calls"] = double(screen.harness.toolkit().calls().size());
    state.SetItemsProcessed(state.iterations() * 5000 * 3);
}
BENCHMARK(bound_modifiers_5k_equal)->Unit(benchmark::kMicrosecond);

void bound_modifiers_5k_changed(benchmark::State &state) {
    BoundScreen screen;
    double v = 4.0;
    std::size_t calls = 0;
    for (auto _ : state) {
        // Flips between 4.0 and 5.0. The signal starts at 4.0, so the first write is 5.0 and no
        // write repeats the value before it.
        v = v == 4.0 ? 5.0 : 4.0;
        screen.value.set(v);
        zox_reactive::flush_sync();
        with_tree([](TreeOps &t) { t.layout_if_needed(); }); // the bindings marked what to measure
        state.PauseTiming();
        // Read and cleared with the clock stopped, so the counter reports the last iteration alone
        // and the record does not grow during the run.
        calls = screen.harness.toolkit().calls().size();
        screen.harness.toolkit().clear_calls();
        state.ResumeTiming();
    }
    state.counters["toolkit_calls"] = double(calls);
    // Three bindings on each of 5,000 labels make 15,000 items per iteration.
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
                // The accent colour is the one the loop changes. The ink names a system colour
                // instead of a fixed value, so the recorded drawing depends on the palette.
                d.fill(zox_spec::Shape::rect(0, 0, bounds.width, bounds.height),
                       zox_spec::Ink::system(zox_spec::SystemColor::Accent));
                // The separator colour keeps its value throughout, so the redraw comes from the
                // fill alone.
                d.stroke(zox_spec::Shape::rect(0, 0, bounds.width, bounds.height),
                         zox_spec::Ink::system(zox_spec::SystemColor::Separator), 1);
            })
                .frame(40.0, 20.0)
                .build(BuildCx(list));
    });
    // Layout and flush run before the loop, so work left over from the build is not charged to the
    // first iteration.
    layout_pass();
    zox_reactive::flush_sync();
    // A copy read without tracking. The loop edits this copy and writes it back whole, so the
    // other colours stay as they were.
    zox_spec::Palette palette = zox_core::appearance::palette_signal().get_untracked();
    int flip = 0;
    std::size_t replays = 0;
    for (auto _ : state) {
        // The counter is raised before the test: the first iteration gives red, the second blue,
        // and so on, so each palette written by the loop differs from the previous one.
        palette.colors[static_cast<std::size_t>(zox_spec::SystemColor::Accent)] =
            (++flip % 2) ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
        zox_core::appearance::palette_signal().set(palette);
        zox_reactive::flush_sync();
        state.PauseTiming();
        // Counts the replays of one iteration, since the calls are cleared right after; the
        // reported figure is that of the last iteration.
        replays = harness.toolkit().count("replay");
        harness.toolkit().clear_calls();
        state.ResumeTiming();
    }
    state.counters["replays"] = double(replays);
    scope.dispose();
    harness.end();
}
BENCHMARK(canvas_palette)->Unit(benchmark::kMillisecond);

// About 1 MB in 5,000 blocks: headings, paragraphs with inline markup, list
// items and code, one block per ~200 bytes.
const std::string &markdown_document() {
    // Built once, on the first call, and then shared by reference. Callers that time something
    // fetch it before their loop, so generating the text stays out of the figures.
    static const std::string text = [] {
        std::string s;
        for (int i = 0; i < 5000; ++i) {
            std::string n = std::to_string(i);
            // Ten blocks repeat: one heading, one list item, one code block and seven paragraphs,
            // which makes 3,500 paragraphs in all. Each block ends in a blank line and has none
            // inside; markdown_edited counts blocks by that.
            switch (i % 10) {
            case 0:
                s += "## Heading " + n +
                     " (a section title) with a few more words to fill the line out nicely, as headings of "
                     "long documents do in practice\n\n";
                break;
            case 7:
                s += "- a list item " + n + " with *emphasis*, **strong** words and a [link](https://e.org/" +
                     n +
                     ") that runs on for a while to reach the usual block size of the rest of this "
                     "document\n\n";
                break;
            case 9:
                s += "```\nint value_" + n + " = " + n +
                     "; // a code line that is long enough to count as a block of its own kind\nint more_" +
                     n + " = value_" + n + " * 2;\n```\n\n";
                break;
            default:
                s += "Paragraph " + n +
                     " has *emphasis*, **strong text**, `inline code` and a [link](https://e.org/" + n +
                     ") in a sentence that goes on long enough to make about two hundred bytes, and then "
                     "some more words to pad it out to its size.\n\n";
            }
        }
        return s;
    }();
    return text;
}

// The same one-character edit in the tenth block from the end, alternating so each write changes the text.
std::string markdown_edited() {
    std::string edited = markdown_document();
    // The search walks back over blank lines. The text ends with one, so the first hit is the end
    // of block 4999 and the tenth is the end of block 4990.
    std::size_t at = edited.size();
    for (int i = 0; i < 10; ++i)
        at = edited.rfind("\n\n", at - 1);
    // Two past the blank line is the first character of block 4991, a paragraph, so its P becomes
    // X. The length stays the same. Alternation comes from the callers, which switch between this
    // text and the original.
    edited[at + 2] = edited[at + 2] == 'X' ? 'Y' : 'X';
    return edited;
}

void markdown_rows_build(benchmark::State &state) {
    const std::string &text = markdown_document();
    std::size_t rows = 0;
    for (auto _ : state) {
        zox_core::testing::TreeHarness harness(800, 600);
        zox_reactive::Scope scope = zox_reactive::Scope::child();
        RNode column = scope.enter([&] { return Markdown(text).build(BuildCx(harness.root())); });
        state.PauseTiming();
        // The rows are children of the first child of the node that build returns, not of that
        // node itself.
        rows = with_tree([&](TreeOps &t) { return t.child_count(t.children_of(column).at(0)); });
        scope.dispose();
        harness.end();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(markdown_rows_build)->Unit(benchmark::kMillisecond);

void markdown_rows_edit_near_end(benchmark::State &state) {
    zox_core::testing::TreeHarness harness(800, 600);
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    // Markdown gets the signal here rather than a plain string, so a later write updates the rows
    // already built.
    zox_reactive::Signal<std::string> text(markdown_document());
    RNode column = scope.enter([&] { return Markdown(text).build(BuildCx(harness.root())); });
    RNode content = with_tree([&](TreeOps &t) { return t.children_of(column).at(0); });
    std::string edited = markdown_edited();
    // Row handles from before the edits, kept to tell afterwards which rows are still the same
    // nodes.
    std::vector<RNode> before = with_tree([&](TreeOps &t) { return t.children_of(content); });
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // The first write is the edited text, because the signal starts with the original; from
        // then on each write differs from the last by one character.
        text.set(flip ? edited : markdown_document());
        zox_reactive::flush_sync();
    }
    std::vector<RNode> after = with_tree([&](TreeOps &t) { return t.children_of(content); });
    // Compares position by position and counts replaced or added rows. It sees only the states
    // before and after the whole loop, not what happened in each iteration.
    std::size_t rebuilt = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        rebuilt += (i >= before.size() || before[i] != after[i]) ? 1 : 0;
    state.counters["rows_rebuilt"] = double(rebuilt);
    // The recorded calls are never cleared here, so the total is divided by the iterations to give
    // an average.
    state.counters["label_patches"] = double(harness.toolkit().count("update")) / double(state.iterations());
    scope.dispose();
    harness.end();
}
BENCHMARK(markdown_rows_edit_near_end)->Unit(benchmark::kMicrosecond);

// The document's re-parse alone for the same edit, as bench/markdown measures it.
void markdown_reparse_same_edit(benchmark::State &state) {
    std::string edited = markdown_edited();
    // The document lives across iterations, so each update starts from the text that the previous
    // one left and has a single character to reconcile.
    zox_spec::MarkdownDocument doc = zox_spec::MarkdownDocument::parse(markdown_document());
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(doc.update(flip ? edited : markdown_document()));
    }
    state.counters["bytes"] = double(markdown_document().size());
    state.counters["blocks"] = double(doc.blocks().size());
}
BENCHMARK(markdown_reparse_same_edit)->Unit(benchmark::kMicrosecond);

} // namespace
