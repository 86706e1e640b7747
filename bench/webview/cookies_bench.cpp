// Cookies: 1,000 set in a view's (memory) store, then all read back and matched
// for one address. Runs under its own Xvfb server.
#include "../common/gui_main.h"

#include "zox_piece_webview/data/cookies.h"

#include "platform/webkit/network_session.h"
#include "platform/webkit/testing/spin.h"
#include "platform/webkit/web_view.h"
#include "platform/webkit/website_data.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <gtk/gtk.h>

namespace data = zox_piece_webview::data;
namespace wk = platform::webkit;

namespace {

// No pause between turns: the wait adds nothing to what is measured.
bool spin_until(const std::function<bool()> &done, int ms = 60000) {
    return platform::webkit::testing::spin_until(done, ms, std::chrono::microseconds(0));
}

// Also the starting value of the countdown in set_all, so the loop and the wait there stay in
// step.
constexpr int kCookies = 1000;
const std::string kUrl = "https://www.shop.example/docs/a";

// Made on the first call and kept for the rest of the process, so the benchmarks that use the
// store share one view and one ephemeral session.
wk::WebView &view() {
    static wk::WebView *v = [] {
        wk::WebView::Options options;
        options.network_session =
            wk::network_session({wk::StoreKind::Ephemeral, "zox-bench-cookies", "", ""});
        return new wk::WebView(options, {});
    }();
    return *v;
}

// Half on the address's own host and path, half elsewhere.
std::string cookie(int i) {
    // Three shapes come out: c4 has Path=/docs and the domain, c2 has Path=/ and the domain, c1
    // has Path=/ and no domain. Multiples of four are even, so /docs never appears without a
    // domain.
    const std::string path = i % 4 == 0 ? "/docs" : "/";
    const std::string domain = i % 2 == 0 ? "; Domain=shop.example" : "";
    return "c" + std::to_string(i) + "=v" + std::to_string(i) + "; Path=" + path + domain;
}

void set_all() {
    // Cookies not yet settled. A refused or unparsable one is taken off at once, an added one in
    // its callback; without the first part the wait below could not reach zero.
    int left = kCookies;
    for (int i = 0; i < kCookies; ++i) {
        // Every third cookie is offered from another host, whatever domain its text names: c6
        // comes from other.example but says Domain=shop.example.
        const std::string url = i % 3 == 0 ? "https://other.example/" : kUrl;
        const std::string text = cookie(i);
        if (!data::cookie_allowed(url, text)) {
            --left;
            continue;
        }
        auto parsed = wk::parse_cookie(text, url);
        if (!parsed) {
            --left;
            continue;
        }
        wk::add_cookie(view(), parsed, [&] { --left; });
    }
    spin_until([&] { return left == 0; });
}

// Names and values are the same on every pass, so later passes set the same cookies again instead
// of enlarging the store.
void BM_cookies_1000_set(benchmark::State &state) {
    for (auto _ : state)
        set_all();
}
BENCHMARK(BM_cookies_1000_set)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_cookies_1000_read_and_match(benchmark::State &state) {
    // Fills the store itself, untimed, so this benchmark also works when a filter runs it alone.
    set_all();
    std::size_t length = 0;
    for (auto _ : state) {
        // Being optional separates "no answer yet" from an empty header, which also ends the wait.
        std::optional<std::string> header;
        wk::all_cookies(view(), [&](std::vector<wk::Cookie> all) {
            std::vector<data::StoredCookie> store;
            store.reserve(all.size());
            for (auto &c : all)
                store.push_back({std::move(c.name), std::move(c.value), std::move(c.domain),
                                 std::move(c.path), c.secure});
            header = data::cookie_header(kUrl, store);
        });
        spin_until([&] { return header.has_value(); });
        length = header->size();
    }
    // The header length of the last pass, not a sum.
    state.counters["header_bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_cookies_1000_read_and_match)->Unit(benchmark::kMillisecond)->UseRealTime();

// The matching alone, over the same 1,000 cookies as plain records.
void BM_cookies_1000_match_only(benchmark::State &state) {
    // Even records carry the domain with a leading dot, odd ones the exact host. Unlike in
    // set_all, none belongs to another host.
    std::vector<data::StoredCookie> store;
    for (int i = 0; i < kCookies; ++i)
        store.push_back({"c" + std::to_string(i), "v", i % 2 == 0 ? ".shop.example" : "www.shop.example",
                         i % 4 == 0 ? "/docs" : "/", false});
    for (auto _ : state)
        benchmark::DoNotOptimize(data::cookie_header(kUrl, store));
}
BENCHMARK(BM_cookies_1000_match_only)->Unit(benchmark::kMicrosecond);

} // namespace

// GTK must be initialised before the first view() call, which creates the web view. Calling it
// here keeps that creation out of the timings.
int main(int argc, char **argv) {
    return zox_bench::gui_main(argc, argv, [] {
        gtk_init();
        view();
    });
}
