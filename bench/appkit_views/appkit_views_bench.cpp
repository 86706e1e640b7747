// Realising, patching and placing ten thousand native views, each beside the
// same work done with plain GTK calls. Runs under its own Xvfb server with the
// cairo renderer (it starts one when there is no display).
#include "../common/gui_main.h"

#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/flipped.h"
#include "platform/appkit/window.h"

#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/node_props.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace pa = platform::appkit;
using zox_spec::NativeView;
using zox_toolkit_appkit::AppKit;
using zox_toolkit_appkit::widget_of;

// Containers stand ten to a row, each 120 by 36, so 250 of them make 25 rows and fill the 1200 by
// 900 window exactly.
constexpr int kContainers = 250;
// 39 divides by three, which gives each container 13 leaves of each kind. The loops below also
// write the total as a literal 10,000, so a change here has to be carried there too.
constexpr int kLeavesPerContainer = 39; // 250 + 250 x 39 = 10,000 nodes

// Built on the first call and then shared by the benchmarks in this program, so each one has to
// release the views it realises before it ends.
AppKit &toolkit() {
    static AppKit kit;
    return kit;
}

// Puts the content in before presenting and settles before returning, so the caller starts from a
// window already on screen. The caller ends it with gtk_window_destroy.
GtkWidget *shown_window(GtkWidget *content) {
    GtkWidget *window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 1200, 900);
    gtk_window_set_child(GTK_WINDOW(window), content);
    gtk_window_present(GTK_WINDOW(window));
    pa::settle(window);
    return window;
}

zox_spec::LabelProps label_props(int i) {
    zox_spec::LabelProps p;
    p.text = "Label " + std::to_string(i);
    return p;
}

// The mix of the tree: per container a third labels, a third buttons, a third fields.
std::any leaf_props(int i, std::string &kind) {
    // The kind and the type held in the std::any have to agree, so both are chosen in the same
    // case: i = 3 gives a label, 4 a button, 5 a text field.
    switch (i % 3) {
    case 0:
        kind = "zox.label";
        return label_props(i);
    case 1:
        kind = "zox.button";
        return zox_spec::ButtonProps{"Button " + std::to_string(i), {}, {}, true, false};
    default:
        kind = "zox.text_field";
        return zox_spec::TextFieldProps{"Field " + std::to_string(i), "", true};
    }
}

