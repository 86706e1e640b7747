// The window layer over the recording toolkit: recomposing twenty window bars
// after one label change, opening and closing a hundred windows, and a status
// item updated a thousand times with fresh menu ids. A 60 Hz frame has
// 16.7 ms in all.
#include "zox_core/build/piece.h"
#include "zox_core/layout/pass_through.h"
#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu_group.h"
#include "zox_core/status/status.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_harness.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/windows/windows.h"

#include "zox_spec/props/node_props.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/scope.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zox_core;
using zox_reactive::Scope;
using zox_spec::ToolbarItem;

namespace {

// Remembered frames go to a folder of this run's own.
struct DataDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zox-bench-windows-" + std::to_string(::getpid()));
    DataDir() {
        std::filesystem::create_directories(path);
        ::setenv("ZOX_DATA_DIR", path.c_str(), 1);
    }
    ~DataDir() { std::filesystem::remove_all(path); }
};
const DataDir data_dir;

// A harness with the launch window adopted and the test posters installed.
struct Desk {
    testing::TreeHarness harness{1200, 800};
    Scope launch = Scope::root().enter([] { return Scope::child(); });
    Desk() {
        testing::test_platform().run_due();
        harness.toolkit().set_natural_size("zox.label", {80, 20});
        windows::adopt_initial_window(harness.root(), launch);
    }
    ~Desk() {
        testing::test_platform().advance(1'000'000);
        harness.toolkit().clear_calls();
        harness.end();
    }
    std::size_t tree_calls() {
        return harness.toolkit().count("edit_toolbar") + harness.toolkit().count("update_toolbar");
    }
};

zox_spec::WindowOptions options(std::optional<std::string> restore_key = std::nullopt) {
    zox_spec::WindowOptions o{};
    o.width = 600;
    o.height = 400;
    o.restore_key = std::move(restore_key);
    return o;
}

ToolbarItem toolbar_item(std::string id) {
    ToolbarItem item{};
    item.identifier = std::move(id);
    item.label = "label";
    return item;
}

windows::ContentBuilder empty_content() {
    return std::make_shared<const std::function<AnyPiece()>>([] {
        return AnyPiece(
            PieceFn([](BuildCx cx) { return cx.layout_only(layout::PassThrough::shared(), {}, false); }));
    });
}

// 20 windows of 10 contributions of 5 items; each iteration relabels one item,
// and the recomposition it requests composes all 20 bars and sends one patch.
void recompose_20_windows(benchmark::State &state) {
    Desk desk;
    std::vector<std::uint64_t> tokens;
    zox_reactive::batch([&] {
        for (int w = 0; w < 20; ++w) {
            RNode root = windows::open_window(empty_content(), options())->root();
            toolbar::with_window(root, [&] {
                for (int c = 0; c < 10; ++c) {
                    std::vector<ToolbarItem> items;
                    for (int i = 0; i < 5; ++i)
                        items.push_back(toolbar_item("w" + std::to_string(w) + ".c" + std::to_string(c) +
                                                     "." + std::to_string(i)));
                    tokens.push_back(
                        toolbar::register_contribution(toolbar::Chrome::window(root), std::move(items)));
                }
            });
        }
    });
    std::uint64_t changed = tokens[7];
    // One sample pass outside the timing counts what reaches the tree.
    desk.harness.toolkit().clear_calls();
    toolbar::relabel_contribution(changed, {{"zero", std::nullopt}});
    state.counters["tree_calls_per_pass"] = benchmark::Counter(double(desk.tree_calls()));
    std::uint64_t n = 0;
    for (auto _ : state) {
        toolbar::relabel_contribution(changed, {{(++n % 2) ? "one" : "two", std::nullopt}});
        if (n % 1024 == 0) {
            state.PauseTiming();
            desk.harness.toolkit().clear_calls(); // the toolkit's log is not the pass's cost
            state.ResumeTiming();
        }
    }
    state.SetLabel("20 bars of 50 items, one label changed");
}

