// Key routing per event, and picks in a tree of ten thousand views beside
// GTK's own pick of the same widgets. Runs under its own Xvfb server with the
// cairo renderer (it starts one when there is no display).
#include "../common/gui_main.h"

#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/input/input.h"
#include "zox_toolkit_appkit/input/keys.h"
#include "zox_toolkit_appkit/input/pointer.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/flipped.h"
#include "platform/appkit/input/pointer.h"
#include "platform/appkit/input/records.h"
#include "platform/appkit/window.h"
#include "zox_spec/services/keys/markers.h"

#include <benchmark/benchmark.h>
#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

namespace pa = platform::appkit;
namespace input = zox_toolkit_appkit::input;
using zox_spec::NativeView;
using zox_spec::NodeId;
using zox_toolkit_appkit::AppKit;
using zox_toolkit_appkit::widget_of;

// Built at the first call and kept until the process ends, so all views of the shared tree come
// from one toolkit.
AppKit &toolkit() {
    static AppKit kit;
    return kit;
}

// One step of the key stream, as the monitor and the focused view see it.
struct Step {
    pa::KeyRecord key;
    bool up = false;
};

// Each round adds ten steps, six downs and four ups, so 100,000 steps are 10,000 rounds. The final
// resize cuts the last round when the count is not a multiple of ten.
std::vector<Step> key_stream(std::size_t count, pa::ViewKey responder) {
    std::vector<Step> out;
    auto add = [&](unsigned keyval, unsigned code, unsigned state, bool up) {
        Step s{pa::key_record(keyval, code, state), up};
        // Each record names the benched view as its responder, inside the window, as if it held
        // the focus throughout.
        s.key.responder = responder;
        s.key.in_window = true;
        out.push_back(std::move(s));
    };
    while (out.size() < count) {
        add(GDK_KEY_Right, 114, 0, false); // a named key held: down, two repeats, up
        add(GDK_KEY_Right, 114, 0, false);
        add(GDK_KEY_Right, 114, 0, false);
        add(GDK_KEY_Right, 114, 0, true);
        add(GDK_KEY_a, 38, 0, false); // typed text through the input method
        add(GDK_KEY_a, 38, 0, true);
        add(GDK_KEY_a, 38, GDK_SUPER_MASK, false); // a Control chord
        add(GDK_KEY_a, 38, GDK_SUPER_MASK, true);
        add(GDK_KEY_s, 39, GDK_CONTROL_MASK, false); // left to the menus
        add(GDK_KEY_s, 39, GDK_CONTROL_MASK, true);
    }
    out.resize(count);
    return out;
}

