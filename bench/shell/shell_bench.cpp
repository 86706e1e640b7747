// The application shell: start to the first frame, the main-thread queue,
// rebuilding the menu bar and reconciling a toolbar, each beside what GTK's
// own calls cost. Runs under its own Xvfb server with the cairo renderer.
#include "../common/gui_main.h"

#include "zox_toolkit_appkit/app_menus/app_menus.h"
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/shell/platform.h"
#include "zox_toolkit_appkit/views/emit.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "platform/appkit/app_window.h"
#include "platform/appkit/application.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace pa = platform::appkit;
using zox_toolkit_appkit::AppKit;
using Clock = std::chrono::steady_clock;

// A function static, so the toolkit is made on the first call and not while the program loads.
AppKit &toolkit() {
    static AppKit kit;
    return kit;
}

// Signal handlers write to this through a bare pointer, so it must outlive the main loop that runs
// them. The time in painted means something once done is true.
struct FirstFrame {
    Clock::time_point painted;
    bool done = false;
};

// Hooks up in two steps, because a widget has a frame clock only while it is realized: the realize
// handler finds the clock and then listens for after-paint. Call it before the window is realized,
// or the signal has already passed and nothing quits the application.
void quit_on_first_paint(GtkWidget *window, FirstFrame *frame) {
    g_signal_connect(window, "realize", G_CALLBACK(+[](GtkWidget *w, FirstFrame *f) {
                         g_signal_connect(gtk_widget_get_frame_clock(w), "after-paint",
                                          G_CALLBACK(+[](GdkFrameClock *, FirstFrame *ff) {
                                              // exchange returns the old value, so the first paint
                                              // takes the time and quits; a further paint before
                                              // the loop stops finds done set and leaves the time
                                              // alone.
                                              if (!std::exchange(ff->done, true)) {
                                                  ff->painted = Clock::now();
                                                  g_application_quit(g_application_get_default());
                                              }
                                          }),
                                          f);
                     }),
                     frame);
}

void first_frame(benchmark::State &state) {
    for (auto _ : state) {
        FirstFrame frame;
        zox_spec::WindowOptions options;
        options.title = "Bench";
        zox_toolkit_appkit::shell::AppKitPlatform platform(false);
        // The clock starts after the platform is built and stops at the paint, so neither its
        // construction nor the teardown is in the reported time.
        Clock::time_point start = Clock::now();
        platform.run(toolkit(), options,
                     [&](zox_spec::Toolkit &, zox_spec::NativeView content, double, double) {
                         quit_on_first_paint(
                             pa::app_window_of_content(zox_toolkit_appkit::widget_of(content)), &frame);
                     });
        state.SetIterationTime(std::chrono::duration<double>(frame.painted - start).count());
    }
}
BENCHMARK(first_frame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A minimal application window with a header bar, straight from GTK.
void first_frame_gtk(benchmark::State &state) {
    for (auto _ : state) {
        FirstFrame frame;
        Clock::time_point start = Clock::now();
        // NON_UNIQUE keeps this from looking for a running instance with the same id, so each
        // iteration gets its own activate signal. The clock is already running, so creating the
        // application counts.
        GtkApplication *app = gtk_application_new("dev.quorvale.zox.bench", G_APPLICATION_NON_UNIQUE);
        g_signal_connect(app, "activate", G_CALLBACK(+[](GtkApplication *a, FirstFrame *f) {
                             GtkWidget *w = gtk_application_window_new(a);
                             gtk_window_set_titlebar(GTK_WINDOW(w), gtk_header_bar_new());
                             gtk_window_set_default_size(GTK_WINDOW(w), 480, 640);
                             // Has to come before gtk_window_present, which realizes the window
                             // and so emits the signal this waits for.
                             quit_on_first_paint(w, f);
                             gtk_window_present(GTK_WINDOW(w));
                         }),
                         &frame);
        g_application_run(G_APPLICATION(app), 0, nullptr);
        // Destroying a window takes it off the application's list, which makes the old list node
        // invalid, so the head is fetched afresh each time until the list is empty.
        for (GList *l = gtk_application_get_windows(app); l; l = gtk_application_get_windows(app))
            gtk_window_destroy(GTK_WINDOW(l->data));
        g_object_unref(app);
        state.SetIterationTime(std::chrono::duration<double>(frame.painted - start).count());
    }
}
BENCHMARK(first_frame_gtk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Must divide evenly by kThreads, as each thread posts kPosts / kThreads jobs and the main thread
// waits for kPosts. Four threads post 25,000 each; three would post 33,333 each, 99,999 in all,
// and the wait would never end.
constexpr int kPosts = 100'000;
constexpr int kThreads = 4;

// 100,000 posts from four threads; each thread's jobs must run in its order.
void post_fifo(benchmark::State &state) {
    zox_toolkit_appkit::shell::AppKitPlatform platform(false);
    for (auto _ : state) {
        // The last job number run for each thread. It starts at -1 so that job 0 passes the test
        // for i - 1. The vector and the flag need no lock, since the jobs run one at a time in the
        // main loop below.
        std::vector<int> last(kThreads, -1);
        std::atomic<int> ran{0};
        bool ordered = true;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPosts / kThreads; ++i)
                    platform.post([&, t, i] {
                        // If job 7 of a thread runs straight after job 5, last[t] is 5 and not 6,
                        // and ordered turns false for the rest of the iteration.
                        ordered = ordered && last[t] == i - 1;
                        last[t] = i;
                        ran.fetch_add(1, std::memory_order_relaxed);
                    });
            });
        for (std::thread &t : threads)
            t.join();
        // Jobs hold references to this iteration's locals, so waiting for the full count also
        // keeps those alive. TRUE lets the call sleep until there is something to run.
        while (ran.load() < kPosts)
            g_main_context_iteration(nullptr, TRUE);
        if (!ordered)
            state.SkipWithError("posts ran out of order");
    }
    state.SetItemsProcessed(state.iterations() * kPosts);
}
BENCHMARK(post_fifo)->Unit(benchmark::kMillisecond);

