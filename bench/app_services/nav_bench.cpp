// Navigation over the recording toolkit: 10,000 three-segment routes with a
// query through three nested containers (every tenth route mounting the
// innermost one late, so its segment waits and is drained when it registers),
// beside parsing the same routes alone; and one save of navigation state
// through the user defaults, the cost a preferences-backed store pays per
// navigation.
#include "zox_core/nav/nav.h"
#include "zox_core/testing/tree_harness.h"

#include "zox_part_preferences/native/preferences.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zox_core;

namespace {

constexpr int kRoutes = 10'000;

std::vector<std::string> three_segment_routes() {
    std::vector<std::string> routes;
    routes.reserve(kRoutes);
    for (int i = 0; i < kRoutes; ++i)
        routes.push_back("page" + std::to_string(i % 8) + "/section" + std::to_string(i % 5) + "/item" +
                         std::to_string(i % 13) + "?q=" + std::to_string(i) + "&sort=name");
    return routes;
}

// A container that takes any segment and shows a stack of them.
struct Container {
    std::vector<std::string> stack;
    std::size_t depth = 0;
};

nav::NavController controller_of(const std::shared_ptr<Container> &c) {
    nav::NavController n;
    n.open = [c](const std::string &s) {
        c->stack.clear();
        if (!s.empty())
            c->stack.push_back(s);
        return true;
    };
    n.open_pending = [c](const std::string &s) {
        // One segment per container: the next one belongs deeper.
        if (!c->stack.empty())
            return false;
        c->stack.push_back(s);
        return true;
    };
    n.back = [](bool) { return false; };
    n.segment = [c] { return c->stack.empty() ? std::string() : c->stack.front(); };
    n.path = [c] { return c->stack; };
    n.layer = [] { return std::uint64_t{0}; };
    n.active = [] { return true; };
    n.depth = c->depth;
    return n;
}

void BM_navigate_10k(benchmark::State &state) {
    testing::TreeHarness harness(1136, 756);
    nav::clear_controllers();
    std::vector<std::string> routes = three_segment_routes();
    auto outer = std::make_shared<Container>(Container{{}, 0});
    auto middle = std::make_shared<Container>(Container{{}, 1});
    auto inner = std::make_shared<Container>(Container{{}, 2});
    nav::register_nav(controller_of(outer));
    nav::register_nav(controller_of(middle));
    nav::NavToken inner_token = nav::register_nav(controller_of(inner));
    std::size_t late = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRoutes; ++i) {
            bool mounts_late = i % 10 == 0;
            if (mounts_late)
                nav::unregister_nav(inner_token);
            benchmark::DoNotOptimize(nav::navigate(routes[i]));
            if (mounts_late) {
                inner_token = nav::register_nav(controller_of(inner));
                ++late;
            }
        }
    }
    std::string last = nav::encode_route(nav::parse_route(routes.back()).first, {});
    if (state.iterations() > 0 && nav::current_route() != last)
        state.SkipWithError("the last route did not reach the innermost container");
    state.SetItemsProcessed(state.iterations() * kRoutes);
    state.counters["late_mounts"] = static_cast<double>(late) / static_cast<double>(state.iterations());
    harness.end();
}
BENCHMARK(BM_navigate_10k)->Name("navigate_10k")->Unit(benchmark::kMillisecond);

void BM_parse_route_10k(benchmark::State &state) {
    std::vector<std::string> routes = three_segment_routes();
    for (auto _ : state)
        for (const std::string &r : routes)
            benchmark::DoNotOptimize(nav::parse_route(r));
    state.SetItemsProcessed(state.iterations() * kRoutes);
}
BENCHMARK(BM_parse_route_10k)->Name("navigate_10k/parse_route_alone")->Unit(benchmark::kMillisecond);

// The user defaults live in a folder of their own, made before their first
// use and removed at exit.
struct ScratchDefaults {
    std::filesystem::path folder;
    ScratchDefaults() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zox-nav-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            throw std::runtime_error("cannot make a scratch folder");
        ::setenv("ZOX_DATA_DIR", tmpl.c_str(), 1);
        folder = tmpl;
    }
    ~ScratchDefaults() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void use_scratch_defaults() {
    static ScratchDefaults scratch;
}

// Navigation state over the user defaults, as the launch facade keeps it.
class PreferencesStore final : public nav::NavStore {
public:
    std::optional<std::string> load(const std::string &key) override {
        return zox_part_preferences::get("zox.nav." + key);
    }
    void save(const std::string &key, const std::string &value) override {
        saved_ = zox_part_preferences::set("zox.nav." + key, value);
    }
    bool saved() const { return saved_; }

private:
    bool saved_ = false;
};

void BM_nav_store_save(benchmark::State &state) {
    use_scratch_defaults();
    auto store = std::make_shared<PreferencesStore>();
    nav::set_nav_store(store);
    // A few other keys, as the editor keeps beside the navigation state.
    for (int i = 0; i < 20; ++i)
        zox_part_preferences::set("editor.setting" + std::to_string(i), std::string(40, 'x'));
    std::uint64_t n = 0;
    for (auto _ : state)
        nav::nav_store_save("stack.main", "page" + std::to_string(n++ % 8) + "/section/item");
    if (!store->saved())
        state.SkipWithError("the save did not reach the disk");
    nav::set_nav_store(nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_nav_store_save)->Name("nav_store_save")->Unit(benchmark::kMicrosecond);

} // namespace
