#pragma once
// This thread's reactive runtime as code below the typed handles sees it: the
// run under way, the current owner, node clean-ups and recovery.
#include "zox_reactive/key.h"

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

namespace zox_reactive {

// "file:line:column", as the messages print a creation site.
std::string format_site(const std::source_location &site);

// Tracking: the node whose reads are being recorded, if any.
std::optional<NodeKey> active_run();
// Records a read of the node by the run under way.
void track_read(NodeKey key);
// Reads between these record nothing (untrack does both).
void push_untracked();
void pop_observer();

// Owners.
ScopeKey current_owner();
// Makes `owner` current and returns the previous owner.
ScopeKey swap_owner(ScopeKey owner);
ScopeKey root_scope();

// A clean-up run before the node's next run, or when it is disposed.
void add_node_cleanup(NodeKey key, std::move_only_function<void()> f);
bool node_alive(NodeKey key);

// Resets the runtime after a panic was contained.
void recover_from_panic();

// Call sites of writes that found their signal disposed, each once.
std::vector<std::source_location> disposed_write_sites();

} // namespace zox_reactive
