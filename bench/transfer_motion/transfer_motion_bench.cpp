// A 1 MB offer through the display's clipboard and back, beside the same
// bytes set and read with plain GDK calls; and one frame of 1,000 geometry
// flights. Runs under its own Xvfb server with the cairo renderer (it starts
// one when there is no display).
#include "../common/gui_main.h"

#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/motion/flights.h"
#include "zox_toolkit_appkit/transfer/drag.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/clipboard.h"
#include "platform/appkit/flipped.h"
#include "platform/appkit/window.h"

#include "zox_spec/transfer/mime.h"
#include "zox_spec/transfer/offer.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

namespace pa = platform::appkit;
namespace tr = zox_spec::transfer;
using zox_toolkit_appkit::AppKit;

constexpr std::size_t kPayload = 1 << 20;
constexpr int kFlights = 1000;

AppKit &toolkit() {
    static AppKit kit;
    return kit;
}

// The condition must come true through a callback on the default main context, or this never
// returns. It is tested before each wait, so a callback that has already run does not leave the
// loop sleeping.
template <class F> void spin_until(F done) {
    while (!done())
        g_main_context_iteration(nullptr, TRUE);
}

// Encode, onto a content provider, read back through GDK, decode.
void payload_1mb(benchmark::State &state) {
    // Called just so that the toolkit exists; the result is not needed.
    toolkit();
    tr::Offer offer;
    offer.items.push_back(tr::Item{{tr::Representation("application/x-bench", tr::Bytes(kPayload, 0x5a))}});
    for (auto _ : state) {
        std::vector<pa::MimeData> content = zox_toolkit_appkit::transfer::drag_content(offer);
        pa::clipboard_set({content.front()});
        std::optional<tr::Offer> back;
        // The callback sets this with or without bytes, so a failed read ends the wait too and
        // then shows as an empty back. It refers to locals, which spin_until keeps in scope.
        bool done = false;
        pa::clipboard_read(std::string(tr::kTransferMime), tr::kMaxPayloadBytes, [&](auto bytes) {
            if (bytes)
                back = tr::Offer::decode(*bytes);
            done = true;
        });
        spin_until([&] { return done; });
        // back is tested first, as the rest of the line reads through it.
        if (!back || back->items[0].representations[0].data->size() != kPayload)
            state.SkipWithError("the offer did not come back");
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * kPayload));
}
BENCHMARK(payload_1mb)->Unit(benchmark::kMillisecond);

// Passed through both callbacks as user data, since a C callback cannot capture. It stays on the
// stack, so the iteration must not end before done is set.
struct RawRead {
    GMemoryOutputStream *out = nullptr;
    bool done = false;
};

// The anchor: the same megabyte set as bytes and read with a splice.
void payload_1mb_raw_gdk(benchmark::State &state) {
    toolkit();
    std::vector<std::uint8_t> data(kPayload + 60, 0x5a);
    GdkClipboard *board = gdk_display_get_clipboard(gdk_display_get_default());
    for (auto _ : state) {
        // Copies the data, so one copy per iteration is in the time.
        GBytes *bytes = g_bytes_new(data.data(), data.size());
        GdkContentProvider *p = gdk_content_provider_new_for_bytes("application/vnd.zox.transfer", bytes);
        gdk_clipboard_set_content(board, p);
        // The clipboard holds its own reference to the provider, and the provider to the bytes, so
        // both can be let go here.
        g_object_unref(p);
        g_bytes_unref(bytes);
        RawRead read;
        const char *mimes[] = {"application/vnd.zox.transfer", nullptr};
        gdk_clipboard_read_async(
            board, mimes, G_PRIORITY_DEFAULT, nullptr,
            +[](GObject *src, GAsyncResult *res, gpointer d) {
                auto *r = static_cast<RawRead *>(d);
                GInputStream *in = gdk_clipboard_read_finish(GDK_CLIPBOARD(src), res, nullptr, nullptr);
                r->out = G_MEMORY_OUTPUT_STREAM(g_memory_output_stream_new_resizable());
                // The second step: the splice copies the stream into memory and closes both ends.
                // It finishes in the inner callback, which marks the read as done.
                g_output_stream_splice_async(
                    G_OUTPUT_STREAM(r->out), in,
                    GOutputStreamSpliceFlags(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                             G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
                    G_PRIORITY_DEFAULT, nullptr,
                    +[](GObject *o, GAsyncResult *res2, gpointer d2) {
                        g_output_stream_splice_finish(G_OUTPUT_STREAM(o), res2, nullptr);
                        static_cast<RawRead *>(d2)->done = true;
                    },
                    r);
                // The splice keeps its own reference to the input.
                g_object_unref(in);
            },
            &read);
        spin_until([&] { return read.done; });
        if (g_memory_output_stream_get_data_size(read.out) != data.size())
            state.SkipWithError("the bytes did not come back");
        g_object_unref(read.out);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * kPayload));
}
BENCHMARK(payload_1mb_raw_gdk)->Unit(benchmark::kMillisecond);

