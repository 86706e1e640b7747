#pragma once
// The graph: nodes stored densely by slot, the links between them, reads
// recorded against the run under way, and marking. It knows no value types and
// runs no user code.
#include "zox_reactive/kernel/link.h"
#include "zox_reactive/kernel/node.h"

#include <cstdint>
#include <source_location>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zox_reactive::kernel {

class Payload;

class Graph {
public:
    NodeKey insert(std::uint32_t flags, ScopeKey owner, std::uint32_t depth, std::uint64_t sequence,
                   std::source_location site);
    Node *get(NodeKey key) {
        return key.index < nodes_.size() && nodes_[key.index].version == key.version ? &nodes_[key.index]
                                                                                      : nullptr;
    }
    const Node *get(NodeKey key) const { return const_cast<Graph *>(this)->get(key); }
    Node &at(std::uint32_t index) { return nodes_[index]; }
    NodeKey key_of(std::uint32_t index) const { return {index, nodes_[index].version}; }

    // A run: reads confirm the node's links in order or add new ones; the end
    // drops the links the run did not read again.
    void begin_run(std::uint32_t node, std::uint64_t stamp);
    void record_read(std::uint32_t observer, std::uint32_t source);
    void end_run(std::uint32_t node);
    // Whether the link still joins these two nodes (after user code ran).
    bool joins(std::uint32_t link, NodeKey observer, NodeKey source) const;
    void clear_sources(std::uint32_t node);

    // Raises the state of every node the change reaches; scheduled nodes that
    // were not queued yet join `queue`.
    void mark_observers(std::uint32_t origin, NodeState level, std::vector<NodeKey> &queue);

    void add_cleanup(std::uint32_t node, std::move_only_function<void()> f);
    Cleanups take_cleanups(std::uint32_t node);
    // Unlinks the node on both sides and frees its slot. Its clean-ups join
    // `cleanups`; its value and body join `dead` unless user code is still inside them.
    void remove(std::uint32_t node, Cleanups &cleanups, std::vector<Payload *> &dead);

    // Hands over every node's value and body (the thread's runtime ends).
    void release_all(std::vector<Payload *> &dead);

    // For the kernel's own tests.
    std::vector<NodeKey> sources_of(NodeKey key) const;
    std::size_t observer_count(NodeKey key) const;

    LinkPool links;

private:
    void unlink(std::uint32_t link);

    std::vector<Node> nodes_;
    std::uint32_t free_ = kNoNode;
    std::vector<std::pair<std::uint32_t, NodeState>> mark_work_; // (link, level)
    std::unordered_map<std::uint32_t, Cleanups> cleanups_;       // by node index; few nodes have any
};

} // namespace zox_reactive::kernel
