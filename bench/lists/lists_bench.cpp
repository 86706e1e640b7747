// Native lists and outlines under the core's drivers, each beside a plain GTK
// list doing the same: a 100,000-row list to its first frame, on to the frame
// that binds its last row, and 200 or 1,000 of its rows (those in view among
// them) replaced until the frame that paints them; splices one per turn into it, and
// expanding an outline node of 10,000 children. Compare with
// --benchmark_repetitions and --benchmark_enable_random_interleaving. Runs under its own Xvfb server with the
// cairo renderer (it starts one when there is no display).
#include "../common/gui_main.h"

#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/flipped.h"
#include "platform/appkit/list_model.h"
#include "platform/appkit/text.h"
#include "platform/appkit/tree_model.h"
#include "platform/appkit/window.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/layout/leaf_layout.h"
#include "zox_core/list/list_source.h"
#include "zox_core/list/list_sync.h"
#include "zox_core/tree/outline.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/node_props.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace pa = platform::appkit;
using zox_spec::NativeView;
using zox_toolkit_appkit::AppKit;
using zox_toolkit_appkit::widget_of;

// Besides sizing the lists, this is the border between old and new rows: keys_of() hands out keys
// 1 to 100,000, and the benchmarks that replace or insert rows number theirs from kRows + 1.
// view_shows_replaced() tells the two apart by that border alone, so a fresh key must stay above
// it.
constexpr std::size_t kRows = 100'000;
constexpr std::size_t kChildren = 10'000;

// Built by the first call and kept until the process exits, so the tree, the event sink and every
// benchmark here work on one AppKit.
AppKit &toolkit() {
    static AppKit kit;
    return kit;
}

// The window that our own lists and outlines share. The tree itself is handed to zox_core, so only
// its root node is kept here, as the parent under which core_list() and core_tree() build.
struct Stage {
    GtkWidget *window = nullptr;
    pa::Widget *root = nullptr;
    zox_core::RNode core_root;
};

// Built by the first call and then shared. The benchmarks call it ahead of their loops, so that
// opening the window and installing the tree fall outside the timing of the first iteration.
Stage &stage() {
    static Stage s = [] {
        Stage st;
        st.root = pa::flipped_new();
        st.window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(st.window), 800, 600);
        gtk_window_set_child(GTK_WINDOW(st.window), st.root);
        gtk_window_present(GTK_WINDOW(st.window));
        pa::settle(st.window);
        // Events from native views are queued for the core's event pump rather than handled inside
        // the native callback.
        toolkit().set_event_sink([](zox_spec::NodeId node, zox_spec::Event e) {
            zox_core::enqueue_native_event(node, std::move(e));
        });
        auto tree =
            std::make_unique<zox_core::Tree>(toolkit(), zox_toolkit_appkit::view_of(st.root), 800, 600);
        // Read before the move on the next line, which leaves `tree` empty.
        st.core_root = tree->root_node();
        zox_core::install_tree(std::move(tree));
        return st;
    }();
    return s;
}

// Only for a node that has a native view in the installed tree, since the result is dereferenced
// straight away.
NativeView view_of_node(zox_core::RNode node) {
    return *zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_handle_any(node); });
}

// Draining the main loop here makes work queued by the removal run now. Callers do this with the
// timing paused, so one iteration's teardown is not charged to the next.
void remove_node(zox_core::RNode node) {
    zox_core::with_tree([&](zox_core::TreeOps &t) { t.remove_subtree(node); });
    pa::drain_main_loop();
}

// A row shows its key, so rows replaced by others show new text.
std::string row_text(const std::vector<std::uint64_t> &keys, std::size_t i) {
    // An index past the end gives "Row 0". Keys start at 1, so that text never belongs to a real
    // row, and view_shows_replaced() rejects it as not being a replaced one.
    return "Row " + std::to_string(i < keys.size() ? keys[i] : 0);
}

