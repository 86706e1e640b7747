// Content rule lists: a 5,000-rule list compiled into the store and applied
// before a page load (cold: a version never stored; warm: found in the store),
// beside the same page load with no rules. Runs under its own Xvfb server.
#include "../common/gui_main.h"

#include "zox_piece_webview/native/browsing.h"
#include "zox_piece_webview/rules/rules.h"

#include "platform/webkit/content_rules.h"
#include "platform/webkit/testing/spin.h"
#include "platform/webkit/web_view.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <gtk/gtk.h>
#include <unistd.h>

namespace rules = zox_piece_webview::rules;
namespace wk = platform::webkit;
namespace fs = std::filesystem;

namespace {

// No pause between turns: the wait adds nothing to what is measured.
bool spin_until(const std::function<bool()> &done, int ms = 120000) {
    return platform::webkit::testing::spin_until(done, ms, std::chrono::microseconds(0));
}

fs::path cache() {
    static fs::path dir = fs::temp_directory_path() / ("zox-bench-rules-" + std::to_string(getpid()));
    return dir;
}

std::string rule_list(std::size_t count) {
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += R"({"trigger":{"url-filter":"^https?://ads)" + std::to_string(i) +
               R"(\\.example/"},"action":{"type":"block"}})";
    }
    return out + "]";
}

struct Page {
    std::unique_ptr<wk::WebView> view;
    GtkWidget *window = nullptr;
    std::size_t finished = 0;
    std::shared_ptr<rules::RuleView> rules = std::make_shared<rules::RuleView>();
};

Page &page() {
    static Page *p = [] {
        auto *pg = new Page;
        wk::WebView::Callbacks cb;
        cb.finished = [pg](const std::string &) { ++pg->finished; };
        pg->view = std::make_unique<wk::WebView>(wk::WebView::Options{}, cb);
        pg->window = gtk_window_new();
        gtk_window_set_child(GTK_WINDOW(pg->window), pg->view->widget());
        gtk_window_present(GTK_WINDOW(pg->window));
        pg->rules->set_filters = [pg](std::vector<rules::RuleStore::Filter> f) {
            wk::set_filters(*pg->view, f);
        };
        pg->rules->report = [](const zox_piece_webview::ContentRulesError &e) {
            std::fprintf(stderr, "rules failed: %s\n", e.message.c_str());
        };
        return pg;
    }();
    return *p;
}

void load_page() {
    Page &p = page();
    const std::size_t before = p.finished;
    static int serial = 0;
    p.view->load_html("<!doctype html><p>page " + std::to_string(++serial) + "</p>", "https://site.example/");
    spin_until([&] { return p.finished > before; });
}

// Compiles (or finds) the list, applies it, then loads the page.
void apply_then_load(const rules::ContentRuleList &list) {
    Page &p = page();
    bool applied = false;
    rules::apply_rules(zox_piece_webview::native::rule_store(), p.rules, {list}, [&] { applied = true; });
    spin_until([&] { return applied; });
    load_page(); // outside the store's callback: no main loop nested in it
}

const std::string &big_list() {
    static const std::string text = rule_list(5000);
    return text;
}

void BM_rules_compile_apply_cold(benchmark::State &state) {
    static std::size_t version = 0; // never the same twice in a run: always compiled
    for (auto _ : state)
        apply_then_load({"bench", "cold" + std::to_string(++version), big_list()});
}
BENCHMARK(BM_rules_compile_apply_cold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

void BM_rules_compile_apply_warm(benchmark::State &state) {
    const rules::ContentRuleList list{"bench", "warm", big_list()};
    apply_then_load(list); // stored once
    for (auto _ : state)
        apply_then_load(list);
}
BENCHMARK(BM_rules_compile_apply_warm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_page_load_no_rules(benchmark::State &state) {
    Page &p = page();
    wk::set_filters(*p.view, {});
    for (auto _ : state)
        load_page();
}
BENCHMARK(BM_page_load_no_rules)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    return zox_bench::gui_main(
        argc, argv,
        [] {
            setenv("ZOX_CACHE_DIR", cache().c_str(), 1);
            gtk_init();
            page();
        },
        [] { fs::remove_all(cache()); });
}