// One frame of 1,000 flights over real views: evaluation and the wrappers' new places.
void flights_1000(benchmark::State &state) {
    GtkWidget *root = pa::flipped_new();
    GtkWidget *window = pa::window_new(1200, 900);
    pa::window_set_content(window, root);
    pa::window_present(window);
    std::vector<zox_spec::NativeView> views;
    for (int i = 0; i < kFlights; ++i) {
        zox_spec::NativeView v =
            toolkit().realize("zox.container", std::any{}, zox_spec::NodeId{std::uint64_t(i + 1)});
        toolkit().insert(zox_toolkit_appkit::view_of(root), v, 0);
        // Forty columns 30 apart: view 85 is in column 5 of row 2, at (150, 60). Without an
        // animation it is placed there at once, which gives the flight below its start.
        toolkit().set_frame(v, {double(i % 40) * 30, double(i / 40) * 30, 20, 20}, std::nullopt);
        views.push_back(v);
    }
    pa::settle(root);
    zox_spec::AnimSpec anim;
    anim.curve = zox_spec::Curve::spring(0.5, 0.8);
    anim.duration_ms = 1'000'000; // running the whole time
    // Moves each view 200 right and 100 down and doubles its sides: view 85 goes to (350, 160) at
    // 40 by 40. With an animation given, this starts a flight instead of jumping.
    for (int i = 0; i < kFlights; ++i)
        toolkit().set_frame(views[i], {double(i % 40) * 30 + 200, double(i / 40) * 30 + 100, 40, 40}, anim);
    auto &flights = zox_toolkit_appkit::motion::flights();
    double t = 1;
    for (auto _ : state) {
        // Time is stepped by hand, one sixtieth of a second a pass, so the loop need not wait for
        // real frames.
        t += 1.0 / 60;
        for (const auto &v : views)
            benchmark::DoNotOptimize(flights.tick(v.raw, t));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * kFlights));
    pa::window_destroy(window);
    // Runs what the destroyed window left in the main loop, so it does not fall into the next
    // benchmark's time.
    pa::drain_main_loop();
}
BENCHMARK(flights_1000)->Unit(benchmark::kMicrosecond);

// The same frame with nothing drawn: the engine's own share.
struct NoHost final : zox_toolkit_appkit::motion::Host {
    // Matches the starting t of the loop below, so a flight begins at 1 and the first tick comes a
    // sixtieth of a second later.
    double now(zox_toolkit_appkit::motion::Key) override { return 1; }
    void want_frames(zox_toolkit_appkit::motion::Key) override {}
    void show_geometry(zox_toolkit_appkit::motion::Key,
                       const std::optional<zox_toolkit_appkit::motion::Geo> &g) override {
        // Marks the computed geometry as used, so the compiler cannot drop the work behind it.
        benchmark::DoNotOptimize(g);
    }
    void show_opacity(zox_toolkit_appkit::motion::Key, double) override {}
    double native_opacity(zox_toolkit_appkit::motion::Key) override { return 1; }
    void show_fill(zox_toolkit_appkit::motion::Key, const std::optional<zox_geometry::Color> &) override {}
};

void flights_1000_engine(benchmark::State &state) {
    using namespace zox_toolkit_appkit::motion;
    NoHost host;
    Flights flights(host);
    zox_spec::AnimSpec anim;
    anim.curve = zox_spec::Curve::spring(0.5, 0.8);
    anim.duration_ms = 1'000'000;
    for (Key k = 1; k <= Key(kFlights); ++k) {
        zox_geometry::Rect from{double(k % 40) * 30, double(k / 40) * 30, 20, 20},
            to{from.x + 200, from.y + 100, 40, 40};
        // The first move has no earlier place and no animation, so it just sets the starting
        // rectangle; the second goes from there to the target with the spring and starts the
        // flight.
        flights.move_geometry(k, std::nullopt, Shown{from, {}}, std::nullopt, [] {});
        flights.move_geometry(k, Shown{from, {}}, Shown{to, {}}, anim, [] {});
    }
    double t = 1;
    for (auto _ : state) {
        t += 1.0 / 60;
        for (Key k = 1; k <= Key(kFlights); ++k)
            benchmark::DoNotOptimize(flights.tick(k, t));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * kFlights));
}
BENCHMARK(flights_1000_engine)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    // Makes the toolkit during set-up, so the first benchmark's time does not include it.
    return zox_bench::gui_main(argc, argv, [] { toolkit(); });
}
