/*
 * Drives per-frame callbacks, window by window, from single-shot frame requests. arm asks the
 * installed requester for one stamp when a window has an active consumer; tick checks the stamp's
 * generation, runs the window's consumers in one reactive batch and arms the next frame. Pausing,
 * removing or suspending goes through reconcile, which retires a request that is no longer needed.
 * The driver state is per thread and sits behind a borrow, so callbacks and cancels are moved out
 * and run after the borrow ends.
 */
#include "zox_core/frame/frame.h"

#include "zox_core/state/tls_root.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/tree/window_functions.h"

#include "zox_spec/anim/frame_timestamp.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/scope.h"

#include "zox_process/ffi_guard/contain.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zox_core::frame {

using zox_spec::FrameStamp;

namespace {

State &state() {
    return *tls().frame;
}

// Callbacks, cancels and the requester must not be called inside f, because they may come back to
// the driver while it is borrowed.
template <class F> decltype(auto) with_driver(F &&f) {
    return state().driver.with_mut(std::forward<F>(f));
}

bool has_active(const Driver &d, RNode window) {
    return std::any_of(d.consumers.begin(), d.consumers.end(),
                       [&](const auto &c) { return c.second.window == window && c.second.active; });
}

// Ends the window's outstanding request unless an active consumer still wants
// frames; the caller runs the answered cancel after the driver is released.
Cancel reconcile(RNode window) {
    return with_driver([&](Driver &d) -> Cancel {
        if (!d.suspended && has_active(d, window))
            return {};
        auto source = d.sources.find(window);
        if (source == d.sources.end())
            return {};
        // A stamp already on its way carries the old number: after a change from 5 to 6, tick with
        // 5 finds a mismatch and runs no callback.
        ++source->second.generation;
        source->second.pending = false;
        source->second.ticking = false;
        return std::move(source->second.cancel);
    });
}

void reconcile_and_arm(RNode window) {
    if (Cancel cancel = reconcile(window))
        cancel();
    arm(window);
}

bool usable_time(double seconds) {
    // The upper bound is 2 to the power 64. In tick, a stamp that fails this test still uses up
    // its request, but no callback runs and the next frame is armed if a consumer is active.
    return std::isfinite(seconds) && seconds >= 0.0 && seconds < 18446744073709551616.0;
}

// Snapshot of a consumer for one tick. The shared pointer keeps the callback alive if it is
// removed while it runs, and the epoch shows whether it was paused, resumed or suspended since.
struct Collected {
    std::uint64_t id;
    std::uint64_t epoch;
    std::shared_ptr<Callback> callback;
};

void tick(RNode window, std::uint64_t generation, FrameStamp stamp) {
    // The first value stays at the earliest stamp and the second follows the latest; uptime_secs
    // reads the pair. This happens before the generation check, so a superseded stamp counts too.
    state().stamps.with_mut([&](auto &stamps) {
        double first = stamps ? stamps->first : stamp.timestamp;
        stamps = std::pair{first, stamp.timestamp};
    });

    bool spent = false;
    Cancel spent_cancel;
    std::vector<Collected> collected;
    with_driver([&](Driver &d) {
        auto source = d.sources.find(window);
        if (source == d.sources.end() || !source->second.pending || source->second.generation != generation)
            return;
        spent = true;
        source->second.pending = false;
        spent_cancel = std::move(source->second.cancel);
        if (!usable_time(stamp.timestamp))
            return;
        // While this is set, arm makes no request, so subscribing from a callback waits for the
        // single arm at the end of the tick.
        source->second.ticking = true;
        for (const auto &[id, c] : d.consumers)
            if (c.window == window && c.active)
                collected.push_back(Collected{id, c.epoch, c.callback});
    });
    spent_cancel = {}; // the request is spent: dropped, not called
    // Cancelled or superseded: nothing changes.
    if (!spent)
        return;
    // Ids only grow, so this is the order of subscription.
    std::stable_sort(collected.begin(), collected.end(),
                     [](const Collected &a, const Collected &b) { return a.id < b.id; });

    zox_reactive::batch([&] {
        for (const Collected &entry : collected) {
            // Looked up again for each entry, because an earlier callback in this tick may have
            // paused or removed a later one.
            std::optional<Frame> frame = with_driver([&](Driver &d) -> std::optional<Frame> {
                auto c = d.consumers.find(entry.id);
                if (c == d.consumers.end() || !c->second.active || c->second.epoch != entry.epoch)
                    return std::nullopt;
                std::optional<double> prev = c->second.last;
                double now = stamp.timestamp;
                // Time does not run backwards for a consumer. With last at 10.0, a stamp of 10.5
                // gives t 10.5 and delta 0.5, and a stamp of 9.5 gives t 10.0 and delta 0. Without
                // a last value, as on the first frame or after a resume, delta is 0.
                double t = prev ? std::max(now, *prev) : now;
                double delta = prev ? t - *prev : 0.0;
                c->second.last = t;
                Frame f{Duration(t), Duration(delta), std::nullopt};
                // A target that is not finite, is negative or lies before t leaves the deadline
                // empty.
                if (stamp.target && std::isfinite(*stamp.target) && *stamp.target >= 0.0 &&
                    *stamp.target >= t)
                    f.deadline = Duration(*stamp.target);
                return f;
            });
            if (!frame)
                continue;
            Callback &cb = *entry.callback;
            Control control = Control::Stop;
            // A callback that is already running is not entered again; control then keeps its
            // initial Stop.
            if (!cb.running) {
                cb.running = true;
                control = zox_process::ffi_guard::contain(Control::Stop, [&] { return cb.fn(*frame); });
                cb.running = false;
            }
            if (control == Control::Stop)
                with_driver([&](Driver &d) {
                    auto c = d.consumers.find(entry.id);
                    // Stop deactivates but does not remove, so resume can start the consumer
                    // again. A changed epoch means a pause, resume or suspend came in meanwhile,
                    // and that newer state stands.
                    if (c != d.consumers.end() && c->second.epoch == entry.epoch) {
                        c->second.active = false;
                        c->second.last.reset();
                    }
                });
        }
    });
    zox_reactive::flush_now();

    with_driver([&](Driver &d) {
        if (auto source = d.sources.find(window); source != d.sources.end())
            source->second.ticking = false;
    });
    reconcile_and_arm(window);
}

std::optional<RNode> window_of(std::uint64_t id) {
    return with_driver([&](Driver &d) -> std::optional<RNode> {
        auto c = d.consumers.find(id);
        return c == d.consumers.end() ? std::nullopt : std::optional(c->second.window);
    });
}

void remove_consumer(std::uint64_t id) {
    std::shared_ptr<Callback> dropped;
    std::optional<RNode> window = with_driver([&](Driver &d) -> std::optional<RNode> {
        auto c = d.consumers.find(id);
        if (c == d.consumers.end())
            return std::nullopt;
        RNode w = c->second.window;
        // Moved out so that it is destroyed after the borrow; its captures may hold a FrameHandle
        // whose destructor calls back into here.
        dropped = std::move(c->second.callback);
        d.consumers.erase(c);
        return w;
    });
    dropped.reset();
    if (window)
        reconcile_and_arm(*window);
}

} // namespace

