// Menus, commands and toolbars over the recording toolkit: a 500-entry menu
// lowered and re-lowered on a locale change, 1,000 commands disabled in one
// batch in all three presentations, and a contribution shown and withdrawn.
#include "zox_pieces/commands/command.h"
#include "zox_pieces/menus/menu_entry.h"
#include "zox_pieces/toolbar/toolbar.h"

#include "zox_core/ids/element_id.h"
#include "zox_core/menu/menu_group.h"
#include "zox_core/testing/tree_harness.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"

#include "zox_localization/locale/state.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/signal.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace zox_pieces;
using zox_spec::MenuItem;

// The benchmarks build menu, command and toolbar entries through the pieces API, then time what
// happens when the locale, an enabled signal or a contribution changes. Signal and locale changes
// are followed by flush_sync, so that the reactive work they cause falls inside the iteration that
// made them. Results are read from two places: the harness toolkit's call log, and the action map
// of the menu group, which is compared with an earlier baseline to show handlers left behind.
// Whatever was built under a harness is disposed before harness.end().
ZOX_KEYED_ELEMENT_ID(kBenchCommand, "bench_command", "zox-bench", "0.1.0");

namespace {

// Menu and toolbar handlers are both counted through this one map, so callers take a baseline
// first and report only the difference.
std::size_t handler_count() {
    return zox_core::menu::group().actions.with([](const auto &m) { return m.size(); });
}

// The toolkit calls of one operation since the index.
std::size_t calls_since(zox_core::testing::RecordingToolkit &toolkit, std::size_t from, std::string_view op) {
    std::size_t n = 0;
    const auto &calls = toolkit.calls();
    // The index is valid only while the log has not been cleared since it was taken. An index at
    // the end of the log counts nothing.
    for (std::size_t i = from; i < calls.size(); ++i)
        n += calls[i].op == op;
    return n;
}

// Five menus of nine submenus of ten items: 500 entries, the first 100 items with actions.
std::vector<MenuEntry> big_menu(bool actions) {
    std::vector<MenuEntry> top;
    // The counter runs on across submenus and menus, giving 5 * 9 * 10 = 450 items; 45 submenus
    // and 5 menus make up the 500. Items 0 to 99 therefore fill the first menu (90 items) and the
    // first submenu of the second.
    int item = 0;
    for (int m = 0; m < 5; ++m) {
        std::vector<MenuEntry> subs;
        for (int s = 0; s < 9; ++s) {
            std::vector<MenuEntry> items;
            for (int i = 0; i < 10; ++i, ++item) {
                MenuEntry e = MenuEntry::make("Item " + std::to_string(item));
                if (actions && item < 100)
                    e = std::move(e).action([] {});
                items.push_back(std::move(e));
            }
            subs.push_back(sub_menu("Sub " + std::to_string(s), std::move(items)));
        }
        top.push_back(sub_menu("Menu " + std::to_string(m), std::move(subs)));
    }
    return top;
}

void menu_lower_500(benchmark::State &state) {
    std::vector<MenuEntry> entries = big_menu(true);
    std::uint64_t next = 1;
    for (auto _ : state) {
        // The callback returns a fresh number for an action instead of registering it, so the menu
        // group's map plays no part in this measurement.
        std::vector<MenuItem> items = lower_menu_with(entries, [&](MenuAction) { return next++; });
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(menu_lower_500);

// The application menu re-lowered and re-installed on each locale change.
void menu_lower_500_locale(benchmark::State &state) {
    zox_core::testing::TreeHarness harness(800, 600);
    zox_localization::set_locale("en");
    app_menu(big_menu(true));
    zox_reactive::flush_sync();
    // The baseline is taken after the flush, so the handlers of the first installation are not
    // counted as growth.
    std::size_t handlers = handler_count();
    bool french = false;
    for (auto _ : state) {
        french = !french;
        zox_localization::set_locale(french ? "fr" : "en");
        zox_reactive::flush_sync();
    }
    // Both counts become double before the subtraction, because a drop from 100 to 95 has to read
    // as -5 and an unsigned difference would wrap.
    state.counters["handler_growth"] = double(handler_count()) - double(handlers);
    // The application menu's scope is reached through a global accessor, not owned by this
    // function, so it must be disposed and its slot emptied here while the harness still exists.
    app_menu_scope()->dispose();
    app_menu_scope().reset();
    zox_localization::set_locale("en");
    harness.end();
}
BENCHMARK(menu_lower_500_locale);

// Without actions a locale change lowers an equal list: the installer is never called.
void menu_lower_500_equal(benchmark::State &state) {
    zox_core::testing::TreeHarness harness(800, 600);
    zox_localization::set_locale("en");
    MenuScopeSlot slot;
    std::size_t installs = 0;
    install_menu(slot, big_menu(false), [&](std::vector<MenuItem>) { ++installs; });
    // Installs made during install_menu itself are set aside, so the counter shows only those
    // caused by locale changes.
    std::size_t first = installs;
    bool french = false;
    for (auto _ : state) {
        french = !french;
        zox_localization::set_locale(french ? "fr" : "en");
        zox_reactive::flush_sync();
    }
    state.counters["installs_after_first"] = double(installs - first);
    slot->dispose();
    zox_localization::set_locale("en");
    harness.end();
}
BENCHMARK(menu_lower_500_equal);

// 1,000 commands as button, menu entry and toolbar entry; one batch disables
// them all (and the next enables them again).
void commands_1000(benchmark::State &state) {
    zox_core::testing::TreeHarness harness(800, 600);
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    std::vector<zox_reactive::Signal<bool>> enabled;
    scope.enter([&] {
        std::vector<MenuEntry> entries;
        std::vector<toolbar::ToolbarEntry> bar;
        for (int i = 0; i < 1000; ++i) {
            zox_reactive::Signal<bool> on(true);
            // The stored copy and the one given to the command refer to the same signal, which is
            // how the loop below reaches every command.
            enabled.push_back(on);
            Command c = Command::make(zox_core::element_id::ElementId::with_key(kBenchCommand, i),
                                      "Command " + std::to_string(i), [] {})
                            .enabled(on);
            zox_core::build_piece(c.button(), zox_core::BuildCx(harness.root()));
            entries.push_back(c.menu_item());
            bar.push_back(c.toolbar_item());
        }
        app_menu(std::vector<MenuEntry>{sub_menu("Commands", std::move(entries))});
        toolbar::contribute(toolbar::Chrome::window(harness.root()), std::move(bar));
    });
    zox_reactive::flush_sync();
    // This matches the signals' starting value, so the first iteration is a real change to false.
    bool on = true;
    std::size_t buttons = 0, toolbar = 0, menus = 0;
    for (auto _ : state) {
        on = !on;
        std::size_t from = harness.toolkit().calls().size();
        zox_reactive::batch([&] {
            for (auto &s : enabled)
                s.set(on);
        });
        zox_reactive::flush_sync();
        buttons += calls_since(harness.toolkit(), from, "update");
        toolbar += calls_since(harness.toolkit(), from, "update_toolbar");
        menus += calls_since(harness.toolkit(), from, "set_app_menu");
        // Clearing keeps the log from growing with the run; the next iteration takes its own start
        // index.
        harness.toolkit().clear_calls();
    }
    using C = benchmark::Counter;
    // kAvgIterations divides the total by the iteration count: 3,000 updates over 3 iterations are
    // reported as 1,000.
    state.counters["node_patches"] = C(double(buttons), C::kAvgIterations);
    state.counters["toolbar_patches"] = C(double(toolbar), C::kAvgIterations);
    state.counters["menu_installs"] = C(double(menus), C::kAvgIterations);
    app_menu_scope()->dispose();
    app_menu_scope().reset();
    scope.dispose();
    harness.end();
}
BENCHMARK(commands_1000)->Unit(benchmark::kMillisecond);

// 20 entries contributed and withdrawn; every handler they registered is forgotten.
void toolbar_switch(benchmark::State &state) {
    zox_core::testing::TreeHarness harness(800, 600);
    zox_reactive::flush_sync();
    std::size_t handlers = handler_count();
    for (auto _ : state) {
        zox_reactive::Scope page = zox_reactive::Scope::child();
        page.enter([&] {
            std::vector<toolbar::ToolbarEntry> entries;
            for (int i = 0; i < 20; ++i)
                entries.push_back(toolbar::toolbar_button("item_" + std::to_string(i), "Item").action([] {}));
            toolbar::contribute(toolbar::Chrome::window(harness.root()), std::move(entries));
        });
        // Flushing before the dispose makes the toolbar really take up the entries, so that
        // showing and withdrawing are not folded into one flush.
        zox_reactive::flush_sync();
        page.dispose();
        zox_reactive::flush_sync();
    }
    state.counters["handlers_left"] = double(handler_count()) - double(handlers);
    harness.end();
}
BENCHMARK(toolbar_switch)->Iterations(1000);

} // namespace
