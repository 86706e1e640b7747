// Mounting a 32 MiB document into the packaged editor page in a real web view:
// "begin", the appends and "mount" up to the page's first report, beside a
// plain evaluation of the same batches (the floor the transport sets). Runs
// under its own Xvfb server when there is no display.
#include "../common/gui_main.h"

#include "zox_piece_document_editor/editor/editor_task.h"
#include "zox_piece_document_editor/editor/requests.h"
#include "zox_piece_document_editor/site/editor_site.h"

#include "zox_piece_webview/eval/script_text.h"
#include "zox_piece_webview/native/renderer.h"
#include "zox_piece_webview/native/testing/spin.h"

#include "platform/appkit/flipped.h"
#include "zox_async/coro/async.h"
#include "zox_core/build/piece.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_reactive/scope.h"
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/emit.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace de = zox_piece_document_editor;
namespace zw = zox_piece_webview;

// The core's posters on a clock that follows the real one, with no pause
// between turns: the wait adds nothing to what is measured.
bool spin_until(const std::function<bool()> &done, int ms = 600'000) {
    return zw::testing::spin_gtk_until(done, ms, std::chrono::microseconds(0));
}

// Lines of prose with accents and emoji, up to 32 MiB.
std::string document_text() {
    const std::string line = "The tide came in over the flats, caf\xC3\xA9 lights \xF0\x9F\x8C\x8A and gulls "
                             "\xF0\x9F\x90\xA6 calling.\n";
    std::string text;
    text.reserve(32u << 20);
    while (text.size() + line.size() <= (32u << 20))
        text += line;
    // The rest is ASCII, so that no accent or emoji is cut in half: 447,392 lines of 75 bytes make
    // 33,554,400, which leaves 32 bytes of 'x' to reach 33,554,432.
    text.append((32u << 20) - text.size(), 'x');
    return text;
}

// What start() sets up once and both benchmarks then use; it lives until the process ends, so the
// page and the document are the same in every round.
struct Bench {
    zox_toolkit_appkit::AppKit appkit;
    GtkWidget *window = nullptr;
    zw::JsHandle js;
    std::shared_ptr<de::Document> document;
};

Bench *bench = nullptr;

void start() {
    gtk_init();
    if (!std::getenv("ZOX_ASSET_ROOT"))
        ::setenv("ZOX_ASSET_ROOT", (std::filesystem::path(ZOX_BUILD_RESOURCES) / "assets").c_str(), 1);
    bench = new Bench;
    zw::native::install(bench->appkit);
    zox_core::testing::test_platform();
    bench->appkit.set_event_sink(
        [](zox_spec::NodeId node, zox_spec::Event e) { zox_core::enqueue_native_event(node, std::move(e)); });
    auto *root = platform::appkit::flipped_new();
    bench->window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(bench->window), 800, 600);
    gtk_window_set_child(GTK_WINDOW(bench->window), reinterpret_cast<GtkWidget *>(root));
    gtk_window_present(GTK_WINDOW(bench->window));
    zox_core::install_tree(
        std::make_unique<zox_core::Tree>(bench->appkit, zox_toolkit_appkit::view_of(root), 800, 600));
    const auto root_node = zox_core::with_tree([](zox_core::TreeOps &t) { return t.root_node(); });
    // The scripts of both benchmarks reach the page through this handle, so the one kept in bench
    // has to be the one given to the site.
    zox_reactive::Scope::root().enter([&] {
        bench->js = zw::JsHandle();
        zox_core::build_piece(de::editor_site().js(bench->js), zox_core::BuildCx(root_node));
    });
    zox_core::with_tree([](zox_core::TreeOps &t) {
        t.mark_layout_dirty();
        t.layout_if_needed();
    });
    bench->document = std::make_shared<de::Document>(document_text());
}

