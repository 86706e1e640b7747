#pragma once
// The typed API's one door into the kernel: only this type can make the pass key
// the kernel's operations ask for, and every handle goes through it.
#include "zox_reactive/detail/scope_guard.h"
#include "zox_reactive/detail/thread_state.h"
#include "zox_reactive/kernel/runtime.h"

namespace zox_reactive::detail {

class Api {
public:
    // Nodes.
    static NodeKey create_signal(kernel::ValueCell *cell, ScopeKey owner, std::source_location site) {
        return runtime().create_signal(pass(), cell, owner, site);
    }
    // Under the current owner.
    static NodeKey create_signal_here(kernel::ValueCell *cell, std::source_location site) {
        return runtime().create_signal_here(pass(), cell, site);
    }
    static NodeKey create_memo(kernel::MemoBody *body, std::source_location site) {
        return runtime().create_memo(pass(), body, site);
    }
    static NodeKey create_reaction(kernel::ReactionBody *body, std::uint8_t priority,
                                   std::source_location site) {
        return runtime().create_reaction(pass(), body, priority, site);
    }
    static bool node_alive(NodeKey key) { return runtime().node_alive(pass(), key); }
    static void add_node_cleanup(NodeKey key, std::move_only_function<void()> f) {
        runtime().add_node_cleanup(pass(), key, std::move(f));
    }

    // Reads and writes.
    // The key by reference: its two halves are loaded where they are compared.
    static kernel::ValueCell *read(const NodeKey &key, bool track) {
        return runtime().read(pass(), key, track);
    }
    static void track(NodeKey key) { runtime().track(pass(), key); }
    static kernel::ValueCell *cell_for_write(NodeKey key, const void *type, std::source_location call_site) {
        return runtime().cell_for_write(pass(), key, type, call_site);
    }
    static void value_changed(NodeKey key) { runtime().value_changed(pass(), key); }
    template <class Store>
    static void write_plain(NodeKey key, const std::source_location &call_site, Store &&store) {
        runtime().write_plain(pass(), key, call_site, std::forward<Store>(store));
    }
    static std::vector<std::source_location> disposed_write_sites() {
        return runtime().disposed_write_sites(pass());
    }

    // Tracking.
    static std::optional<NodeKey> active_run() { return runtime().active_run(pass()); }
    static void push_untracked() { runtime().push_untracked(pass()); }
    static void pop_observer() { runtime().pop_observer(pass()); }
    // Runs f untracked; the runtime is looked up once for both ends (it lives
    // as long as the thread, so f cannot end it).
    template <class F> static decltype(auto) untracked(F &&f) {
        kernel::Runtime &rt = runtime();
        rt.push_untracked(pass());
        return restoring([&rt] { rt.pop_observer(pass()); }, std::forward<F>(f));
    }
    // The same, for a reaction's body inside its own run (so the thread's
    // runtime is there).
    template <class F> static decltype(auto) untracked_in_run(F &&f) {
        kernel::Runtime &rt = *current_runtime;
        rt.push_untracked_in_run(pass());
        return restoring([&rt] { rt.pop_observer_in_run(pass()); }, std::forward<F>(f));
    }

    // Owners.
    static ScopeKey current_owner() { return runtime().current_owner(pass()); }
    static ScopeKey swap_owner(ScopeKey owner) { return runtime().swap_owner(pass(), owner); }
    static ScopeKey root_scope() { return runtime().root_scope(pass()); }
    static ScopeKey create_scope(ScopeKey parent) { return runtime().create_scope(pass(), parent); }
    static ScopeKey create_detached() { return runtime().create_detached(pass()); }
    static bool scope_alive(ScopeKey key) { return runtime().scope_alive(pass(), key); }
    static void on_cleanup(ScopeKey key, std::move_only_function<void()> f) {
        runtime().on_cleanup(pass(), key, std::move(f));
    }
    static void dispose(ScopeKey key) { runtime().dispose(pass(), key); }
    static void provide(ScopeKey key, std::type_index type, std::shared_ptr<void> value) {
        runtime().provide(pass(), key, type, std::move(value));
    }
    static std::shared_ptr<void> find_context(ScopeKey key, std::type_index type) {
        return runtime().find_context(pass(), key, type);
    }

    // The flush.
    static void flush_sync() { runtime().flush_sync(pass()); }
    static void flush_now() { runtime().flush_now(pass()); }
    static void at_turn_end(std::move_only_function<void()> f) {
        runtime().at_turn_end(pass(), std::move(f));
    }
    static void on_turn_end(std::function<void()> f) { runtime().on_turn_end(pass(), std::move(f)); }
    static void install_scheduler(std::function<void()> f) {
        runtime().install_scheduler(pass(), std::move(f));
    }
    static void enter_batch() { runtime().enter_batch(pass()); }
    static void lower_batch() { runtime().lower_batch(pass()); }
    static void flush_after_batch() { runtime().flush_after_batch(pass()); }

    static void recover_from_panic() {
        if (runtime_usable()) // nothing to reset once the thread's runtime is gone
            runtime().recover_from_panic(pass());
    }

private:
    static kernel::Badge<Api> pass() { return {}; }
};

} // namespace zox_reactive::detail
