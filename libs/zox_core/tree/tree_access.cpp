/*
 * Installs, replaces and tears down the tree kept in the thread's storage, and runs the work that
 * has to wait until nobody holds it. An access made through with_tree ends in the epilogue, which
 * pumps events if a pump was requested and then drains the deferred jobs. A job posted while the
 * slot is borrowed joins that queue, otherwise it runs at once; both paths use the same
 * containment, so a throwing job is logged and not passed on to the caller. The slot, the queue
 * and the pump flags belong to the thread, while the contained-panic observer is shared by the
 * process.
 */
#include "zox_core/tree/tree_access.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/appearance/appearance.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/frame/frame.h"
#include "zox_core/gesture/gesture.h"
#include "zox_core/image/image.h"
#include "zox_core/lifecycle/lifecycle.h"
#include "zox_core/menu/menu.h"
#include "zox_core/nav/nav.h"
#include "zox_core/status/status.h"
#include "zox_core/windows/windows.h"

#include "zox_reactive/kernel/graph.h"

#include "zox_process/log/log.h"

#include <atomic>
#include <exception>
#include <string>

namespace zox_core {

namespace detail {
void access_epilogue() {
    TreeGroup &t = tls().tree;
    // Inside a running pump, its own accesses leave the queue to it and the
    // deferred jobs to its end, so they still run after the pump.
    if (t.pump_active) {
        t.pump_pending = false;
        return;
    }
    // Read and cleared before pumping, so a flag set during pump_events is not wiped by this call
    // afterwards.
    bool pending = std::exchange(t.pump_pending, false);
    if (pending)
        pump_events();
    run_deferred();
}
} // namespace detail

bool has_tree() {
    if (tls_gone())
        return false;
    auto &cell = tls().tree.tree;
    // Tested before the read, because a shared read stops while the slot is mutably held.
    if (cell.is_mutably_borrowed())
        return true;
    return cell.with([](const std::unique_ptr<TreeOps> &t) { return bool(t); });
}

bool tree_absent() {
    if (tls_gone())
        return true;
    auto &cell = tls().tree.tree;
    if (cell.is_mutably_borrowed())
        return false;
    return cell.with([](const std::unique_ptr<TreeOps> &t) { return !t; });
}

bool is_mounted() {
    return tls().tree.tree.with([](const std::unique_ptr<TreeOps> &t) { return bool(t); });
}

zox_spec::Support capability(std::uint8_t ordinal) {
    return with_tree([&](TreeOps &tree) { return tree.capability(ordinal); });
}

void install_tree(std::unique_ptr<TreeOps> tree) {
    nav::clear_controllers();
    std::unique_ptr<TreeOps> previous;
    // Taken before the move below, which leaves the parameter empty. The address stays good
    // because only the owning pointer moves, not the tree itself.
    zox_spec::Toolkit *toolkit = tree ? &tree->backend() : nullptr;
    tls().tree.tree.with_mut([&](std::unique_ptr<TreeOps> &slot) {
        previous = std::move(slot);
        slot = std::move(tree);
    });
    tls().tree.toolkit = toolkit;
    previous.reset(); // the earlier tree goes, outside the borrow
    appearance::note_appearance_changed();
    (void)appearance::palette_signal().get_untracked();
    image::canvas_exports();
}

void uninstall_tree() {
    image::reset();
    nav::clear_controllers();
    windows::reset_windows();
    status::reset_status();
    ambient::clear_windows();
    std::unique_ptr<TreeOps> taken;
    tls().tree.tree.with_mut([&](std::unique_ptr<TreeOps> &slot) { taken = std::move(slot); });
    // Cleared before the tree is destroyed, so nothing that runs in its destructor finds a pointer
    // to a toolkit that is going away.
    tls().tree.toolkit = nullptr;
    taken.reset();
    TreeGroup &t = tls().tree;
    // Emptied after the destruction, so events and pump requests left behind by the teardown go as
    // well.
    t.events.clear();
    t.pump_pending = false;
    t.event_observer.reset();
    // Its key would name a node of the next tree, whose store starts afresh.
    t.focused.reset();
}

void prepare_remount() {
    // Recovery runs on both sides of the teardown: first for state left by an earlier panic, then
    // for what the teardown itself leaves.
    zox_reactive::recover_from_panic();
    uninstall_tree();
    zox_reactive::recover_from_panic();
    // An animation still running holds its window's request, which the old tree never answers.
    frame::forget_all();
    lifecycle::reset_handlers();
    menu::reset_menus();
    gesture::forget_all();
}

void request_pump() {
    tls().tree.pump_pending = true;
}

void run_deferred() {
    for (;;) {
        // The batch is moved out before it runs, so a job that defers more work appends to the
        // live queue and not to the vector being iterated. The loop goes on until a batch comes
        // out empty; this picks up jobs deferred under with_tree_if_free, which has no epilogue of
        // its own.
        std::vector<DeferredJob> taken = std::move(tls().tree.deferred);
        tls().tree.deferred.clear();
        if (taken.empty())
            return;
        for (DeferredJob &job : taken)
            contain_posted_panic(std::move(job));
    }
}

void run_posted_or_defer(DeferredJob job) {
    if (tls_gone())
        return;
    TreeGroup &t = tls().tree;
    if (t.tree.is_borrowed()) {
        t.deferred.push_back(std::move(job));
        return;
    }
    contain_posted_panic(std::move(job));
}

void contain_posted_panic(DeferredJob job) {
    std::string cause;
    try {
        job();
        return;
    } catch (const std::exception &e) {
        cause = e.what();
    } catch (...) {
        cause = "unknown panic";
    }
    zox_process::log::warn("zox_core", "a posted main-thread task panicked and was contained — the app "
                                       "continues, but reactive/UI state may be inconsistent until the next "
                                       "interaction. Cause: " +
                                           cause);
    // Recovery comes before the notification, so the observer runs against a recovered runtime.
    zox_reactive::recover_from_panic();
    notify_contained_panic();
}

namespace {
std::atomic<ContainedPanicObserver> &observer_slot() {
    static std::atomic<ContainedPanicObserver> slot{nullptr};
    return slot;
}
} // namespace

void set_contained_panic_observer(ContainedPanicObserver observer) {
    ContainedPanicObserver expected = nullptr;
    // The exchange succeeds only while the slot is null, so a later observer is ignored without
    // notice. Passing null leaves an empty slot open for the next caller.
    observer_slot().compare_exchange_strong(expected, observer, std::memory_order_acq_rel);
}

void notify_contained_panic() {
    // The acquire load pairs with the exchange in set_contained_panic_observer, as the two may run
    // on different threads.
    if (ContainedPanicObserver observer = observer_slot().load(std::memory_order_acquire))
        observer();
}

} // namespace zox_core