// Sends the scripts strictly one after the other, each awaited before the next. The answers are
// dropped: done means that the last evaluation has returned, not that each succeeded. The
// arguments are taken by value because the coroutine goes on after its caller's expression has
// ended.
zox_async::Async<void> evaluate_all(zw::JsHandle js, std::vector<std::string> scripts,
                                    std::shared_ptr<bool> done) {
    for (auto &s : scripts)
        (void)co_await js.eval(s);
    *done = true;
}

// Waits until the page has loaded its script.
void page_ready() {
    auto ready = std::make_shared<bool>(false);
    // The coroutine reads ready through this lambda object, so probe must stay alive until the
    // task is aborted at the end of the function.
    auto probe = [ready]() -> zox_async::Async<void> {
        for (;;) {
            auto r = co_await bench->js.eval(std::string(de::kProbeScript));
            // A failed evaluation or another answer counts as not loaded yet, and the probe asks
            // again after 50 ms.
            if (r && *r == "true") {
                *ready = true;
                co_return;
            }
            co_await zox_core::present::sleep(50);
        }
    };
    auto handle = zox_core::present::task(probe());
    spin_until([&] { return *ready; }, 60'000);
    handle.abort();
}

void BM_mount_32mib(benchmark::State &state) {
    page_ready();
    for (auto _ : state) {
        // A new controller for each round, since the wait below ends when its last status is no
        // longer Starting; one kept from the round before would end it at once.
        auto controller = zox_reactive::Scope::root().enter([] { return de::EditorController(); });
        auto shared = controller.shared();
        shared->document = bench->document;
        auto [sender, receiver] = de::event_queue();
        shared->sender = sender;
        auto handle = zox_core::present::task(de::run_editor(de::js_page_script(bench->js), shared,
                                                             std::make_shared<const de::EditorOptions>(),
                                                             std::move(receiver), [] { return false; }));
        // Any first report ends the wait, so the next check tells Ready from the others and from a
        // wait that ran out.
        const bool ready =
            spin_until([&] { return !std::holds_alternative<de::status::Starting>(shared->last); });
        if (!ready || !std::holds_alternative<de::status::Ready>(shared->last)) {
            state.SkipWithError("the page never reported");
            break;
        }
        // Stops this round's editor before the next one mounts into the same page.
        handle.abort();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench->document->rope().bytes()));
}
// Real time, because WebKit runs the page in a process of its own, whose work the CPU time of this
// one leaves out.
BENCHMARK(BM_mount_32mib)->Name("mount_32mib")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same batches evaluated as plain string pushes, then joined once.
void BM_plain_evaluate_32mib(benchmark::State &state) {
    page_ready();
    // Starts each round with an empty array. The trailing 0 is what the evaluation answers, in
    // place of the array or its new length.
    std::vector<std::string> scripts{"(window.__benchText = [], 0)"};
    std::string batch;
    for (std::string_view chunk : bench->document->rope()) {
        batch.append(chunk);
        // A chunk is not split, so a batch may pass the limit by part of a chunk; the exchange
        // hands the text over and leaves batch empty for the next.
        if (batch.size() >= de::kAppendBatchBytes)
            scripts.push_back("(window.__benchText.push(" + zw::js_string_literal(std::exchange(batch, {})) +
                              "), 0)");
    }
    if (!batch.empty())
        scripts.push_back("(window.__benchText.push(" + zw::js_string_literal(batch) + "), 0)");
    // Makes the page join the pieces into one string, and answers only with its length.
    scripts.push_back("window.__benchText.join('').length");
    for (auto _ : state) {
        auto done = std::make_shared<bool>(false);
        auto handle = zox_core::present::task(evaluate_all(bench->js, scripts, done));
        if (!spin_until([&] { return *done; })) {
            state.SkipWithError("the evaluations never finished");
            break;
        }
        handle.abort();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench->document->rope().bytes()));
}
BENCHMARK(BM_plain_evaluate_32mib)
    ->Name("plain_evaluate_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    return zox_bench::gui_main(argc, argv, start);
}
