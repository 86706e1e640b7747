#pragma once
// The per-thread reactive runtime: the node and scope maps, the observer stack,
// the pending list and the flags of the flush. Reached only through with_rt,
// held as briefly as possible and never while user code runs.
#include "zox_reactive/kernel/node.h"
#include "zox_reactive/kernel/scope_data.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_process/core/slot_map.h"
#include "zox_reactive/post/spawner.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <source_location>
#include <vector>

namespace zox_reactive {

using Hook = std::shared_ptr<std::function<void()>>;

struct SiteLess {
    bool operator()(const std::source_location &a, const std::source_location &b) const;
};

// Values taken out of the runtime so that their destructors (user code) run
// after it is released.
struct Graveyard {
    std::vector<std::shared_ptr<void>> values;
    Cleanups callables;
};

// A pending reaction with its flush order (priority, depth, sequence).
struct DrainOrder {
    std::uint8_t priority;
    std::uint32_t depth;
    std::uint64_t sequence;
    NodeKey key;
};

struct Runtime {
    zox_process::SlotMap<NodeKey, Node> nodes;
    zox_process::SlotMap<ScopeKey, ScopeData> scopes;
    std::vector<NodeKey> observer_stack; // a null key records nothing
    std::vector<NodeKey> pending;
    std::vector<Hook> turn_end_hooks;
    Cleanups turn_end_callbacks;
    ScopeKey root;
    ScopeKey owner;
    std::set<std::source_location, SiteLess> disposed_write_sites;
    std::uint64_t clock = 1;
    std::uint64_t next_sequence = 0;
    Hook scheduler;
    std::shared_ptr<Spawner> spawner;
    std::uint32_t batch_depth = 0;
    bool flushing = false;
    bool flush_scheduled = false;

    // Kernel bookkeeping, kept here so that the flush reuses its buffers.
    LinkPool links;
    std::vector<NodeKey> draining; // the list taken by the drain under way
    std::size_t drain_next = 0;    // its first untaken entry
    std::uint64_t round = 0;       // names the flush round for the run counters
    std::vector<std::pair<NodeKey, NodeState>> mark_work;
    std::vector<NodeKey> walk;
    std::vector<DrainOrder> order_scratch;
    Cleanups callback_scratch;
    std::vector<Hook> hook_scratch;

    Runtime();

    NodeKey create_node(NodeKind kind, ScopeKey owner, std::source_location site);
    void track_read(NodeKey key);
    std::optional<NodeKey> active_run() const;
    // Unlinks the node from all its sources and hands back its clean-ups.
    Cleanups clear_sources(NodeKey key);
    void mark_observers(NodeKey key, NodeState level);
    // Drops a reaction's queued mark and sets it clean so that the next write
    // of a source queues it again (after recovery or the re-run cap).
    void disarm(NodeKey key);
    void remove_node(NodeKey key, Cleanups &cleanups, Graveyard &dropped);

private:
    void unlink(std::uint32_t link);
};

namespace detail {
// Set while this thread's runtime exists: the fast path of every access.
extern thread_local constinit zox_process::BorrowCell<Runtime> *current_runtime;
zox_process::BorrowCell<Runtime> &create_runtime();
} // namespace detail

inline zox_process::BorrowCell<Runtime> &runtime_cell() {
    if (zox_process::BorrowCell<Runtime> *rt = detail::current_runtime) [[likely]]
        return *rt;
    return detail::create_runtime();
}
// False once the thread's runtime was destroyed (at thread exit).
bool runtime_usable();

// Runs f with this thread's runtime borrowed exclusively.
template <class F> decltype(auto) with_rt(F &&f) {
    return runtime_cell().with_mut(std::forward<F>(f));
}

} // namespace zox_reactive