// One label per cell; keys are the rows' identities.
zox_core::RNode core_list(std::shared_ptr<std::vector<std::uint64_t>> keys) {
    // Builds the list under the stage's root and returns its node, which the caller removes with
    // remove_node(). The driver's functions share ownership of `keys`, so a benchmark may change
    // the vector through its own pointer and the driver reads the new contents on its next call.
    zox_spec::ListProps props;
    props.row_height = 28;
    zox_core::RNode list = zox_core::BuildCx(stage().core_root)
                               .native("zox.list", props, zox_core::layout::LeafLayout::shared(), {}, false);
    zox_core::list::ListDriver d;
    // The same 28 goes to the native view through the props above and to the core as the fixed row
    // height. Change both together.
    d.row_height = zox_core::list::RowHeight{zox_core::list::RowHeight::Rule::Fixed, 28.0};
    d.count = [keys] { return keys->size(); };
    // 0 stands for no row here, as the keys in use begin at 1.
    d.key = [keys](std::size_t i) { return i < keys->size() ? (*keys)[i] : 0; };
    d.build = [keys](std::size_t i, zox_core::RNode host) {
        // Each row gets a child scope of its own, returned with the row, so what was built for one
        // row can be ended without touching the others.
        zox_reactive::Scope scope = zox_reactive::Scope::child();
        zox_core::RNode label;
        scope.enter([&] {
            label = zox_core::BuildCx(host).leaf("zox.label",
                                                 zox_spec::LabelProps{row_text(*keys, i), {}, {}, {}, {}});
        });
        // Lets an existing cell show another row: the label node stays and only its text is
        // patched. The text is looked up by the new row's index at the time of the call, so it
        // follows later changes to `keys`.
        auto rebind = [label, keys](std::size_t row) {
            zox_core::with_tree([&](zox_core::TreeOps &t) {
                t.patch(label, zox_spec::LabelPatch{zox_spec::LabelPatch::Text{row_text(*keys, row), {}}},
                        true);
            });
        };
        return zox_core::list::BuiltRow{scope,
                                        std::make_shared<const std::function<void(std::size_t)>>(rebind)};
    };
    zox_core::list::install_list(list, std::make_shared<const zox_core::list::ListDriver>(std::move(d)));
    // The list takes the left half of the 800-pixel stage, and core_tree() puts its outline in the
    // right half. At 28 pixels a row, 600 pixels show about 22 rows, well over the 10 that
    // view_shows_replaced() asks for.
    toolkit().set_frame(view_of_node(list), {0, 0, 400, 600}, std::nullopt);
    return list;
}

// Looks at the final entry only, so it relies on the bound cells being in row order. With 100,000
// rows the last index is 99,999, and 99,999 + 1 equals the row count. An empty set of cells counts
// as not bound.
bool last_row_bound(pa::Widget *list) {
    auto cells = pa::list_bound_cells(list);
    return !cells.empty() && cells.back().first + 1 == pa::list_rows(list);
}

// Gives up silently after 400 rounds, so that a list that never gets there cannot hang the run.
// The caller must ask last_row_bound() again to learn which way it ended.
void spin_until_last_bound(pa::Widget *list) {
    for (int i = 0; i < 400 && !last_row_bound(list); ++i) {
        pa::settle(list);
        pa::drain_main_loop();
    }
}

// Row i gets key i + 1, so "Row 1" is the first row and "Row 100000" the last, the same texts that
// plain_list() gives its rows.
std::shared_ptr<std::vector<std::uint64_t>> keys_of(std::size_t n) {
    auto keys = std::make_shared<std::vector<std::uint64_t>>(n);
    for (std::size_t i = 0; i < n; ++i)
        (*keys)[i] = i + 1;
    return keys;
}

// Runs `f` with the timing paused.
template <class F> void untimed(benchmark::State &state, F f) {
    state.PauseTiming();
    f();
    state.ResumeTiming();
}

