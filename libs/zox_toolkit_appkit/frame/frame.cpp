/*
 * Collects one-shot callbacks per view and delivers them together from a single tick callback on
 * the view's widget. A request joins the source already waiting for its view, or creates one and
 * adds the tick; the tick then runs step, which empties the queue and decides whether the tick
 * stays. Sources sit in a per-thread table keyed by view, so the calls for one view belong on one
 * thread.
 */
#include "zox_toolkit_appkit/frame/frame.h"

#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_spec/anim/frame_timestamp.h"
#include "zox_spec/toolkit/native_view.h"

#include <memory>
#include <utility>
#include <vector>

namespace zox_toolkit_appkit::frame {
namespace pa = platform::appkit;

namespace {

struct Source {
    pa::Widget *view = nullptr;
    unsigned tick = 0;
    std::vector<FrameFn> pending;
};

struct Root {
    // Dropping a view's source (release sweeps it) takes its tick callback off.
    SideTable<std::shared_ptr<Source>> sources = SideTable<std::shared_ptr<Source>>::with_teardown(
        [](std::shared_ptr<Source> s) { pa::remove_tick(s->view, std::exchange(s->tick, 0)); });
};

Root &root() {
    Root &r = zox_process::thread_root<Root>(
        "zox_toolkit_appkit: per-thread tables used after the thread's storage was torn down");
    return r;
}

bool step(Key key, const pa::FrameTime &time) {
    // The queue is moved out before a callback runs, so a callback can call request for the same
    // view without changing the vector being walked.
    std::vector<FrameFn> due;
    bool found = root().sources.with(key, [&](std::shared_ptr<Source> &s) { due = std::move(s->pending); });
    if (!found)
        return false;
    zox_spec::FrameStamp stamp = stamp_of(time);
    for (FrameFn &f : due)
        if (f)
            f(stamp);
    // A request made during the delivery keeps the callback for the next frame.
    bool again = root()
                     .sources.with(key, [](std::shared_ptr<Source> &s) { return !s->pending.empty(); })
                     .value_or(false);
    // With nothing new queued the source leaves the table, and the next request adds a fresh tick.
    if (!again)
        root().sources.take(key);
    return again;
}

} // namespace

double seconds_of(std::int64_t monotonic_us) {
    double now = zox_spec::frame_timestamp();
    // Carries over the distance from the present, not the absolute value: with now at 50.0 s, a
    // time 16000 microseconds ahead gives 50.016.
    return now - double(pa::monotonic_us() - monotonic_us) / 1e6;
}

zox_spec::FrameStamp stamp_of(const pa::FrameTime &time) {
    zox_spec::FrameStamp stamp;
    stamp.timestamp = seconds_of(time.frame_us);
    if (time.predicted_us > 0)
        stamp.target = seconds_of(time.predicted_us);
    return stamp;
}

void request(pa::Widget *view, FrameFn callback) {
    if (!view)
        return;
    Key key = key_of(view_of(view));
    // Requests that meet a waiting one are all delivered, so none stays
    // registered with the core's frame clock.
    bool queued =
        root().sources.with(key, [&](std::shared_ptr<Source> &s) { s->pending.push_back(callback); });
    // The lambda above copies the callback, because it is still needed below when the view has no
    // source yet.
    if (queued)
        return;
    auto source = std::make_shared<Source>();
    source->view = view;
    source->pending.push_back(std::move(callback));
    // The tick captures the key and not the source, so step can find that the source is gone.
    source->tick = pa::add_tick(view, [key](const pa::FrameTime &time) { return step(key, time); });
    root().sources.insert(key, std::move(source));
}

bool waiting(pa::Widget *view) {
    return root().sources.contains(key_of(view_of(view)));
}

} // namespace zox_toolkit_appkit::frame