// The anchor: one g_idle_add per job.
void post_fifo_idle_add(benchmark::State &state) {
    struct Job {
        std::atomic<int> *ran;
    };
    for (auto _ : state) {
        std::atomic<int> ran{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                // One source and one Job on the heap per post, at a higher priority than the idle
                // default. Returning G_SOURCE_REMOVE drops the source after one run, and the
                // destroy callback then deletes its Job.
                for (int i = 0; i < kPosts / kThreads; ++i)
                    g_idle_add_full(
                        G_PRIORITY_DEFAULT,
                        [](gpointer p) -> gboolean {
                            static_cast<Job *>(p)->ran->fetch_add(1, std::memory_order_relaxed);
                            return G_SOURCE_REMOVE;
                        },
                        new Job{&ran}, [](gpointer p) { delete static_cast<Job *>(p); });
            });
        for (std::thread &t : threads)
            t.join();
        while (ran.load() < kPosts)
            g_main_context_iteration(nullptr, TRUE);
    }
    state.SetItemsProcessed(state.iterations() * kPosts);
}
BENCHMARK(post_fifo_idle_add)->Unit(benchmark::kMillisecond);

zox_spec::NativeView bench_window() {
    static zox_spec::NativeView view = [] {
        zox_spec::WindowOptions options;
        options.title = "Bench";
        return *toolkit().open_window(1, options, false);
    }();
    return view;
}

void menu_bar_rebuild(benchmark::State &state) {
    bench_window();
    std::vector<zox_spec::MenuItem> menus;
    for (int m = 0; m < 10; ++m) {
        std::vector<zox_spec::MenuItem> items;
        for (int i = 0; i < 20; ++i) {
            zox_spec::MenuItem item =
                zox_spec::MenuItem::item("Item " + std::to_string(m * 20 + i), std::uint64_t(m * 20 + i + 1));
            item.shortcut = zox_spec::Shortcut{zox_spec::ShortcutKey::from(std::string(1, char('a' + i))),
                                               true, m % 2 == 1, m % 3 == 1, false};
            items.push_back(std::move(item));
        }
        menus.push_back(zox_spec::MenuItem::submenu("Menu " + std::to_string(m), std::move(items)));
    }
    for (auto _ : state)
        toolkit().set_app_menu(menus);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(menu_bar_rebuild)->Unit(benchmark::kMillisecond);

zox_spec::ToolbarItem button(std::string id, std::uint64_t action) {
    zox_spec::ToolbarItem i;
    i.identifier = std::move(id);
    // Copies from the member, since id has been moved from by now.
    i.label = i.identifier;
    i.action = action;
    return i;
}

// 30 items, the last one moved to the front, and 3 new ones; then back.
void toolbar_reconcile(benchmark::State &state) {
    zox_spec::NativeView view = bench_window();
    std::vector<zox_spec::ToolbarOp> fill;
    for (int i = 0; i < 30; ++i)
        fill.push_back(
            {zox_spec::ToolbarOp::Insert{button("i" + std::to_string(i), std::uint64_t(i + 1)), 100}});
    toolkit().edit_toolbar(view, fill);
    std::vector<zox_spec::ToolbarOp> rotate{{zox_spec::ToolbarOp::Remove{"i29"}},
                                            {zox_spec::ToolbarOp::Insert{button("i29", 30), 0}},
                                            {zox_spec::ToolbarOp::Insert{button("n1", 31), 5}},
                                            {zox_spec::ToolbarOp::Insert{button("n2", 32), 15}},
                                            {zox_spec::ToolbarOp::Insert{button("n3", 33), 25}}};
    // Undoes rotate: the three new items go, and i29 moves from the front to the end again. Its
    // removal comes before its insert, so the identifier is not on the toolbar twice.
    std::vector<zox_spec::ToolbarOp> back{{zox_spec::ToolbarOp::Remove{"n1"}},
                                          {zox_spec::ToolbarOp::Remove{"n2"}},
                                          {zox_spec::ToolbarOp::Remove{"n3"}},
                                          {zox_spec::ToolbarOp::Remove{"i29"}},
                                          {zox_spec::ToolbarOp::Insert{button("i29", 30), 100}}};
    for (auto _ : state) {
        toolkit().edit_toolbar(view, rotate);
        // Putting the items back is left out of the time, so what is measured is the five edits of
        // rotate.
        state.PauseTiming();
        toolkit().edit_toolbar(view, back);
        state.ResumeTiming();
    }
}
BENCHMARK(toolbar_reconcile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    return zox_bench::gui_main(argc, argv, [] {
        toolkit();
        toolkit().set_event_sink([](zox_spec::NodeId, zox_spec::Event) {});
    });
}