// --- FrameClock and FrameHandle ---

FrameClock FrameClock::current() {
    return FrameClock(current_window());
}

FrameHandle FrameClock::subscribe(FrameFn callback) const {
    // A consumer starts active at epoch 0 with no last time. The caller must keep the returned
    // handle, since destroying it removes the subscription.
    std::uint64_t id = with_driver([&](Driver &d) {
        std::uint64_t fresh = ++d.last_id;
        d.consumers.emplace(fresh,
                            Consumer{window_, std::make_shared<Callback>(Callback{std::move(callback)}), true,
                                     0, std::nullopt});
        return fresh;
    });
    arm(window_);
    return FrameHandle(id);
}

void FrameClock::request(std::move_only_function<void(const Frame &)> callback) const {
    // The consumer removes itself once it ran, so nothing of it stays behind.
    auto once = std::make_shared<std::move_only_function<void(const Frame &)>>(std::move(callback));
    // The id is known only once subscribe returns, so the callback shares a cell that is filled in
    // afterwards from release, which also stops the handle's destructor from removing the
    // subscription.
    auto id = std::make_shared<std::uint64_t>(0);
    FrameHandle handle = subscribe([once, id](const Frame &f) {
        auto run = std::move(*once);
        *once = nullptr;
        if (run)
            run(f);
        std::uint64_t own = *id;
        // Removed after this tick's bookkeeping, outside the running callback.
        zox_reactive::at_turn_end([own] { remove_consumer(own); });
        return Control::Stop;
    });
    *id = handle.release();
}

FrameHandle &FrameHandle::operator=(FrameHandle &&other) noexcept {
    if (this != &other) {
        // The handle given up here cancels its subscription as it goes.
        FrameHandle previous(std::exchange(id_, std::exchange(other.id_, 0)));
    }
    return *this;
}