struct Content {
    RNode build(BuildCx cx) && {
        RNode c = cx.native("zox.container", std::any(), layout::FillLayout::shared(), {}, false);
        BuildCx inner(c);
        for (int i = 0; i < 199; ++i)
            inner.leaf("zox.label", zox_spec::LabelProps{"row", {}, {}, {}, {}});
        toolbar::register_contribution(toolbar::current_chrome(),
                                       {toolbar_item("share"), toolbar_item("pin")});
        toolbar::register_contribution(toolbar::current_chrome(), {toolbar_item("search")});
        return c;
    }
};

// Opens 100 windows (200 nodes, a restore key and two contributions each) and
// closes each one as the toolkit does: close, WindowClosing, the posted
// teardown. The time is the hundred closes; the first and the hundredth are
// reported apart, since every teardown lays out the whole tree again.
void window_churn_100(benchmark::State &state) {
    Desk desk;
    auto content = std::make_shared<const std::function<AnyPiece()>>([] { return AnyPiece(Content{}); });
    double first = 0, last = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        std::vector<windows::WindowHandle> open;
        for (int i = 0; i < 100; ++i)
            open.push_back(*windows::open_window(content, options("churn." + std::to_string(i))));
        desk.harness.toolkit().clear_calls();
        double total = 0;
        for (std::size_t i = 0; i < open.size(); ++i) {
            auto start = Clock::now();
            open[i].close();
            desk.harness.toolkit().send(open[i].root().node_id(), zox_spec::Event::WindowClosing{});
            testing::test_platform().run_due();
            double took = std::chrono::duration<double>(Clock::now() - start).count();
            total += took;
            if (i == 0)
                first += took;
            if (i == 99)
                last += took;
        }
        state.SetIterationTime(total);
        desk.harness.toolkit().clear_calls();
        if (windows::open_window_count() != 1)
            state.SkipWithError("windows were left open");
    }
    double runs = double(state.iterations());
    state.counters["first_close_us"] = benchmark::Counter(first / runs * 1e6);
    state.counters["hundredth_close_us"] = benchmark::Counter(last / runs * 1e6);
    state.SetItemsProcessed(state.iterations() * 100);
    state.SetLabel("per iteration: 100 closes");
}

std::size_t action_count() {
    return menu::group().actions.with([](const auto &map) { return map.size(); });
}

zox_spec::StatusItemSpec clock_item(int n) {
    zox_spec::StatusItemSpec spec{};
    spec.id = "clock";
    spec.title = std::to_string(n);
    for (int i = 0; i < 50; ++i) {
        zox_spec::MenuItem entry{};
        entry.title = "entry " + std::to_string(i);
        entry.action = menu::register_menu_action([] {});
        spec.menu.push_back(std::move(entry));
    }
    spec.action = menu::register_menu_action([] {});
    return spec;
}

// 1,000 updates of an item with a 50-entry menu and fresh ids each time; in
// every four, the last two arrive while the menu is open (the first of them is
// discarded). The registry keeps only the ids the shown item uses.
void status_updates_1k(benchmark::State &state) {
    Desk desk;
    std::size_t baseline = action_count();
    std::size_t most = 0;
    for (auto _ : state) {
        for (int n = 0; n < 1000; n += 4) {
            status::set_status_item(clock_item(n));
            status::set_status_item(clock_item(n + 1));
            std::uint64_t token = status::begin_menu_tracking("clock");
            status::set_status_item(clock_item(n + 2));
            status::set_status_item(clock_item(n + 3));
            most = std::max(most, action_count() - baseline);
            status::end_menu_tracking("clock", token);
        }
        state.PauseTiming();
        desk.harness.toolkit().clear_calls();
        state.ResumeTiming();
    }
    state.counters["actions_after"] = benchmark::Counter(double(action_count() - baseline));
    state.counters["actions_most"] = benchmark::Counter(double(most));
    status::remove_status_item("clock");
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel("per iteration: 1,000 updates");
}

BENCHMARK(recompose_20_windows)->Unit(benchmark::kMicrosecond);
BENCHMARK(window_churn_100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(status_updates_1k)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
