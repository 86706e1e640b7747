// Main-thread tasks over the recording platform's loop: coroutine tasks woken
// from the blocking pool beside bare posts, the menu registry with 500 items,
// and a 4K PNG decoded through image::decode beside the same decode done
// directly.
#include "zox_core/events/event_pump.h"
#include "zox_core/image/image.h"
#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/recording_toolkit.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"

#include "zox_async/blocking/spawn_blocking.h"
#include "zox_async/coro/async.h"

#include "zox_reactive/post/posters.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <thread>

// Counts every allocation of the program, so a wake's cost can be read off.
// g++ cannot see that this new and this delete belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Counts across all threads, pool threads included. Relaxed order is enough, since nothing but the
// total is read from it.
std::atomic<std::uint64_t> allocations{0};
} // namespace

void *operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like running out of memory, so an empty request
    // asks for one byte.
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}

using namespace zox_core;

namespace {

using Bytes = std::vector<std::uint8_t>;

cairo_status_t write_bytes(void *closure, const unsigned char *data, unsigned int length) {
    auto *out = static_cast<Bytes *>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Borrows the bytes; the offset is that of the next byte to be read and never passes the end.
struct Reader {
    const Bytes *bytes;
    std::size_t at = 0;
};
cairo_status_t read_bytes(void *closure, unsigned char *data, unsigned int length) {
    auto *r = static_cast<Reader *>(closure);
    // Cairo wants exactly length bytes, so a request is met in full or refused. With 100 bytes and
    // 96 of them read, a request for 4 ends at 100 and passes; one for 8 would end at 104 and is
    // an error.
    if (r->at + length > r->bytes->size())
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The surface belongs to the caller. On bad data Cairo returns an error surface and not null, so
// callers look at its status or its width. The Reader can live on the stack because decoding ends
// before the return.
cairo_surface_t *decode_png(const Bytes &bytes) {
    Reader r{&bytes};
    return cairo_image_surface_create_from_png_stream(read_bytes, &r);
}

// A 3840 × 2160 PNG with a gradient and some shapes, made once.
const Bytes &png_4k() {
    static const Bytes bytes = [] {
        cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3840, 2160);
        cairo_t *cr = cairo_create(s);
        cairo_pattern_t *g = cairo_pattern_create_linear(0, 0, 3840, 2160);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.3, 0.8, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.9, 0.6, 0.1, 0.7);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        // The factors spread the circles over the picture: number 100 is centred on (2020, 980)
        // with radius 40.
        for (int i = 0; i < 200; ++i) {
            cairo_set_source_rgba(cr, (i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0, 0.5);
            cairo_arc(cr, (i * 97) % 3840, (i * 53) % 2160, 20 + i % 80, 0, 6.283);
            cairo_fill(cr);
        }
        cairo_pattern_destroy(g);
        cairo_destroy(cr);
        Bytes out;
        cairo_surface_write_to_png_stream(s, write_bytes, &out);
        cairo_surface_destroy(s);
        return out;
    }();
    return bytes;
}

// Decodes with Cairo on the blocking pool and answers with ImageDecoded on the main thread.
class BenchToolkit final : public testing::RecordingToolkit {
public:
    void decode_image(std::uint64_t request, zox_spec::BitmapId id, zox_spec::SharedBytes bytes) override {
        zox_async::blocking_pool::submit([this, request, id, bytes] {
            cairo_surface_t *s = decode_png(*bytes);
            // Starts as a failure and is replaced only when Cairo reports success, so an answer is
            // sent either way and the waiting task can finish.
            std::expected<zox_spec::BitmapInfo, zox_spec::ImageError> result =
                std::unexpected(zox_spec::ImageError::Undecodable);
            if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
                zox_spec::BitmapInfo info;
                info.pixels = {std::uint32_t(cairo_image_surface_get_width(s)),
                               std::uint32_t(cairo_image_surface_get_height(s))};
                info.has_alpha = true;
                result = info;
                // The map is filled on a pool thread and emptied in release_image, hence the lock.
                // The surface is stored before the answer is posted, so a release that follows the
                // answer finds it.
                std::lock_guard lock(mutex_);
                surfaces_[id] = s;
            } else {
                cairo_surface_destroy(s);
            }
            zox_reactive::on_main([this, request, result] {
                send(zox_spec::NodeId::application(), zox_spec::Event::ImageDecoded{request, result});
            });
        });
    }
    void release_image(zox_spec::BitmapId id) override {
        std::lock_guard lock(mutex_);
        // An id without a surface, such as one whose decode failed, is passed over.
        if (auto it = surfaces_.find(id); it != surfaces_.end()) {
            cairo_surface_destroy(it->second);
            surfaces_.erase(it);
        }
    }

private:
    std::mutex mutex_;
    std::map<zox_spec::BitmapId, cairo_surface_t *> surfaces_;
};

struct World {
    testing::RecordingPlatform &platform = testing::test_platform();
    BenchToolkit toolkit;
    World() {
        auto view = toolkit.create_window(800, 600);
        toolkit.set_event_sink([](zox_spec::NodeId node, zox_spec::Event event) {
            enqueue_native_event(node, std::move(event));
        });
        install_tree(std::make_unique<Tree>(toolkit, view, 800, 600));
    }
    // Runs posted jobs until `done`, waiting for pool threads between rounds.
    template <class F> void run_until(F done) {
        // The condition is tested first, so finished work runs no further jobs. The thread yields
        // only when the queue had nothing due, to let pool threads go on. If the condition never
        // comes true, this does not return.
        while (!done())
            if (platform.run_due() == 0)
                std::this_thread::yield();
    }
};

// Never deleted, so the installed tree and the pool jobs, which refer to the toolkit inside it,
// find it alive to the end of the program.
World &world() {
    static World *w = new World();
    return *w;
}

zox_async::Async<void> await_pool(int *left) {
    auto r = co_await zox_async::spawn_blocking([] { return 1; });
    benchmark::DoNotOptimize(r);
    // A plain int will do, since the task resumes on the main thread, where run_until reads it.
    // The int must last until the task gets here.
    --*left;
}

void poll_10k_tasks(benchmark::State &state) {
    World &w = world();
    for (auto _ : state) {
        int left = 10'000;
        for (int i = 0; i < 10'000; ++i)
            present::task(await_pool(&left));
        w.run_until([&] { return left == 0; });
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
    // Making, cloning, waking by reference and dropping a task's waker, without the post.
    std::uint64_t before = allocations.load();
    // Each round makes a waker, copies it and drops both at the closing brace. The mean is taken
    // over 1,000 rounds: 2,000 allocations would show as 2.
    for (int i = 0; i < 1000; ++i) {
        zox_async::Waker a = zox_async::Waker::from_raw(present::raw_waker(1'000'000'000));
        zox_async::Waker b = a;
        benchmark::DoNotOptimize(b);
    }
    state.counters["waker_allocs"] = double(allocations.load() - before) / 1000.0;
    // A wake through the posters to the platform's queue, run to its end.
    before = allocations.load();
    for (int i = 0; i < 1000; ++i)
        zox_async::Waker::from_raw(present::raw_waker(1'000'000'000)).wake();
    // Run before the counter is read, so that allocations made while the wakes are carried out
    // count too.
    w.platform.run_due();
    state.counters["allocs_per_wake_with_post"] = double(allocations.load() - before) / 1000.0;
}
BENCHMARK(poll_10k_tasks)->Unit(benchmark::kMillisecond);

void post_10k(benchmark::State &state) {
    World &w = world();
    for (auto _ : state) {
        int left = 10'000;
        for (int i = 0; i < 10'000; ++i)
            w.platform.post([&left] { --left; });
        w.run_until([&] { return left == 0; });
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(post_10k)->Unit(benchmark::kMillisecond);

// 25 submenus of 20 items make the 500. The variant goes into the submenu titles: submenu 3 of
// variant 7 is Menu 3.7. Each call registers its actions anew, so two menus of one variant share
// their titles but not their registrations.
std::vector<zox_spec::MenuItem> menu_500(int variant, std::vector<std::uint64_t> &ids) {
    std::vector<zox_spec::MenuItem> menu;
    for (int s = 0; s < 25; ++s) {
        std::vector<zox_spec::MenuItem> items;
        for (int i = 0; i < 20; ++i) {
            std::uint64_t id = menu::register_menu_action([] {});
            ids.push_back(id);
            items.push_back(zox_spec::MenuItem::item("Item " + std::to_string(i), id));
        }
        menu.push_back(zox_spec::MenuItem::submenu(
            "Menu " + std::to_string(s) + "." + std::to_string(variant), std::move(items)));
    }
    return menu;
}

void menu_500_new_shape(benchmark::State &state) {
    World &w = world();
    int variant = 0;
    for (auto _ : state) {
        std::vector<std::uint64_t> ids;
        menu::set_app_menu(menu_500(++variant, ids));
        // Empties the recording toolkit's log, so it does not grow from one iteration to the next.
        w.toolkit.clear_calls();
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(menu_500_new_shape)->Unit(benchmark::kMicrosecond);

void menu_500_same_shape(benchmark::State &state) {
    World &w = world();
    std::vector<std::uint64_t> ids;
    // Sets the menu once before the timing, so the first timed call already meets the same titles.
    // The other menu benchmarks do not use variant -1.
    menu::set_app_menu(menu_500(-1, ids));
    for (auto _ : state) {
        std::vector<std::uint64_t> fresh;
        menu::set_app_menu(menu_500(-1, fresh));
    }
    w.toolkit.clear_calls();
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(menu_500_same_shape)->Unit(benchmark::kMicrosecond);

void menu_500_dispatch(benchmark::State &state) {
    std::vector<std::uint64_t> ids;
    menu::set_app_menu(menu_500(-2, ids));
    // The actions are empty, so the time is that of finding and calling them, 500 per iteration.
    for (auto _ : state)
        for (std::uint64_t id : ids)
            menu::dispatch_menu_action(id);
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(menu_500_dispatch)->Unit(benchmark::kMicrosecond);

zox_async::Async<void> decode_task(zox_spec::SharedBytes bytes, bool *ok) {
    auto bitmap = co_await image::decode(std::move(bytes));
    *ok = bitmap.has_value() && bitmap->info().pixels.width == 3840;
}

void decode_4k_png(benchmark::State &state) {
    World &w = world();
    auto bytes = std::make_shared<const Bytes>(png_4k());
    for (auto _ : state) {
        bool ok = false;
        auto h = present::task(decode_task(bytes, &ok));
        w.run_until([&] { return h.is_finished(); });
        if (!ok)
            state.SkipWithError("decode failed");
        w.toolkit.clear_calls();
    }
}
BENCHMARK(decode_4k_png)->Unit(benchmark::kMillisecond);

void decode_4k_png_direct(benchmark::State &state) {
    const Bytes &bytes = png_4k();
    for (auto _ : state) {
        cairo_surface_t *s = decode_png(bytes);
        // An error surface has width 0, so this test also catches a failed decode.
        if (cairo_image_surface_get_width(s) != 3840)
            state.SkipWithError("decode failed");
        cairo_surface_destroy(s);
    }
}
BENCHMARK(decode_4k_png_direct)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