// Our list of `kRows` rows over keys the benchmark may change, laid out.
struct ShownList {
    // Shared with the list's driver: writing here changes what the driver reports at once, but the
    // native view hears of it only through list_sync() or list_splice().
    std::shared_ptr<std::vector<std::uint64_t>> keys;
    zox_core::RNode list;
    pa::Widget *w;
};
// Settling before the return keeps the first layout out of the measurement, as long as the caller
// has paused the timing.
ShownList shown_list() {
    auto keys = keys_of(kRows);
    zox_core::RNode list = core_list(keys);
    pa::Widget *w = widget_of(view_of_node(list));
    pa::settle(w);
    return {keys, list, w};
}

void BM_List100kFirstFrame(benchmark::State &state) {
    stage();
    for (auto _ : state) {
        // Filling the key vector is timed along with the list, just as the plain list's timing
        // includes filling its string model.
        zox_core::RNode list = core_list(keys_of(kRows));
        pa::settle(widget_of(view_of_node(list)));
        untimed(state, [&] { remove_node(list); });
    }
}
BENCHMARK(BM_List100kFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_List100kToLastRow(benchmark::State &state) {
    stage();
    for (auto _ : state) {
        zox_core::RNode list = core_list(keys_of(kRows));
        pa::Widget *w = widget_of(view_of_node(list));
        pa::settle(w);
        // The scroll goes straight to the toolkit as a patch for the native view and does not pass
        // through the core tree. The list has been settled first, so it already has its size when
        // asked to go to the end.
        toolkit().update(view_of_node(list), "zox.list",
                         zox_spec::ListPatch{zox_spec::ListPatch::ScrollToEnd{}}, std::nullopt);
        spin_until_last_bound(w);
        if (!last_row_bound(w))
            state.SkipWithError("the last row was never bound");
        untimed(state, [&] { remove_node(list); });
    }
}
BENCHMARK(BM_List100kToLastRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The anchor: a plain GtkListView over a GtkStringList built here.
struct PlainList {
    GtkStringList *strings = nullptr; // owned by the view's selection model
    GtkWidget *view = nullptr;
    GtkWidget *scrolled = nullptr;
};

PlainList plain_list(guint rows) {
    PlainList p;
    p.strings = gtk_string_list_new(nullptr);
    for (guint i = 0; i < rows; ++i) {
        std::string s = "Row " + std::to_string(i + 1);
        gtk_string_list_append(p.strings, s.c_str());
    }
    GtkListItemFactory *factory = gtk_signal_list_item_factory_new();
    // GTK calls "setup" once for each list item it makes and "bind" each time an item is given a
    // row. The label is therefore made here and only its text changes below, which is the
    // counterpart of build and rebind in core_list().
    g_signal_connect(factory, "setup", G_CALLBACK(+[](GtkListItemFactory *, GtkListItem *item) {
                         gtk_list_item_set_child(item, gtk_label_new(""));
                     }),
                     nullptr);
    g_signal_connect(factory, "bind", G_CALLBACK(+[](GtkListItemFactory *, GtkListItem *item) {
                         // The list item lends its item without a new reference, so there is
                         // nothing to release, unlike in the tree's bind handler further down.
                         auto *s = GTK_STRING_OBJECT(gtk_list_item_get_item(item));
                         gtk_label_set_text(GTK_LABEL(gtk_list_item_get_child(item)),
                                            gtk_string_object_get_string(s));
                     }),
                     nullptr);
    // Ownership passes inwards to outwards: the selection takes over the string list, and the view
    // takes over the selection and the factory. That is why nothing is unreferenced here.
    p.view =
        gtk_list_view_new(GTK_SELECTION_MODEL(gtk_single_selection_new(G_LIST_MODEL(p.strings))), factory);
    p.scrolled = gtk_scrolled_window_new();
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(p.scrolled), p.view);
    return p;
}

// A window of the list's size, shown once: the plain lists go into it as ours
// go into the stage, so neither side pays for mapping a window.
GtkWidget *plain_stage() {
    static GtkWidget *window = [] {
        GtkWidget *w = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(w), 400, 600);
        gtk_window_present(GTK_WINDOW(w));
        pa::settle(w);
        return w;
    }();
    return window;
}

