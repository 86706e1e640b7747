// Containers, forms and navigation over the recording toolkit: a 1,000-row
// form built, laid out and re-translated; 10,000 list items scrolled through
// reused cells; a cover opened and closed; a composed split divider dragged.
#include "zox_pieces/combobox/combo_box.h"
#include "zox_pieces/containers/containers.h"
#include "zox_pieces/forms/forms.h"
#include "zox_pieces/leaves/label.h"
#include "zox_pieces/nav/cover.h"
#include "zox_pieces/split/split.h"
#include "zox_pieces/structure/list_item.h"

#include "zox_localization/locale/state.h"
#include "zox_localization_ui/text/localized_text.h"

#include "zox_core/layout/leaf_layout.h"
#include "zox_core/list/list_driver.h"
#include "zox_core/list/list_source.h"
#include "zox_core/nav/nav.h"
#include "zox_core/testing/tree_harness.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/detail/thread_state.h"
#include "zox_reactive/kernel/runtime.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/signal.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace zox_pieces;
using zox_core::BuildCx;
using zox_core::RNode;
using zox_core::TreeOps;
using zox_core::with_tree;

namespace {

// Each benchmark sets up a TreeHarness and a reactive scope, builds pieces inside that scope and
// then drives them by signals, locale changes, list binds or toolkit events. flush_sync runs the
// reactive work a change caused, and layout_pass is added where geometry is part of the
// measurement. The tree and the reactive runtime are reached through global accessors, so the
// counting helpers need no harness argument. Scopes are disposed before harness.end(), and several
// counters report how many nodes, scopes or handlers exist at chosen moments, to expose growth
// that timing alone would hide.
void layout_pass() {
    with_tree([](TreeOps &t) {
        // layout_if_needed does its work only when layout is marked dirty, so without this mark
        // repeated calls on an unchanged tree would measure nothing.
        t.mark_layout_dirty();
        t.layout_if_needed();
    });
}

std::size_t node_count() {
    // The count is read from the concrete Tree, so the cast relies on with_tree handing out a Tree
    // behind the TreeOps interface.
    return with_tree([](TreeOps &t) { return static_cast<zox_core::Tree &>(t).node_count(); });
}

// 50 sections of 20 labeled rows, each a translated label and a combo box named after it.
Scroll form(zox_reactive::Signal<std::string> text) {
    std::vector<AnyPiece> sections;
    for (int s = 0; s < 50; ++s) {
        std::vector<AnyPiece> rows;
        for (int r = 0; r < 20; ++r)
            rows.emplace_back(forms::labeled_row(zox_localization_ui::tr("zox_cancel"),
                                                 ComboBox(std::vector<std::string>{"one", "two"}, text)));
        sections.emplace_back(forms::Section(std::move(rows)));
    }
    return Scroll(Column(std::move(sections)).spacing(Space::Large));
}

// Member order matters: the harness is constructed first and the child scope after it. The
// destructor goes the other way, disposing the scope while the harness is still running.
struct FormScreen {
    zox_core::testing::TreeHarness harness{800, 600};
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    FormScreen() {
        // The recording toolkit has no real widgets to measure, so layout takes these fixed sizes,
        // looked up by element kind. They are set before build() creates any node.
        harness.toolkit().set_natural_size("zox.label", {80, 17});
        harness.toolkit().set_natural_size("zox.piece.combobox", {160, 24});
    }
    ~FormScreen() {
        scope.dispose();
        harness.end();
    }
    void build() {
        scope.enter([&] {
            // The signal is created inside the scope, which therefore owns it; it stays alive
            // after this local handle is gone. All 1,000 combo boxes share it.
            zox_reactive::Signal<std::string> text("one");
            zox_core::build_piece(form(text), BuildCx(harness.root()));
        });
    }
};

void form_1000_build(benchmark::State &state) {
    zox_localization::set_locale("en");
    std::size_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Holding the screen by pointer lets both its construction and its destruction be placed
        // in the paused parts of the iteration.
        auto screen = std::make_unique<FormScreen>();
        state.ResumeTiming();
        screen->build();
        nodes = node_count();
        state.PauseTiming();
        screen.reset(); // teardown is not the phase measured here
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(nodes);
}

void form_1000_layout(benchmark::State &state) {
    zox_localization::set_locale("en");
    // One screen serves the whole run; the loop only repeats layout on it, so building is not
    // timed.
    FormScreen screen;
    screen.build();
    for (auto _ : state)
        layout_pass();
}

void form_1000_locale(benchmark::State &state) {
    FormScreen screen;
    zox_localization::set_locale("en");
    screen.build();
    // The loop starts from a tree that has already been laid out. It makes no layout_pass call of
    // its own, so it times the locale change and its flush.
    layout_pass();
    bool french = false;
    for (auto _ : state) {
        french = !french;
        zox_localization::set_locale(french ? "fr" : "en");
        zox_reactive::flush_sync();
    }
    // The locale is global and outlives this screen, so it is put back for later benchmarks, and
    // the flush finishes the resulting updates while the screen still exists.
    zox_localization::set_locale("en");
    zox_reactive::flush_sync();
}

// Scopes below `scope` and the reactive nodes they own, `scope` itself included.
struct ReactiveCount {
    std::size_t scopes = 0;
    std::size_t nodes = 0;
};
// Walks the scope tree with an explicit stack instead of recursion. Children are appended to the
// stack, so a scope with two childless children counts as 3 scopes.
ReactiveCount reactive_below(zox_reactive::Scope scope) {
    return zox_reactive::detail::runtime().examine([&](const zox_reactive::kernel::Runtime &rt) {
        ReactiveCount out;
        std::vector<zox_reactive::ScopeKey> left{scope.key()};
        while (!left.empty()) {
            zox_reactive::ScopeKey key = left.back();
            left.pop_back();
            const auto *record = rt.owners().get(key);
            // A disposed scope has no record and adds nothing, which lets callers pass keys of
            // scopes that may already be gone.
            if (!record)
                continue;
            ++out.scopes;
            out.nodes += rt.owned_nodes(key).size();
            rt.owners().children(*record, left);
        }
        return out;
    });
}

// 10,000 list items through the list driver with 60 reused cells: the toolkit
// scrolls through every row, binding each to the cell that went off screen.
void list_items_10k(benchmark::State &state) {
    constexpr std::size_t kRows = 10'000;
    constexpr std::size_t kCells = 60;
    // The height is 60 * 44 = 2,640, so exactly kCells rows of the fixed row height fit in the
    // view.
    zox_core::testing::TreeHarness harness(400, kCells * 44.0);
    harness.toolkit().set_natural_size("zox.list_item", {400, 44});
    auto titles = std::make_shared<std::vector<std::string>>();
    for (std::size_t i = 0; i < kRows; ++i)
        titles->push_back("Message " + std::to_string(i));
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    // The build callback is stored in the driver, so it shares ownership of these counters and
    // lists with the benchmark, which reads them later.
    auto builds = std::make_shared<std::size_t>(0);
    auto row_scopes = std::make_shared<std::vector<zox_reactive::Scope>>();
    RNode list = scope.enter([&] {
        RNode node = BuildCx(harness.root())
                         .native("zox.list", std::any(), zox_core::layout::LeafLayout::shared(), {}, false);
        zox_core::list::ListDriver driver;
        driver.count = [] { return kRows; };
        driver.key = [](std::size_t i) { return std::uint64_t(i); };
        driver.row_height = {zox_core::list::RowHeight::Rule::Fixed, 44.0};
        // Builds the content of one cell. Each row gets its own child scope holding an index
        // signal, and its texts read that signal instead of capturing i, so the row can show
        // another item without being rebuilt.
        driver.build = [titles, builds, row_scopes](std::size_t i, RNode host) {
            ++*builds;
            zox_reactive::Scope row = zox_reactive::Scope::child();
            row_scopes->push_back(row);
            zox_reactive::Signal<std::size_t> index =
                row.enter([&] { return zox_reactive::Signal<std::size_t>(i); });
            row.enter([&] {
                zox_core::build_piece(
                    ListItem(TextSource([titles, index] { return (*titles)[index.get()]; }))
                        .subtitle(TextSource([index] { return "row " + std::to_string(index.get()); }))
                        .symbol(zox_spec::Symbol{}),
                    BuildCx(host));
            });
            // The returned function is how a built row is moved to another item: calling it with
            // 60 on the row first built for 0 changes its title from "Message 0" to "Message 60".
            return zox_core::list::BuiltRow{row, std::make_shared<const std::function<void(std::size_t)>>(
                                                     [index](std::size_t j) { index.set(j); })};
        };
        zox_core::list::install_list(node,
                                     std::make_shared<const zox_core::list::ListDriver>(std::move(driver)));
        return node;
    });
    // The view handle and its list source exist only once the node is built and install_list has
    // run. The source is then called directly, in place of a scrolling widget.
    zox_spec::NativeView view = *with_tree([&](TreeOps &t) { return t.node_handle_any(list); });
    zox_spec::ListSource source = *harness.toolkit().find(view)->list;
    std::vector<zox_spec::NativeView> cells;
    for (std::size_t c = 0; c < kCells; ++c)
        cells.push_back(zox_spec::NativeView{harness.toolkit().make_cell().raw});
    std::size_t bound = 0;
    std::size_t max_nodes = 0;
    ReactiveCount max_reactive;
    for (auto _ : state) {
        // Rows go round the cells in order: row 125 is bound to cell 125 % 60 = 5, which last
        // showed row 65. The cells are kept between iterations, so a new pass starts on cells
        // still holding rows from the end of the previous one.
        for (std::size_t r = 0; r < kRows; ++r) {
            (*source.bind)(r, cells[r % kCells]);
            zox_reactive::flush_sync();
            // Samples are taken after rows 999, 1999 and so on up to 9999, ten per pass, with the
            // clock stopped because walking the tree and scopes is not part of scrolling.
            if (r % 1000 == 999) {
                state.PauseTiming();
                max_nodes = std::max(max_nodes, node_count());
                ReactiveCount now;
                // The list holds every row ever built; those disposed since then count as zero, so
                // the sum covers live rows only.
                for (zox_reactive::Scope row : *row_scopes) {
                    ReactiveCount below = reactive_below(row);
                    now.scopes += below.scopes;
                    now.nodes += below.nodes;
                }
                // The two maxima are kept separately and may come from different samples.
                max_reactive.scopes = std::max(max_reactive.scopes, now.scopes);
                max_reactive.nodes = std::max(max_reactive.nodes, now.nodes);
                harness.toolkit().clear_calls();
                state.ResumeTiming();
            }
        }
        bound += kRows;
    }
    state.counters["rows_bound"] = benchmark::Counter(double(bound), benchmark::Counter::kIsRate);
    // This is a total over the whole run. A value near kCells means cells were reused, while one
    // that grows with the rows bound means they were rebuilt.
    state.counters["cells_built"] = double(*builds);
    state.counters["max_tree_nodes"] = double(max_nodes);
    state.counters["max_row_scopes"] = double(max_reactive.scopes);
    state.counters["max_reactive_nodes"] = double(max_reactive.nodes);
    scope.dispose();
    harness.end();
}

// A cover over 200 labels opened and closed; nothing is left after the run.
void cover_churn(benchmark::State &state) {
    zox_core::testing::TreeHarness harness(800, 600);
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    // An empty optional means the cover is closed; a string opens it and is passed to the content
    // builder.
    zox_reactive::Signal<std::optional<std::string>> route =
        scope.enter([] { return zox_reactive::Signal<std::optional<std::string>>(std::nullopt); });
    RNode node = scope.enter([&] {
        return zox_core::build_piece(nav::cover(route,
                                                [](const std::string &) {
                                                    std::vector<AnyPiece> labels;
                                                    for (int i = 0; i < 200; ++i)
                                                        labels.emplace_back(
                                                            Label("item " + std::to_string(i)));
                                                    return AnyPiece(Column(std::move(labels)));
                                                }),
                                     BuildCx(harness.root()));
    });
    // Taken with the cover built but closed, so the cover's own permanent nodes do not count as
    // left over.
    std::size_t base = node_count();
    for (auto _ : state) {
        route.set("open");
        zox_reactive::flush_sync();
        route.set(std::nullopt);
        zox_reactive::flush_sync();
        // The recording toolkit does not close anything by itself, so the benchmark sends the
        // closing notice that the cover would get from a real one.
        harness.toolkit().send(node.node_id(), zox_spec::Event::CoverClosed{});
        harness.toolkit().clear_calls();
    }
    state.counters["nodes_left"] = double(node_count() - base);
    // Read before the scope is disposed, so it shows whether closing the cover was enough to
    // remove its back handler.
    state.counters["back_handlers_left"] = double(zox_core::nav::back_handlers_newest_first().size());
    scope.dispose();
    // nav_back performs a back step and tells whether anything took it, so it is called only after
    // the dispose, when nothing should respond.
    state.counters["controllers_left"] = zox_core::nav::nav_back() ? 1.0 : 0.0;
    harness.end();
}

// Composed divider drags with clamping and a layout pass each.
void split_drag(benchmark::State &state) {
    zox_core::testing::TreeHarness harness(1009, 600);
    // This must be answered before the piece is built: it makes the split a composition of tree
    // nodes, which gives the divider a node of its own to drag.
    harness.toolkit().answers().capabilities[zox_spec::Cap::Split] = zox_spec::Support::Composed;
    harness.toolkit().set_natural_size("zox.label", {80, 17});
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    zox_reactive::Signal<double> share = scope.enter([] { return zox_reactive::Signal<double>(0.5); });
    RNode node = scope.enter([&] {
        return zox_core::build_piece(
            split::Split(Label("a"), Label("b")).share(zox_reactive::AnyBinding<double>(share)).min_pane(100),
            BuildCx(harness.root()));
    });
    layout_pass();
    // The split's children are first pane, divider, second pane, hence index 1.
    RNode divider = with_tree([&](TreeOps &t) { return t.children_of(node)[1]; });
    harness.toolkit().send(divider.node_id(),
                           zox_spec::Event::Drag{{0, 0}, {0, 0}, zox_spec::GesturePhase::Began});
    int i = 0;
    for (auto _ : state) {
        for (int k = 0; k < 10'000; ++k, ++i) {
            // The offsets range from -450 to 449: i = 0 gives -450, i = 1 gives -413 and i = 25
            // gives -425. As 37 and 900 share no factor, all 900 offsets occur before any repeats.
            // Starting from the middle of 1,009, the extremes come closer than 100 to either edge,
            // so min_pane is exercised on both sides.
            double dx = double((i * 37) % 900) - 450.0;
            harness.toolkit().send(divider.node_id(),
                                   zox_spec::Event::Drag{{0, 0}, {dx, 0}, zox_spec::GesturePhase::Changed});
            zox_reactive::flush_sync();
            layout_pass();
        }
        harness.toolkit().clear_calls();
    }
    // Read without tracking, since this is a plain report and nothing here should subscribe to the
    // signal.
    state.counters["share"] = share.get_untracked();
    scope.dispose();
    harness.end();
}

} // namespace

BENCHMARK(form_1000_build)->Unit(benchmark::kMillisecond);
BENCHMARK(form_1000_layout)->Unit(benchmark::kMillisecond);
BENCHMARK(form_1000_locale)->Unit(benchmark::kMillisecond);
BENCHMARK(list_items_10k)->Unit(benchmark::kMillisecond);
BENCHMARK(cover_churn)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(split_drag)->Unit(benchmark::kMillisecond);