void key_route(benchmark::State &state) {
    // Just a number used as a key, with no widget behind it. The table entry below is what ties it
    // to the node.
    const pa::ViewKey view = 0x5000;
    const NodeId node{42};
    zox_spec::keys::mark(node);
    zox_spec::keys::mark_text(node);
    zox_toolkit_appkit::tables().key_nodes.insert(view, node);
    std::size_t emitted = 0;
    zox_toolkit_appkit::set_sink([&](NodeId, zox_spec::Event) { ++emitted; });
    std::vector<Step> stream = key_stream(100'000, view);
    for (auto _ : state) {
        for (Step &s : stream) {
            // Routing works on a copy, so each iteration starts from the same stream. The copy is
            // part of the measured time.
            pa::KeyRecord key = s.key;
            if (s.up) {
                benchmark::DoNotOptimize(input::observe_key_up(key));
                continue;
            }
            // A down event is first observed and then routed to the view, while an up event is
            // only observed. The callback supplies the text insertion and runs only if the routing
            // calls it.
            input::observe_key_down(key);
            benchmark::DoNotOptimize(
                input::full_route_key_down(view, node, key, [&] { input::insert_text(view, key.chars); }));
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * stream.size()));
    // The rate is events per second, and inverting it gives seconds per event. 100,000 events in
    // 20 ms come out as 2e-7, printed as 200n.
    state.counters["ns_per_event"] =
        benchmark::Counter(double(state.iterations() * stream.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The sink refers to the local counter, so it has to be taken out before this function
    // returns.
    zox_toolkit_appkit::set_sink(nullptr);
    zox_toolkit_appkit::tables().key_nodes.remove(view);
    benchmark::DoNotOptimize(emitted);
}
BENCHMARK(key_route)->Unit(benchmark::kMillisecond);

// 100 rows of 100 cells, every third cell tapped, every seventh with slop,
// row 50 disabled; built once through the toolkit and shown.
struct Tree {
    NativeView root{};
    GtkWidget *window = nullptr;
};

// Built once, at the first call, and shared by the two benchmarks that compare pick rules, so both
// run over the very same widgets. With the root and the rows there are 10,101 views.
Tree &tree() {
    static Tree t = [] {
        Tree t;
        AppKit &kit = toolkit();
        // Ids are handed out in creation order: the root is 1, row 0 is 2 and its cells are 3 to
        // 102, and row 1 is 103.
        std::uint64_t next = 1;
        t.root = kit.realize("zox.container", {}, NodeId{next++});
        for (int r = 0; r < 100; ++r) {
            NativeView row = kit.realize("zox.container", {}, NodeId{next++});
            kit.insert(t.root, row, std::size_t(r));
            kit.set_frame(row, {0, double(r) * 10, 1000, 10}, std::nullopt);
            for (int c = 0; c < 100; ++c) {
                NodeId id{next++};
                NativeView cell = kit.realize("zox.container", {}, id);
                kit.insert(row, cell, std::size_t(c));
                // Frames are relative to the parent, so cells have y 0 and the row carries the
                // offset. The cell at row 2, column 3 covers x 30 to 40 and y 20 to 30 of the
                // root.
                kit.set_frame(cell, {double(c) * 10, 0, 10, 10}, std::nullopt);
                // Numbers run from 0 to 9,999 across the rows, which gives 3,334 cells with a tap
                // and 1,429 with slop. Multiples of 21 have both.
                int i = r * 100 + c;
                if (i % 3 == 0)
                    kit.enable_gesture(cell, id, zox_spec::GestureKind::Tap);
                if (i % 7 == 0)
                    kit.set_hit_slop(cell, id, {2, 2, 2, 2});
            }
            if (r == 50)
                kit.set_subtree_enabled(row, NodeId{}, false);
        }
        t.window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(t.window), 1000, 1000);
        gtk_window_set_child(GTK_WINDOW(t.window), widget_of(t.root));
        gtk_window_present(GTK_WINDOW(t.window));
        // Picking needs widgets that have their size and position, so the window is presented and
        // settled here, before any timed loop.
        pa::settle(t.window);
        return t;
    }();
    return t;
}

// Neither 37 nor 91 shares a factor with 1000, so the 1,000 points use each x and each y exactly
// once and every row gets ten of them. The half keeps points off cell edges: i = 11 gives (407.5,
// 1.5), which lies in row 0, column 40.
std::vector<std::pair<double, double>> sample_points() {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < 1000; ++i)
        out.emplace_back(double((i * 37) % 1000) + 0.5, double((i * 91) % 1000) + 0.5);
    return out;
}

// The tree and the points are made before the loop, so only picks are timed. One iteration is
// 1,000 picks, so 300 us per iteration reads as 300 ns per pick. The hits are counted to keep the
// calls from being optimized away.
void run_picks(benchmark::State &state) {
    GtkWidget *root = widget_of(tree().root);
    input::start();
    auto points = sample_points();
    std::size_t hits = 0;
    for (auto _ : state)
        for (auto [x, y] : points)
            hits += gtk_widget_pick(root, x, y, GTK_PICK_DEFAULT) != nullptr;
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(std::int64_t(state.iterations() * points.size()));
    state.counters["ns_per_pick"] =
        benchmark::Counter(double(state.iterations() * points.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Our containers' rule: who takes the pointer, slop, disabled roots.
void hit_test_10k(benchmark::State &state) {
    run_picks(state);
}
BENCHMARK(hit_test_10k)->Unit(benchmark::kMicrosecond);

// The same widgets with GTK's own answer (a point inside the box is the
// widget's): what GTK's pick costs without our rules.
void hit_test_10k_same_tree_gtk_answer(benchmark::State &state) {
    GtkWidget *root = widget_of(tree().root);
    // This replaces the rule for all containers, not just for this tree, which is why input::start
    // is called again after the loop.
    pa::set_container_pick([](pa::Widget *, double, double) { return true; });
    auto points = sample_points();
    std::size_t hits = 0;
    for (auto _ : state)
        for (auto [x, y] : points)
            hits += gtk_widget_pick(root, x, y, GTK_PICK_DEFAULT) != nullptr;
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(std::int64_t(state.iterations() * points.size()));
    state.counters["ns_per_pick"] =
        benchmark::Counter(double(state.iterations() * points.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    input::start();
}
BENCHMARK(hit_test_10k_same_tree_gtk_answer)->Unit(benchmark::kMicrosecond);

// GTK's pick of the same shape made of GtkFixed rows of 10 x 10 GtkFixed
// cells, each answering by its box (GTK skips rows the point is not in).
GtkWidget *plain_tree() {
    // Has its own window and is built once. It repeats the sizes and positions of the toolkit's
    // tree, but has no taps and no slop.
    static GtkWidget *root = [] {
        GtkWidget *top = gtk_fixed_new();
        for (int r = 0; r < 100; ++r) {
            GtkWidget *row = gtk_fixed_new();
            gtk_widget_set_size_request(row, 1000, 10);
            gtk_fixed_put(GTK_FIXED(top), row, 0, r * 10);
            for (int c = 0; c < 100; ++c) {
                GtkWidget *cell = gtk_fixed_new();
                // An empty GtkFixed asks for no room, so without the request the cell would have
                // no area to hit.
                gtk_widget_set_size_request(cell, 10, 10);
                gtk_fixed_put(GTK_FIXED(row), cell, c * 10, 0);
            }
            if (r == 50)
                gtk_widget_set_can_target(row, FALSE);
        }
        GtkWidget *window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 1000, 1000);
        gtk_window_set_child(GTK_WINDOW(window), top);
        gtk_window_present(GTK_WINDOW(window));
        pa::settle(window);
        return top;
    }();
    return root;
}

// Uses the same points as the other two, so the times can be compared. No toolkit container is
// involved, so the pick rule in force does not matter.
void hit_test_10k_gtk_pick(benchmark::State &state) {
    GtkWidget *root = plain_tree();
    auto points = sample_points();
    std::size_t hits = 0;
    for (auto _ : state)
        for (auto [x, y] : points)
            hits += gtk_widget_pick(root, x, y, GTK_PICK_DEFAULT) != nullptr;
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(std::int64_t(state.iterations() * points.size()));
    state.counters["ns_per_pick"] =
        benchmark::Counter(double(state.iterations() * points.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(hit_test_10k_gtk_pick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    // The toolkit is created from a callback and not directly here, because there may be no
    // display until gui_main has started one.
    return zox_bench::gui_main(argc, argv, [] { toolkit(); });
}
