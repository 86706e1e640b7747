// Menus and the logger: installing an application menu of 300 actions whose
// closures are new on every build (the common case: only handlers changed),
// reinstalling one whose shape changed, composing the standard menu bar; and
// a million log records to a file on standard error beside the bare write(2)
// of the same lines, and through a sink.
#include "zox_core/logging/logging.h"
#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu.h"
#include "zox_core/menu/menu_bar.h"
#include "zox_core/testing/tree_harness.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace zox_core {
namespace {

using zox_spec::MenuBarRole;
using zox_spec::MenuItem;

constexpr int kMenus = 10;
constexpr int kItemsPerMenu = 30;
constexpr int kActions = kMenus * kItemsPerMenu;

std::atomic<std::uint64_t> chosen{0};

// Ten menus of thirty items, each with a closure registered now; `variant`
// renames the last menu, so two variants differ in shape.
std::vector<MenuItem> app_menus(int variant) {
    static constexpr MenuBarRole roles[] = {MenuBarRole::File, MenuBarRole::Edit, MenuBarRole::View};
    std::vector<MenuItem> menus;
    menus.reserve(kMenus);
    for (int m = 0; m < kMenus; ++m) {
        std::vector<MenuItem> items;
        items.reserve(kItemsPerMenu);
        for (int i = 0; i < kItemsPerMenu; ++i) {
            std::uint64_t id = menu::register_menu_action([m, i] { chosen.fetch_add(m * 100 + i); });
            items.push_back(MenuItem::item("Command " + std::to_string(i), id));
        }
        std::string title =
            m == kMenus - 1 ? "Tools " + std::to_string(variant) : "Menu " + std::to_string(m);
        std::optional<MenuBarRole> role;
        if (m < 3)
            role = roles[m];
        menus.push_back(MenuItem::submenu(std::move(title), std::move(items), role));
    }
    return menus;
}

void BM_app_menu_same_shape(benchmark::State &state) {
    testing::TreeHarness harness(800, 600);
    menu::set_app_menu(app_menus(0));
    for (auto _ : state)
        menu::set_app_menu(app_menus(0));
    if (harness.toolkit().count("set_app_menu") != 1)
        state.SkipWithError("a same-shape menu reached the toolkit");
    state.SetItemsProcessed(state.iterations() * kActions);
    harness.end();
}
BENCHMARK(BM_app_menu_same_shape)->Name("app_menu_300/same_shape_rebind")->Unit(benchmark::kMicrosecond);

void BM_app_menu_new_shape(benchmark::State &state) {
    testing::TreeHarness harness(800, 600);
    int variant = 0;
    for (auto _ : state) {
        menu::set_app_menu(app_menus(++variant));
        harness.toolkit().clear_calls();
    }
    if (menu::action_handler(menu::app_menu_model()[0].children[0].action) == nullptr)
        state.SkipWithError("the installed menu lost its handlers");
    state.SetItemsProcessed(state.iterations() * kActions);
    harness.end();
}
BENCHMARK(BM_app_menu_new_shape)->Name("app_menu_300/changed_shape_reinstall")->Unit(benchmark::kMicrosecond);

void BM_standard_menu_bar(benchmark::State &state) {
    testing::TreeHarness harness(800, 600);
    const std::vector<MenuItem> menus = app_menus(0);
    for (auto _ : state) {
        std::vector<MenuItem> bar = menu::standard_menu_bar_for(menu::MenuBarStyle::Mac, menus);
        benchmark::DoNotOptimize(bar.data());
    }
    state.SetItemsProcessed(state.iterations() * kActions);
    harness.end();
}
BENCHMARK(BM_standard_menu_bar)->Name("app_menu_300/standard_menu_bar_for")->Unit(benchmark::kMicrosecond);

// Standard error on a fresh file in the temporary folder while alive.
class StderrOnFile {
public:
    StderrOnFile() {
        char name[] = "/tmp/zox-log-bench-XXXXXX";
        int fd = ::mkstemp(name);
        path_ = name;
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrOnFile() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::unlink(path_.c_str());
    }
    StderrOnFile(const StderrOnFile &) = delete;
    StderrOnFile &operator=(const StderrOnFile &) = delete;

private:
    std::string path_;
    int saved_ = -1;
};

constexpr std::int64_t kRecords = 1'000'000;
constexpr std::string_view kTarget = "zox_core::nav";
constexpr std::string_view kMessage = "requested route \"settings/advanced?tab=fonts\" did not match";

void BM_log_to_file(benchmark::State &state) {
    init_logging(); // the process logger of this program, at Info
    StderrOnFile file;
    for (auto _ : state)
        zox_process::log::info(kTarget, kMessage);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_log_to_file)->Name("log_to_file/zox_logger")->Iterations(kRecords);

void BM_raw_write(benchmark::State &state) {
    StderrOnFile file;
    const std::string line = format_log_line(zox_process::log::Level::Info, kTarget, kMessage) + "\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(::write(STDERR_FILENO, line.data(), line.size()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_raw_write)->Name("log_to_file/raw_write_floor")->Iterations(kRecords);

std::atomic<std::size_t> sunk_bytes{0};
void count_bytes(zox_process::log::Level, std::string_view line) {
    sunk_bytes.fetch_add(line.size(), std::memory_order_relaxed);
}

void BM_log_to_sink(benchmark::State &state) {
    zox_process::log::set_max_level(zox_process::log::Level::Info);
    LogSinkCell cell;
    cell.set(count_bytes);
    ZoxLogger logger(cell);
    StderrOnFile file; // nothing may reach it
    for (auto _ : state)
        logger.log(zox_process::log::Record{zox_process::log::Level::Info, kTarget, kMessage});
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_log_to_sink)->Name("log_to_file/through_a_sink")->Iterations(kRecords);

} // namespace
} // namespace zox_core