// The timed part runs from making the window to the first settled frame; releasing and destroying
// are paused out. The window is inside the timing here and in the plain GTK version, so the two
// stay comparable.
void realize_10k(benchmark::State &state) {
    AppKit &kit = toolkit();
    for (auto _ : state) {
        GtkWidget *root = pa::flipped_new();
        GtkWidget *window = shown_window(root);
        std::vector<NativeView> views;
        views.reserve(10'000);
        // Node ids run from 1 to 10,000 in creation order and start again each round, after the
        // earlier views have been released.
        std::uint64_t node = 1;
        for (int c = 0; c < kContainers; ++c) {
            NativeView box = kit.realize("zox.container", {}, {node++});
            kit.insert(zox_toolkit_appkit::view_of(root), box, 0);
            // Column c % 10 and row c / 10: container 37 lands in column 7 of row 3, at x 840 and
            // y 108.
            kit.set_frame(box, {double(c % 10) * 120, double(c / 10) * 36, 120, 36}, std::nullopt);
            views.push_back(box);
            for (int i = 0; i < kLeavesPerContainer; ++i) {
                std::string kind;
                std::any props = leaf_props(i, kind);
                NativeView leaf = kit.realize(kind, props, {node++});
                kit.insert(box, leaf, std::size_t(i));
                // Three rows of 12 fill the box's height of 36. Leaves of one kind share a row and
                // lie on top of each other, so this measures view count and not a realistic
                // layout.
                kit.set_frame(leaf, {0, double(i % 3) * 12, 120, 12}, std::nullopt);
                views.push_back(leaf);
            }
        }
        pa::settle(root); // one layout and paint
        state.PauseTiming();
        // Each box was pushed before its leaves, so walking backwards releases the leaves before
        // the container that holds them.
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            kit.release(*it);
        gtk_window_destroy(GTK_WINDOW(window));
        // Lets the work queued by the teardown run while the clock is paused, so it isn't charged
        // to the next round.
        pa::drain_main_loop();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}

// Builds the same tree shape, texts and positions from GtkFixed, and pauses the clock for teardown
// at the same point as realize_10k.
void realize_10k_plain_gtk(benchmark::State &state) {
    for (auto _ : state) {
        GtkWidget *root = gtk_fixed_new();
        GtkWidget *window = shown_window(root);
        for (int c = 0; c < kContainers; ++c) {
            GtkWidget *box = gtk_fixed_new();
            // GtkFixed sizes a child by what it asks for, so the size request stands in for the
            // width and height that set_frame passes.
            gtk_widget_set_size_request(box, 120, 36);
            gtk_fixed_put(GTK_FIXED(root), box, double(c % 10) * 120, double(c / 10) * 36);
            for (int i = 0; i < kLeavesPerContainer; ++i) {
                GtkWidget *leaf = nullptr;
                std::string text = std::to_string(i);
                switch (i % 3) {
                case 0:
                    leaf = gtk_label_new(("Label " + text).c_str());
                    break;
                case 1:
                    leaf = gtk_button_new_with_label(("Button " + text).c_str());
                    break;
                default:
                    leaf = gtk_entry_new();
                    gtk_editable_set_text(GTK_EDITABLE(leaf), ("Field " + text).c_str());
                }
                gtk_widget_set_size_request(leaf, 120, 12);
                gtk_fixed_put(GTK_FIXED(box), leaf, 0, double(i % 3) * 12);
            }
        }
        pa::settle(root);
        state.PauseTiming();
        // Destroying the window drops the whole widget tree, so no list of leaves is kept here.
        gtk_window_destroy(GTK_WINDOW(window));
        pa::drain_main_loop();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}

// A shown window of n labels for the patch benchmarks. Construction and destruction fall outside
// their timed loops, and views[i] starts with the text of label_props(i), which patch_10k_equal
// relies on.
struct Labels {
    GtkWidget *root = nullptr;
    GtkWidget *window = nullptr;
    std::vector<NativeView> views;
    explicit Labels(int n) {
        root = pa::flipped_new();
        window = shown_window(root);
        for (int i = 0; i < n; ++i) {
            NativeView v = toolkit().realize("zox.label", label_props(i), {std::uint64_t(i + 1)});
            toolkit().insert(zox_toolkit_appkit::view_of(root), v, 0);
            // Twenty labels to a row: label 45 goes to column 5 of row 2, at x 300 and y 28. A
            // thousand labels take 50 rows, 700 high, and stay inside the window.
            toolkit().set_frame(v, {double(i % 20) * 60, double(i / 20) * 14, 60, 14}, std::nullopt);
            views.push_back(v);
        }
        pa::settle(root);
    }
    ~Labels() {
        // The labels are siblings, so their order doesn't matter, but they are released while the
        // window still exists.
        for (NativeView v : views)
            toolkit().release(v);
        gtk_window_destroy(GTK_WINDOW(window));
        pa::drain_main_loop();
    }
};

// 10,000 text patches over 1,000 labels, each a new text.
void patch_10k(benchmark::State &state) {
    Labels labels(1'000);
    // Goes into each text so that none repeats between rounds: in round 1, patch 1,003 gives label
    // 3 the text "Text 1.1003". Each label is patched ten times a round, and nothing settles in
    // the loop, so layout and painting are not waited for.
    std::uint64_t round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 10'000; ++i)
            toolkit().update(labels.views[std::size_t(i % 1'000)], "zox.label",
                             zox_spec::LabelPatch{zox_spec::LabelPatch::Text{
                                 "Text " + std::to_string(round) + "." + std::to_string(i), {}}},
                             std::nullopt);
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}

// 10,000 patches that carry the text already shown: none reaches GTK.
void patch_10k_equal(benchmark::State &state) {
    Labels labels(1'000);
    // Built before the loop, so the timing leaves out making the strings. Patch and label share an
    // index, which keeps every patch equal to the text its label already has.
    std::vector<zox_spec::LabelPatch> same;
    for (int i = 0; i < 1'000; ++i)
        same.push_back(zox_spec::LabelPatch{zox_spec::LabelPatch::Text{label_props(i).text, {}}});
    for (auto _ : state)
        for (int i = 0; i < 10'000; ++i)
            toolkit().update(labels.views[std::size_t(i % 1'000)], "zox.label", same[std::size_t(i % 1'000)],
                             std::nullopt);
    state.SetItemsProcessed(state.iterations() * 10'000);
}

void patch_10k_plain_gtk(benchmark::State &state) {
    GtkWidget *root = gtk_fixed_new();
    GtkWidget *window = shown_window(root);
    std::vector<GtkWidget *> labels;
    for (int i = 0; i < 1'000; ++i) {
        GtkWidget *l = gtk_label_new(label_props(i).text.c_str());
        gtk_fixed_put(GTK_FIXED(root), l, double(i % 20) * 60, double(i / 20) * 14);
        labels.push_back(l);
    }
    pa::settle(root);
    // The texts are formatted inside the loop just as in patch_10k, so both sides pay the same for
    // building strings.
    std::uint64_t round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 10'000; ++i)
            gtk_label_set_text(GTK_LABEL(labels[std::size_t(i % 1'000)]),
                               ("Text " + std::to_string(round) + "." + std::to_string(i)).c_str());
    }
    gtk_window_destroy(GTK_WINDOW(window));
    pa::drain_main_loop();
    state.SetItemsProcessed(state.iterations() * 10'000);
}

// New frames for 10,000 views, then one allocation pass (argument 1), or the
// window's whole next frame with painting (argument 0).
void frames_10k(benchmark::State &state) {
    GtkWidget *root = pa::flipped_new();
    GtkWidget *window = shown_window(root);
    std::vector<NativeView> views;
    // One flat level of 10,000 siblings under the root; their frames are first set inside the
    // timed loop.
    for (int i = 0; i < 10'000; ++i) {
        NativeView v = toolkit().realize("zox.container", {}, {std::uint64_t(i + 1)});
        toolkit().insert(zox_toolkit_appkit::view_of(root), v, 0);
        views.push_back(v);
    }
    double shift = 0;
    for (auto _ : state) {
        // Alternates between 1 and 0, so every round moves each view by one pixel and no frame
        // equals the one set before. View 205 goes to x 60 or 61, y 18.
        shift = shift == 0 ? 1 : 0;
        for (int i = 0; i < 10'000; ++i)
            toolkit().set_frame(views[std::size_t(i)],
                                {double(i % 100) * 12 + shift, double(i / 100) * 9, 12, 9}, std::nullopt);
        if (state.range(0) == 0) {
            pa::settle(root); // the window's own frame: layout and paint
        } else {
            // Only the allocation pass, as the plain baseline does it.
            gtk_widget_allocate(root, 1200, 900, -1, nullptr);
        }
    }
    for (NativeView v : views)
        toolkit().release(v);
    gtk_window_destroy(GTK_WINDOW(window));
    pa::drain_main_loop();
    state.SetItemsProcessed(state.iterations() * 10'000);
}

// The same allocations made directly, without our frame tables.
void frames_10k_plain_gtk(benchmark::State &state) {
    std::vector<GtkWidget *> widgets;
    // A new widget carries a floating reference and these have no parent to take it, so ref_sink
    // makes the vector the owner until the unref below.
    for (int i = 0; i < 10'000; ++i)
        widgets.push_back(GTK_WIDGET(g_object_ref_sink(pa::flipped_new())));
    double shift = 0;
    for (auto _ : state) {
        shift = shift == 0 ? 1 : 0;
        for (int i = 0; i < 10'000; ++i) {
            graphene_point_t p =
                GRAPHENE_POINT_INIT(float(double(i % 100) * 12 + shift), float(double(i / 100) * 9));
            // The allocation takes ownership of the transform, so each call makes a new one and
            // nothing frees it here. The -1 means no baseline.
            gtk_widget_allocate(widgets[std::size_t(i)], 12, 9, -1, gsk_transform_translate(nullptr, &p));
        }
    }
    for (GtkWidget *w : widgets)
        g_object_unref(w);
    state.SetItemsProcessed(state.iterations() * 10'000);
}

// Three fixed rounds bound the run: the paused teardown doesn't count towards measured time, so an
// automatic count could take far longer than the timing suggests.
BENCHMARK(realize_10k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(realize_10k_plain_gtk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(patch_10k)->Unit(benchmark::kMillisecond);
BENCHMARK(patch_10k_equal)->Unit(benchmark::kMillisecond);
BENCHMARK(patch_10k_plain_gtk)->Unit(benchmark::kMillisecond);
// Registers two runs, told apart in the report by the argument: 0 settles a whole frame, 1 only
// allocates.
BENCHMARK(frames_10k)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->ArgName("allocation_only");
BENCHMARK(frames_10k_plain_gtk)->Unit(benchmark::kMillisecond);

} // namespace

// The callback's only work is to make the shared toolkit exist, which keeps its construction out
// of the first benchmark if it runs before them.
int main(int argc, char **argv) {
    return zox_bench::gui_main(argc, argv, [] { toolkit(); });
}
