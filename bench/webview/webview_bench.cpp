// The web view's exchanges with a real page: bare evaluation round trips beside
// message round trips and channel calls, a 32 MiB asset over the resource
// scheme beside a plain read, and the time to a ready channel. Runs under its
// own Xvfb server (it starts one when there is no display).
#include "../common/gui_main.h"

#include "zox_piece_webview/channel/protocol.h"
#include "zox_piece_webview/channel/web_channel.h"
#include "zox_piece_webview/resources/resources.h"

#include "platform/webkit/testing/spin.h"
#include "platform/webkit/web_view.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <thread>
#include <unistd.h>

namespace ch = zox_piece_webview::channel;
namespace rs = zox_piece_webview::resources;
namespace wk = platform::webkit;
namespace fs = std::filesystem;

namespace {

// Initialised before main runs, so the times printed at startup include the GTK setup.
const auto process_start = std::chrono::steady_clock::now();

// No pause between turns: the wait adds nothing to what is measured.
bool spin_until(const std::function<bool()> &done, int ms = 60000) {
    return platform::webkit::testing::spin_until(done, ms, std::chrono::microseconds(0));
}

// Creates and fills the folder on the first call only; the process id in the name keeps
// simultaneous runs apart.
fs::path folder() {
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("zox-bench-webview-" + std::to_string(getpid()));
        fs::create_directories(d);
        // The page gives the benchmarks three hooks: a channel handler that returns the value it
        // was sent, ping() that posts one message, and fetchBig() that leaves the byte count in
        // window.big. The stream is a temporary, so the file is closed before the next statement.
        std::ofstream(d / "index.html") << R"(<!doctype html><script>
            addEventListener('zoxchannelready', (e) => { e.detail.onrequest = (m, v) => v; });
            window.ping = () => window.zoxMessage('ping', '');
            window.fetchBig = () => { window.big = null; fetch('big.bin').then((r) => r.arrayBuffer()).then((b) => { window.big = b.byteLength; }); };
            </script>)";
        // 32u << 20 is 33,554,432 bytes, the number the fetch benchmark waits to see in the page.
        std::ofstream(d / "big.bin", std::ios::binary) << std::string(32u << 20, 'z');
        return d;
    }();
    return dir;
}

struct Page {
    std::unique_ptr<wk::WebView> view;
    GtkWidget *window = nullptr;
    // Addresses of finished loads; the first entry tells page() that the document is there.
    std::vector<std::string> finished;
    // Counts messages under any handler name, and only ever rises, so a caller compares it with an
    // earlier reading.
    std::size_t messages = 0;
    std::optional<rs::ResourceProvider> provider;
    double ready_seconds = 0;
};

// Builds the page once and returns only after its first load has finished. The provider and the
// scheme responder come before load_uri, because the document itself is served through them.
Page &page() {
    static Page *p = [] {
        auto *pg = new Page;
        pg->provider = rs::ResourceProvider::make(rs::folder_handler(folder()));
        wk::set_scheme_responder([](wk::SchemeRequest req, std::function<void(wk::SchemeResponse)> answer) {
            rs::background([req = std::move(req), answer = std::move(answer)] {
                const auto n = std::stoull(req.uri.substr(std::string("zox-resource://p").size()));
                auto r = rs::respond(n, req.uri, req.method, req.range);
                answer(wk::SchemeResponse{r.status, r.mime, r.headers, r.body});
            });
        });
        wk::WebView::Callbacks cb;
        cb.finished = [pg](const std::string &uri) { pg->finished.push_back(uri); };
        cb.message = [pg](const wk::Message &, std::function<void(std::optional<std::string>)> reply) {
            // Counted before the reply goes out; every message gets the same empty reply.
            ++pg->messages;
            reply("");
        };
        pg->view = std::make_unique<wk::WebView>(
            wk::WebView::Options{{"ping", std::string(ch::kSignalName)}, {}, {}, 1.0, true}, cb);
        pg->window = gtk_window_new();
        gtk_window_set_child(GTK_WINDOW(pg->window), pg->view->widget());
        gtk_window_present(GTK_WINDOW(pg->window));
        pg->view->load_uri(pg->provider->url("index.html"));
        spin_until([pg] { return !pg->finished.empty(); });
        return pg;
    }();
    return *p;
}

// Makes the evaluation synchronous by turning the main loop until the callback has run. A script
// error comes back as ordinary text, so callers cannot tell it from a result except by its
// content.
std::string eval(const std::string &script) {
    std::optional<std::string> out;
    page().view->evaluate(script, [&](auto r) { out = r ? *r : r.error(); });
    spin_until([&] { return out.has_value(); });
    return *out;
}

