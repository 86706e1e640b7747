#pragma once
// The kernel operations the typed API is built on. They know nodes, cells and
// bodies, never value types; each takes the runtime for one short access.
#include "zox_reactive/kernel/node.h"
#include "zox_reactive/kernel/node_body.h"
#include "zox_reactive/kernel/node_key.h"
#include "zox_reactive/kernel/scope_key.h"
#include "zox_reactive/kernel/value_cell.h"

#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

namespace zox_reactive {

// "file:line:column", as the messages print a creation site.
std::string format_site(const std::source_location &site);

// Creation.
NodeKey create_signal_node(std::shared_ptr<ValueCell> cell, ScopeKey owner, std::source_location site);
NodeKey create_memo_node(std::shared_ptr<MemoBody> body, std::source_location site);
// Creates a reaction under the current owner and runs it once at once.
NodeKey create_reaction(std::shared_ptr<ReactionBody> body, std::uint8_t priority, std::source_location site);

// Reading: brings a derived value up to date, records the read when `track`,
// and returns the value cell (null when the node is gone).
std::shared_ptr<ValueCell> cell_for_read(NodeKey key, bool track);
// Records a read without touching the value.
void track_read(NodeKey key);

// Writing: the node's cell when it is alive and holds `type`; otherwise null,
// and the call site joins the disposed-write sites.
std::shared_ptr<ValueCell> cell_for_write(NodeKey key, const void *type, std::source_location call_site);
// Stops when a read of the cell is in flight (the write would be lost).
void check_no_read_in_flight(const ValueCell &cell);
// After a changing write: stamps the node, marks its readers and asks for a flush.
void value_changed(NodeKey key);

// Tracking.
std::optional<NodeKey> active_run();
void push_untracked();
void pop_observer();

// Owners.
ScopeKey current_owner();
// Makes `owner` current and returns the previous owner.
ScopeKey swap_owner(ScopeKey owner);
ScopeKey root_scope();

// Derived values and reactions.
void refresh_memo(NodeKey key);
Cleanups clear_sources(NodeKey key);
void mark_observers(NodeKey key, NodeState level);
// A clean-up run before the node's next run, or when it is disposed.
void add_node_cleanup(NodeKey key, std::move_only_function<void()> f);
bool node_alive(NodeKey key);

// Used by the flush: runs a reaction (all steps on a re-run), and tells whether
// any source of a node in the check state changed since it last ran.
void run_reaction(NodeKey key, bool rerun);
bool sources_changed(NodeKey key);

// Resets the runtime after a panic was contained.
void recover_from_panic();

// Call sites of writes that found their signal disposed, each once.
std::vector<std::source_location> disposed_write_sites();

} // namespace zox_reactive
