/*
 * Tracks, per thread, which keys failed to persist and which store removals go to. remove_checked
 * picks the installed store or the native one, asks for a lasting removal and passes the outcome
 * to note_persistence, which updates the failure list.
 */
#include "zox_part_preferences/typed/persistence.h"

#include "zox_part_preferences/typed/native_store.h"
#include "zox_process/core/borrow_cell.h"
#include "zox_process/log/log.h"
#include "zox_reactive/scope.h"

#include <algorithm>
#include <optional>

namespace zox_part_preferences::typed {

namespace {

// A null store means the user defaults; failures stays empty until the list is first asked for.
struct ThreadState {
    zox_process::BorrowCell<std::shared_ptr<Store>> store;
    std::optional<FailureList> failures;
};

ThreadState &state() {
    static thread_local zox_process::ThreadRoot<ThreadState> root;
    if (!zox_process::ThreadRoot<ThreadState>::alive())
        zox_process::panic(zox_process::kThreadLocalDestroyed);
    return root.get();
}

FailureList &failure_list() {
    auto &s = state();
    if (!s.failures) {
        // Owned by no caller's scope: the list lasts as long as the thread's runtime.
        FailureList list =
            zox_reactive::Scope::detached().enter([] { return FailureList(std::vector<std::string>{}); });
        // Checked again because creating the list runs other code: had that code come back here
        // and filled the slot, the assignment would replace a list already handed out.
        if (s.failures)
            zox_process::panic("reentrant init");
        s.failures = list;
    }
    return *s.failures;
}

} // namespace

FailureList persistence_failures() {
    return failure_list();
}

void note_persistence(std::string_view key, bool ok) {
    FailureList list = failure_list();
    std::vector<std::string> keys = list.get_untracked();
    // Decides whether the list changes at all: a repeated failure or a repeated success leaves it
    // untouched, though each failure is still logged.
    bool listed = std::find(keys.begin(), keys.end(), key) != keys.end();
    if (!ok) {
        ZOX_LOG_AT(zox_process::log::Level::Warn, "zox_part_preferences::typed",
                   "zox-part-preferences: the store refused to write `" + std::string(key) +
                       "`; the value will not survive a relaunch");
        if (!listed)
            list.update([&](std::vector<std::string> &keys) { keys.emplace_back(key); });
    } else if (listed) {
        list.update([&](std::vector<std::string> &keys) { std::erase(keys, key); });
    }
}

void remove_checked(std::string_view key) {
    // Copies the pointer out so that the borrow ends before the store runs. The copy also keeps
    // the store alive if it is replaced during the call.
    std::shared_ptr<Store> store = state().store.with([](const std::shared_ptr<Store> &s) { return s; });
    bool lasting = store ? store->remove_lasting(key) : NativeStore().remove_lasting(key);
    // Gives up this reference before the failure list is updated, so this call no longer keeps a
    // replaced store alive.
    store.reset();
    note_persistence(key, lasting);
}

std::shared_ptr<Store> install_store(std::shared_ptr<Store> store) {
    return state().store.with_mut(
        [&](std::shared_ptr<Store> &slot) { return std::exchange(slot, std::move(store)); });
}

} // namespace zox_part_preferences::typed