std::uint64_t FrameHandle::release() {
    return std::exchange(id_, 0);
}

FrameHandle::~FrameHandle() {
    // Zero marks a handle that owns nothing. The second test covers thread state that has already
    // been torn down.
    if (id_ == 0 || !alive())
        return;
    try {
        remove_consumer(id_);
    } catch (...) {
        // A panic must not leave a destructor; the subscription is dropped regardless.
    }
}

void FrameHandle::pause() const {
    set_active(id_, false);
}

void FrameHandle::resume() const {
    set_active(id_, true);
}

void FrameHandle::cancel() {
    // Cleared first, so the destructor that follows does nothing more.
    remove_consumer(std::exchange(id_, 0));
}

void FrameHandle::in_scope() {
    std::uint64_t id = std::exchange(id_, 0);
    if (id != 0)
        zox_reactive::Scope::current().on_cleanup([id] { remove_consumer(id); });
}

bool FrameHandle::is_active() const {
    return with_driver([&](Driver &d) {
        auto c = d.consumers.find(id_);
        return c != d.consumers.end() && c->second.active;
    });
}

void request(std::move_only_function<void(const Frame &)> callback) {
    FrameClock::current().request(std::move(callback));
}

// --- The driver ---

void set_active(std::uint64_t id, bool active) {
    bool exists = with_driver([&](Driver &d) {
        auto c = d.consumers.find(id);
        if (c == d.consumers.end())
            return false;
        // Only a real change raises the epoch, which makes a running tick skip its snapshot of
        // this consumer. Dropping last keeps the paused time out of the next delta.
        if (c->second.active != active) {
            c->second.active = active;
            ++c->second.epoch;
            c->second.last.reset();
        }
        return true;
    });
    if (exists)
        if (std::optional<RNode> window = window_of(id))
            reconcile_and_arm(*window);
}

void arm(RNode window) {
    Requester requester;
    std::uint64_t generation = 0;
    bool wanted = with_driver([&](Driver &d) {
        if (d.suspended || !d.requester || !has_active(d, window))
            return false;
        Source &source = d.sources[window];
        if (source.pending || source.ticking)
            return false;
        // Marked pending under the borrow, before the requester runs, so a second arm meanwhile
        // asks for nothing.
        generation = ++source.generation;
        source.pending = true;
        requester = d.requester;
        return true;
    });
    if (!wanted)
        return;
    Cancel cancel =
        (*requester)(window, [window, generation](FrameStamp stamp) { tick(window, generation, stamp); });
    Cancel unused = with_driver([&](Driver &d) -> Cancel {
        auto source = d.sources.find(window);
        if (source == d.sources.end())
            return std::move(cancel);
        Cancel before = std::exchange(source->second.cancel, std::move(cancel));
        return before;
    });
    unused = {}; // dropped, not called
}

void suspend(bool suspended) {
    std::vector<RNode> windows;
    bool changed = with_driver([&](Driver &d) {
        if (d.suspended == suspended)
            return false;
        d.suspended = suspended;
        // Inactive consumers are reset too, so time spent suspended does not show up as a long
        // delta.
        for (auto &[id, c] : d.consumers) {
            c.last.reset();
            ++c.epoch;
            if (std::find(windows.begin(), windows.end(), c.window) == windows.end())
                windows.push_back(c.window);
        }
        for (auto &[window, source] : d.sources)
            if (std::find(windows.begin(), windows.end(), window) == windows.end())
                windows.push_back(window);
        return true;
    });
    if (!changed)
        return;
    std::sort(windows.begin(), windows.end());
    for (RNode window : windows)
        reconcile_and_arm(window);
}

void lifecycle(zox_spec::Lifecycle phase) {
    using zox_spec::Lifecycle;
    // If both phases arrive in one return to the foreground, the second changes nothing, because
    // suspend ignores a repeated value.
    if (phase == Lifecycle::DidBecomeActive || phase == Lifecycle::WillEnterForeground)
        suspend(false);
    else if (phase == Lifecycle::DidEnterBackground)
        suspend(true);
}