// As the channel pulls: one text, the packet (or nothing) as its argument.
std::string pull(const std::string &prefix, const std::string &packet) {
    std::optional<std::string> out;
    // The packet travels as an argument and is not pasted into the script, so it needs no quoting.
    // The channel number 1 must match the one given to injection_text.
    page().view->evaluate_with(ch::guarded(prefix, ch::pull_text(1)), packet,
                               [&](auto r) { out = r ? *r : r.error(); });
    spin_until([&] { return out.has_value(); });
    return *out;
}

// The first page() call keeps loading out of the timing. With 1,000 trips per iteration, a result
// in milliseconds reads as microseconds per trip: 250 ms means 250 µs each.
void BM_evaluate_round_trip(benchmark::State &state) {
    page();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(eval("'x'"));
}
BENCHMARK(BM_evaluate_round_trip)->Unit(benchmark::kMillisecond);

// Native asks the page to post a message back, and waits for it.
void BM_message_round_trip(benchmark::State &state) {
    page();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) {
            // Read before the ping, since the message may already arrive while eval is turning the
            // loop; a later reading could miss it and wait for another.
            const std::size_t before = page().messages;
            // The comma makes the script's value the string 'sent' instead of whatever ping()
            // returns.
            eval("window.ping(), 'sent'");
            spin_until([&] { return page().messages > before; });
        }
}
BENCHMARK(BM_message_round_trip)->Unit(benchmark::kMillisecond);

// 1,000 native calls to a trivial page handler through the page script: the call
// goes with one pull, the reply comes with the next.
void BM_channel_call_1000(benchmark::State &state) {
    const std::string prefix = page().provider->base_url();
    eval(ch::guarded(prefix, ch::injection_text(1, "[]")));
    // Lives outside the timing loop, so ids go on rising: the second iteration starts at 1,001 and
    // no call reuses an id.
    std::uint64_t id = 0;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) {
            pull(prefix, ch::encode_call(++id, "echo", i));
            // The empty packet sends nothing new and only collects what the page has ready. The
            // check below looks for a reply of any kind, not for this id.
            const std::string reply = pull(prefix, "");
            if (reply.find("\"reply\"") == std::string::npos)
                state.SkipWithError("no reply");
        }
}
BENCHMARK(BM_channel_call_1000)->Unit(benchmark::kMillisecond);

void BM_resource_32mib_fetch(benchmark::State &state) {
    page();
    for (auto _ : state) {
        // fetchBig() sets window.big to null before it starts, so the size left by the previous
        // iteration cannot end the wait early.
        eval("window.fetchBig(), 'started'");
        // Each poll is itself an evaluation round trip and is part of the measured time. Until the
        // body has arrived the page answers "null".
        spin_until([] { return eval("String(window.big)") == std::to_string(32u << 20); });
    }
}
BENCHMARK(BM_resource_32mib_fetch)->Unit(benchmark::kMillisecond);

// Calls the same respond function as the scheme responder, but directly on this thread, which
// leaves out the web view and the page.
void BM_resource_32mib_respond(benchmark::State &state) {
    auto &p = page();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            rs::respond(p.provider->number(), p.provider->url("big.bin"), "GET", "").body);
}
BENCHMARK(BM_resource_32mib_respond)->Unit(benchmark::kMillisecond);

void BM_plain_read_32mib(benchmark::State &state) {
    const std::string path = (folder() / "big.bin").string();
    for (auto _ : state) {
        // Allocating and zero-filling the buffer is timed too, once per iteration.
        std::string out(32u << 20, '\0');
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t done = 0;
        // read may deliver fewer bytes than asked for, so each round continues at offset done; end
        // of file or an error leaves the loop.
        while (done < out.size()) {
            const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_plain_read_32mib)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return zox_bench::gui_main(
        argc, argv,
        [] {
            gtk_init();
            // Loads the page during setup, so its cost goes into the printed startup figure and
            // not into the first benchmark.
            page();
            const double first_page =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - process_start).count();
            std::fprintf(stderr, "page_ready (process start to first page finished): %.3f s\n", first_page);
            // The channel's ready handler runs in the page when the injection answers.
            const std::string injected =
                eval(ch::guarded(page().provider->base_url(), ch::injection_text(1, "[]")));
            // Also measured from process start, so it contains the first figure; the difference
            // between the two is the channel injection.
            const double ready =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - process_start).count();
            std::fprintf(stderr, "page_ready (process start to the channel ready, %s): %.3f s\n",
                         injected.c_str(), ready);
        },
        [] { fs::remove_all(folder()); });
}