PlainList plain_shown(guint rows) {
    PlainList p = plain_list(rows);
    gtk_window_set_child(GTK_WINDOW(plain_stage()), p.scrolled);
    return p;
}

// Taking the child out drops the window's reference to the scrolled window, and with it go the
// view and the model. The window stays open for the next iteration.
void plain_remove() {
    gtk_window_set_child(GTK_WINDOW(plain_stage()), nullptr);
    pa::drain_main_loop();
}

// Opens a new window at each call and leaves it to the caller to destroy. The outline anchor uses
// this, with both opening and destroying kept outside its timing.
GtkWidget *plain_window(GtkWidget *content) {
    GtkWidget *window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 400, 600);
    gtk_window_set_child(GTK_WINDOW(window), content);
    gtk_window_present(GTK_WINDOW(window));
    return window;
}

// The first label at or below a widget, GTK's or ours.
GtkWidget *label_in(GtkWidget *w) {
    if (GTK_IS_LABEL(w) || pa::is_label(w))
        return w;
    for (GtkWidget *c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
        if (GtkWidget *found = label_in(c))
            return found;
    return nullptr;
}

std::string text_of(GtkWidget *label) {
    return GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label)) : pa::label_text(label);
}

// The texts of the rows a list view shows in its visible area, top to bottom.
std::vector<std::string> texts_in_view(GtkWidget *view) {
    std::vector<std::pair<float, std::string>> rows;
    double height = gtk_widget_get_height(view);
    for (GtkWidget *row = gtk_widget_get_first_child(view); row; row = gtk_widget_get_next_sibling(row)) {
        graphene_rect_t r;
        // The bounds are relative to the view, and the order of the tests matters: `r` is filled
        // by compute_bounds before its fields are read. A 28-pixel row at y = -28 ends at 0 and is
        // skipped, while one at y = -27 still shows one pixel and counts.
        if (!gtk_widget_get_mapped(row) || !gtk_widget_get_child_visible(row) ||
            !gtk_widget_compute_bounds(row, view, &r) || r.size.height <= 0 || r.origin.y >= height ||
            r.origin.y + r.size.height <= 0)
            continue;
        GtkWidget *label = label_in(row);
        // A row without a label is kept as an empty string, so a blank row in view makes
        // view_shows_replaced() fail instead of going unnoticed.
        rows.emplace_back(r.origin.y, label ? text_of(label) : std::string());
    }
    // Sorted by position, so the result does not depend on the order of the child widgets.
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (auto &[y, text] : rows)
        out.push_back(std::move(text));
    return out;
}

// Every row in view shows a key past the first `kRows` ones (the replaced rows).
bool view_shows_replaced(GtkWidget *view) {
    // "Row 100001" passes and "Row 100000" does not. The prefix is tested first, so an empty text
    // is turned down before stoull could throw on it. Asking for at least 10 rows keeps a view
    // that has no rows yet from passing, as the loop alone would accept an empty one.
    std::vector<std::string> texts = texts_in_view(view);
    for (const std::string &t : texts)
        if (t.rfind("Row ", 0) != 0 || std::stoull(t.substr(4)) <= kRows)
            return false;
    return texts.size() >= 10;
}

bool view_shows(GtkWidget *view, const std::string &text) {
    for (const std::string &t : texts_in_view(view))
        if (t == text)
            return true;
    return false;
}

// Shared between the waiting loop and the signal handler, which gets its address. It lives on the
// stack of frames_until_painted(), so the handler must be disconnected before that function
// returns.
struct PaintWatch {
    std::function<bool()> shown;
    int frames = 0;
    bool done = false;
};