void forget_window(RNode window) {
    std::vector<std::shared_ptr<Callback>> dropped;
    Cancel cancel = with_driver([&](Driver &d) -> Cancel {
        for (auto it = d.consumers.begin(); it != d.consumers.end();) {
            if (it->second.window == window) {
                dropped.push_back(std::move(it->second.callback));
                it = d.consumers.erase(it);
            } else {
                ++it;
            }
        }
        auto source = d.sources.find(window);
        if (source == d.sources.end())
            return {};
        // With the source gone, a late stamp for this window finds nothing in tick and runs no
        // callback.
        Cancel taken = std::move(source->second.cancel);
        d.sources.erase(source);
        return taken;
    });
    dropped.clear();
    if (cancel)
        cancel();
}

void forget_all() {
    std::vector<std::shared_ptr<Callback>> dropped;
    std::vector<Cancel> cancels;
    with_driver([&](Driver &d) {
        for (auto &[id, c] : d.consumers)
            dropped.push_back(std::move(c.callback));
        d.consumers.clear();
        for (auto &[window, source] : d.sources)
            if (source.cancel)
                cancels.push_back(std::move(source.cancel));
        d.sources.clear();
    });
    // Outside the driver: a callback's captures may cancel handles as they go.
    dropped.clear();
    for (Cancel &cancel : cancels)
        cancel();
}

void install_frame_requester(Requester requester) {
    // This does not arm anything: a consumer subscribed earlier waits until something else arms
    // its window.
    with_driver([&](Driver &d) { d.requester = std::move(requester); });
}

Requester tree_frame_requester() {
    return std::make_shared<const std::function<Cancel(RNode, StampFn)>>(
        [](RNode window, StampFn frame) -> Cancel {
            // The callback is stored under an id, and the tree's request carries only that id.
            // Cancelling removes the stored entry, so a stamp that still arrives finds nothing to
            // call.
            std::uint64_t id = native::register_(std::move(frame));
            auto ask = [window, id] {
                with_tree([&](TreeOps &tree) {
                    tree.request_frame(window, [id](FrameStamp stamp) { native::deliver(id, stamp); });
                });
            };
            // Asked from inside a tree operation, the request waits until it ends.
            if (tls().tree.tree.is_borrowed())
                run_posted_or_defer(ask);
            else
                ask();
            return [id] { native::cancel(id); };
        });
}

std::size_t frame_consumer_count() {
    return with_driver([](Driver &d) {
        return std::size_t(std::count_if(d.consumers.begin(), d.consumers.end(),
                                         [](const auto &c) { return c.second.active; }));
    });
}

std::optional<std::uint64_t> uptime_secs() {
    return state().stamps.with([](const auto &stamps) -> std::optional<std::uint64_t> {
        if (!stamps)
            return std::nullopt;
        // Fractions are cut off: 12.9 seconds give 12. The max turns a negative span, from a clock
        // that stepped back, into 0.
        double span = std::max(stamps->second - stamps->first, 0.0);
        return std::uint64_t(span);
    });
}

double now_secs() {
    // The time source lives in thread state, so it must not be touched after teardown;
    // frame_timestamp answers then, and also when no source is set.
    if (!tls_gone())
        if (const std::function<double()> &source = state().time_source)
            return source();
    return zox_spec::frame_timestamp();
}

std::function<double()> set_time_source(std::function<double()> source) {
    return std::exchange(state().time_source, std::move(source));
}

bool alive() {
    return !tls_gone();
}

// --- Native frame callbacks ---

namespace native {

std::uint64_t register_(StampFn callback) {
    StampFn replaced;
    std::uint64_t id = state().natives.with_mut([&](NativeCallbacks &n) {
        std::uint64_t fresh = ++n.last_id;
        auto [it, inserted] = n.callbacks.try_emplace(fresh);
        replaced = std::exchange(it->second, std::move(callback));
        return fresh;
    });
    return id;
}

void deliver(std::uint64_t id, FrameStamp stamp) {
    // Taken out before the call, so each id fires at most once and the callback can register
    // another while it runs.
    StampFn callback = state().natives.with_mut([&](NativeCallbacks &n) -> StampFn {
        auto it = n.callbacks.find(id);
        if (it == n.callbacks.end())
            return {};
        StampFn taken = std::move(it->second);
        n.callbacks.erase(it);
        return taken;
    });
    if (callback)
        zox_process::ffi_guard::contain([&] { callback(stamp); });
}

void cancel(std::uint64_t id) {
    StampFn dropped = state().natives.with_mut([&](NativeCallbacks &n) -> StampFn {
        auto it = n.callbacks.find(id);
        if (it == n.callbacks.end())
            return {};
        StampFn taken = std::move(it->second);
        n.callbacks.erase(it);
        return taken;
    });
}

} // namespace native

} // namespace zox_core::frame