// Spins the main loop until a frame of the widget's window is painted showing
// what `shown` checks: the frames that took, or -1 after two seconds.
int frames_until_painted(GtkWidget *w, std::function<bool()> shown) {
    // A widget has a frame clock only once it is realized, so the list must already be in a shown
    // window. Both callers pass one that has been settled there.
    GdkFrameClock *clock = gtk_widget_get_frame_clock(w);
    PaintWatch watch{std::move(shown)};
    gulong id = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](PaintWatch *pw) {
                                             // Frames that still show the old rows are counted
                                             // too, so the result says how many paints the change
                                             // needed. The check runs after painting, and no
                                             // longer once it has succeeded.
                                             ++pw->frames;
                                             pw->done = pw->done || pw->shown();
                                         }),
                                         &watch);
    gint64 until = g_get_monotonic_time() + 2'000'000;
    while (!watch.done && g_get_monotonic_time() < until)
        g_main_context_iteration(nullptr, TRUE);
    g_signal_handler_disconnect(clock, id);
    return watch.done ? watch.frames : -1;
}

// After a change timed to its painted frame: the list removed untimed and the
// frames it took counted, or false (timing left paused, an error ends the run)
// when it was never painted.
template <class Remove> bool count_painted(benchmark::State &state, int taken, int &frames, Remove remove) {
    state.PauseTiming();
    // Removal comes before the check, so the list is gone on the failing path as well and does not
    // linger on the stage for later benchmarks.
    remove();
    if (taken < 0) {
        state.SkipWithError("the replaced rows were never painted");
        return false;
    }
    frames += taken;
    state.ResumeTiming();
    return true;
}

// The plain list of `kRows` rows in its window, laid out.
PlainList plain_settled() {
    PlainList p = plain_shown(kRows);
    pa::settle(p.view);
    return p;
}

void BM_PlainGtkList100kFirstFrame(benchmark::State &state) {
    stage();
    // Opened here for the same reason as the stage: otherwise the first plain_settled() would pay
    // for showing the window.
    plain_stage();
    for (auto _ : state) {
        plain_settled();
        untimed(state, plain_remove);
    }
}
BENCHMARK(BM_PlainGtkList100kFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PlainGtkList100kToLastRow(benchmark::State &state) {
    stage();
    plain_stage();
    std::string last = "Row " + std::to_string(kRows);
    for (auto _ : state) {
        PlainList p = plain_settled();
        GtkAdjustment *adj = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(p.view));
        // The highest value an adjustment can take is its upper bound less one page. With an upper
        // bound of 2,000,000 and a page of 600, that is 1,999,400, which puts the last row at the
        // bottom edge.
        gtk_adjustment_set_value(adj, gtk_adjustment_get_upper(adj) - gtk_adjustment_get_page_size(adj));
        // The loop looks for the last row's text in view, where our list is asked for its bound
        // cells. The walk over the row widgets is part of the timed work on this side.
        for (int i = 0; i < 400 && !view_shows(p.view, last); ++i) {
            pa::settle(p.view);
            pa::drain_main_loop();
        }
        if (!view_shows(p.view, last))
            state.SkipWithError("the last row was never shown");
        untimed(state, plain_remove);
    }
}
BENCHMARK(BM_PlainGtkList100kToLastRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The first rows, the visible ones among them, become others; timed from the
// change to the frame that paints them. 200 rows make a splice of 400 edits,
// 1,000 rows too many edits: a reload.
void BM_List100kReplacePainted(benchmark::State &state) {
    stage();
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto [keys, list, w] = shown_list();
        // Snapshots hold copies of the keys, so `before` keeps the old ones when the vector is
        // changed below. Both copies are made while the timing is paused, and the comparison
        // inside list_sync() is what gets timed.
        zox_core::list::Snapshot before{*keys, {}};
        // With 200 as the argument, rows 0 to 199 go from keys 1 to 200 to keys 100,001 to
        // 100,200. The row count stays the same, and no new key equals an old one.
        for (std::size_t i = 0; i < std::size_t(state.range(0)); ++i)
            (*keys)[i] = kRows + 1 + i;
        zox_core::list::Snapshot after{*keys, {}};
        state.ResumeTiming();
        zox_core::list::list_sync(list, before, after);
        int n = frames_until_painted(w, [w] { return view_shows_replaced(pa::list_view_of(w)); });
        if (!count_painted(state, n, frames, [&] { remove_node(list); }))
            break;
    }
    // The sum is divided by the number of iterations: 10 iterations that took 20 frames in total
    // report 2.
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_List100kReplacePainted)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

void BM_PlainGtkList100kReplacePainted(benchmark::State &state) {
    stage();
    plain_stage();
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PlainList p = plain_settled();
        std::vector<std::string> fresh;
        for (std::size_t i = 0; i < std::size_t(state.range(0)); ++i)
            fresh.push_back("Row " + std::to_string(kRows + 1 + i));
        // The pointers are taken only after `fresh` is complete. Growing that vector moves its
        // strings, and short texts like these can be stored inside the string object, so earlier
        // pointers could dangle.
        std::vector<const char *> strings;
        for (const std::string &t : fresh)
            strings.push_back(t.c_str());
        // The splice takes a null-terminated array, not a count, for the strings to add.
        strings.push_back(nullptr);
        state.ResumeTiming();
        // Removes as many rows at the top as it adds, so the plain list also keeps its 100,000
        // rows.
        gtk_string_list_splice(p.strings, 0, guint(state.range(0)), strings.data());
        int n = frames_until_painted(p.view, [&p] { return view_shows_replaced(p.view); });
        if (!count_painted(state, n, frames, plain_remove))
            break;
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainGtkList100kReplacePainted)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

// The model alone, without a view. It shows how much of the plain first-frame time goes into
// making the strings.
void BM_PlainGtkList100kModelBuild(benchmark::State &state) {
    for (auto _ : state) {
        GtkStringList *strings = gtk_string_list_new(nullptr);
        for (guint i = 0; i < kRows; ++i) {
            std::string s = "Row " + std::to_string(i);
            gtk_string_list_append(strings, s.c_str());
        }
        g_object_unref(strings);
    }
}
BENCHMARK(BM_PlainGtkList100kModelBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Times `edit` (it changes the keys and splices the change into the list)
// on a fresh list, through the layout after it; the list must end with `rows`.
template <class Edit> void time_splices(benchmark::State &state, std::size_t rows, Edit edit) {
    stage();
    for (auto _ : state) {
        state.PauseTiming();
        auto [keys, list, w] = shown_list();
        state.ResumeTiming();
        // Each edit changes the key vector first and reports the splice afterwards, so the
        // driver's count and keys already match the new rows when the list hears of them.
        edit(*keys, list);
        pa::settle(w);
        // Checks the native view's own count, so an edit that reached the keys but not the view
        // ends in an error instead of a good time.
        if (pa::list_rows(w) != rows)
            state.SkipWithError("rows lost");
        untimed(state, [&] { remove_node(list); });
    }
}

// 1,000 one-row insertions, one per main-loop turn, into the 100,000 rows.
void BM_Splice100kOnePerTurn(benchmark::State &state) {
    time_splices(state, kRows + 1000, [](std::vector<std::uint64_t> &keys, zox_core::RNode list) {
        std::uint64_t next = kRows + 1;
        for (int i = 0; i < 1000; ++i) {
            // Spreads the insertions over the list: 0, 97, 194 and so on up to 999 * 97 = 96,903.
            // That is below the row count throughout, so the positions rise steadily without
            // wrapping.
            std::size_t at = std::size_t(i) * 97 % keys.size();
            keys.insert(keys.begin() + std::ptrdiff_t(at), next++);
            zox_core::list::list_splice(list, {{zox_spec::RowDelta::Kind::Insert, at, 0}});
            pa::drain_main_loop();
        }
    });
}
BENCHMARK(BM_Splice100kOnePerTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One splice of 65 edits (past the animated size) into the 100,000 rows.
void BM_Splice100kSixtyFiveEdits(benchmark::State &state) {
    time_splices(state, kRows - 65, [](std::vector<std::uint64_t> &keys, zox_core::RNode list) {
        std::vector<zox_spec::RowDelta> edits;
        for (std::size_t i = 0; i < 65; ++i) {
            // Positions count in the list as the earlier removals left it. The first takes index
            // 0, key 1; the second takes index 1,531 of the remaining rows, which is key 1,533.
            // The edits must therefore stay in this order.
            std::size_t at = i * 1531 % keys.size();
            keys.erase(keys.begin() + std::ptrdiff_t(at));
            edits.push_back({zox_spec::RowDelta::Kind::Remove, at, 0});
        }
        zox_core::list::list_splice(list, edits);
    });
}
BENCHMARK(BM_Splice100kSixtyFiveEdits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// An outline whose second root has 10,000 children.
zox_core::RNode core_tree(std::shared_ptr<bool> expanded) {
    zox_core::RNode node =
        zox_core::BuildCx(stage().core_root)
            .native("zox.tree", zox_spec::TreeProps{}, zox_core::layout::LeafLayout::shared(), {}, false);
    zox_core::TreeDriver d;
    // No parent means the top level, with 3 roots. Of the nodes only key 2 has children. This must
    // agree with `expandable` below, which names the same key.
    d.child_count = [](std::optional<std::uint64_t> p) -> std::size_t {
        return !p ? 3 : *p == 2 ? kChildren : 0;
    };
    d.child_at = [](std::optional<std::uint64_t> p, std::size_t i) -> std::uint64_t {
        // Roots get keys 1 to 3 and the children 100 to 10,099, so the two ranges cannot meet and
        // each key names one node.
        return !p ? i + 1 : 100 + i;
    };
    d.expandable = [](std::uint64_t k) { return k == 2; };
    // The flag belongs to the benchmark, which sets it before asking for the expansion, so the
    // driver and the request agree.
    d.expanded = [expanded](std::uint64_t k) { return k == 2 && *expanded; };
    d.build_cell = [](std::uint64_t k, zox_core::RNode host) {
        zox_reactive::Scope scope = zox_reactive::Scope::child();
        scope.enter([&] {
            zox_core::BuildCx(host).leaf("zox.label",
                                         zox_spec::LabelProps{"Node " + std::to_string(k), {}, {}, {}, {}});
        });
        return zox_core::OutlineContent{scope, nullptr};
    };
    zox_core::outline::install_tree(node, std::make_shared<const zox_core::TreeDriver>(std::move(d)));
    toolkit().set_frame(view_of_node(node), {400, 0, 400, 600}, std::nullopt);
    return node;
}

void BM_TreeExpand10k(benchmark::State &state) {
    stage();
    for (auto _ : state) {
        state.PauseTiming();
        auto expanded = std::make_shared<bool>(false);
        zox_core::RNode node = core_tree(expanded);
        pa::Widget *w = widget_of(view_of_node(node));
        pa::settle(w);
        state.ResumeTiming();
        *expanded = true;
        zox_core::outline::tree_set_expanded(node, 2, true);
        // The expansion arrives through a later main-loop turn. The count goes from 3 to 10,003,
        // so reaching 10,000 means the children are in. After 50 turns the loop gives up and the
        // check below reports it.
        for (int i = 0; i < 50 && pa::tree_rows(w) < kChildren; ++i)
            pa::drain_main_loop();
        pa::settle(w);
        if (pa::tree_rows(w) != kChildren + 3)
            state.SkipWithError("the node did not expand");
        untimed(state, [&] { remove_node(node); });
    }
}
BENCHMARK(BM_TreeExpand10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same outline expanded through our GTK half at once (no patch, no posted turn).
void BM_TreeExpand10kOutlineOnly(benchmark::State &state) {
    stage();
    for (auto _ : state) {
        state.PauseTiming();
        auto expanded = std::make_shared<bool>(false);
        zox_core::RNode node = core_tree(expanded);
        pa::Widget *w = widget_of(view_of_node(node));
        pa::settle(w);
        state.ResumeTiming();
        *expanded = true;
        // Called on the widget directly, so no turns need draining before the settle. The gap to
        // BM_TreeExpand10k is what the way through the core adds.
        pa::tree_set_expanded(w, 2, true);
        pa::settle(w);
        if (pa::tree_rows(w) != kChildren + 3)
            state.SkipWithError("the node did not expand");
        untimed(state, [&] { remove_node(node); });
    }
}
BENCHMARK(BM_TreeExpand10kOutlineOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The anchor: GtkTreeListModel over GtkStringLists, expanded through its row.
void BM_PlainGtkTreeExpand10k(benchmark::State &state) {
    stage();
    for (auto _ : state) {
        state.PauseTiming();
        GtkStringList *roots = gtk_string_list_new(nullptr);
        for (const char *s : {"One", "Two", "Three"})
            gtk_string_list_append(roots, s);
        // The first FALSE makes the model hand out GtkTreeListRow objects, which the bind handler
        // and the expander need. The second leaves the rows collapsed, so the outline starts with
        // 3 rows as ours does. The model takes over `roots`.
        GtkTreeListModel *model = gtk_tree_list_model_new(
            G_LIST_MODEL(roots), FALSE, FALSE,
            +[](gpointer item, gpointer) -> GListModel * {
                // NULL marks a node that cannot have children. Only "Two" gets a list, like key 2
                // in core_tree().
                if (g_strcmp0(gtk_string_object_get_string(GTK_STRING_OBJECT(item)), "Two") != 0)
                    return nullptr;
                GtkStringList *children = gtk_string_list_new(nullptr);
                for (std::size_t i = 0; i < kChildren; ++i) {
                    std::string s = "Node " + std::to_string(i);
                    gtk_string_list_append(children, s.c_str());
                }
                return G_LIST_MODEL(children);
            },
            nullptr, nullptr);
        GtkListItemFactory *factory = gtk_signal_list_item_factory_new();
        g_signal_connect(factory, "setup", G_CALLBACK(+[](GtkListItemFactory *, GtkListItem *item) {
                             GtkWidget *expander = gtk_tree_expander_new();
                             gtk_tree_expander_set_child(GTK_TREE_EXPANDER(expander), gtk_label_new(""));
                             gtk_list_item_set_child(item, expander);
                         }),
                         nullptr);
        g_signal_connect(factory, "bind", G_CALLBACK(+[](GtkListItemFactory *, GtkListItem *item) {
                             auto *row = GTK_TREE_LIST_ROW(gtk_list_item_get_item(item));
                             GtkWidget *expander = gtk_list_item_get_child(item);
                             gtk_tree_expander_set_list_row(GTK_TREE_EXPANDER(expander), row);
                             auto *s = GTK_STRING_OBJECT(gtk_tree_list_row_get_item(row));
                             gtk_label_set_text(
                                 GTK_LABEL(gtk_tree_expander_get_child(GTK_TREE_EXPANDER(expander))),
                                 gtk_string_object_get_string(s));
                             // A tree list row returns its item with a new reference, so it is
                             // released here. Without this, each bind would leak one.
                             g_object_unref(s);
                         }),
                         nullptr);
        GtkWidget *view =
            gtk_list_view_new(GTK_SELECTION_MODEL(gtk_single_selection_new(G_LIST_MODEL(model))), factory);
        GtkWidget *scrolled = gtk_scrolled_window_new();
        gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), view);
        GtkWidget *window = plain_window(scrolled);
        pa::settle(window);
        // Index 1 is "Two" while everything is collapsed. The row comes with a reference of its
        // own, released after the timing.
        GtkTreeListRow *row = gtk_tree_list_model_get_row(model, 1);
        state.ResumeTiming();
        gtk_tree_list_row_set_expanded(row, TRUE);
        pa::settle(window);
        state.PauseTiming();
        g_object_unref(row);
        // GTK keeps its own reference to a toplevel window, so it has to be destroyed explicitly.
        // That also drops the view and its model.
        gtk_window_destroy(GTK_WINDOW(window));
        pa::drain_main_loop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainGtkTreeExpand10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv) {
    // Only the AppKit is created by this callback. The windows wait for the first benchmark that
    // asks for them, so a run filtered to the model benchmark opens none from this file.
    return zox_bench::gui_main(argc, argv, [] { toolkit(); });
}
