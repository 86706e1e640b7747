#pragma once
// The graph: nodes stored densely by slot, the links between them, reads
// recorded against the run under way, and marking. It knows no value types and
// runs no user code.
#include "zox_reactive/kernel/link.h"
#include "zox_reactive/kernel/node.h"

#include <bit>
#include <cstdint>
#include <source_location>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zox_reactive::kernel {

class Payload;

// The reactions queued for the flush, in one list. The drain under way takes
// [drain_begin, drain_end) in order; what its runs queue lands after drain_end
// and makes the next drain. Entries usually arrive in flush order (priority,
// depth, sequence), as marking queues readers in the order they first read;
// then the drain need not sort.
class Queue {
public:
    // Nothing waits for a drain.
    bool empty() const { return size_ == drain_end; }
    // Entries waiting for a drain.
    std::size_t size() const { return size_ - drain_end; }

    // `base` is the node store. The order is looked at only from the second
    // entry of a wait on, so a lone push stays short.
    void push(NodeIndex index, const Node &node, const Node *base) {
        if (size_ != wait_start_)
            note_order(node, base);
        if (size_ == room_) [[unlikely]]
            grow();
        // The key as one word, built in a register (see load_word).
        store_word(&keys[size_++], std::uint64_t(node.version) << 32 | std::uint64_t(index));
    }
    // The same, its rarer steps out of line, for a caller that keeps few registers.
    void push_lean(NodeIndex index, const Node &node, const Node *base) {
        if (size_ != wait_start_ || size_ == room_) [[unlikely]]
            return push_slow(index, node, base);
        store_word(&keys[size_++], std::uint64_t(node.version) << 32 | std::uint64_t(index));
    }
    // Starts the next drain with what waits; false when nothing does (and the
    // list is emptied).
    bool start_drain() {
        if (size_ == drain_end) {
            clear();
            return false;
        }
        drain_begin = drain_end;
        drain_next = drain_end;
        drain_end = size_;
        wait_start_ = size_;
        if (drain_begin == 0)
            first_drain_end = drain_end;
        in_order_of_drain = in_order;
        in_order = true;
        return true;
    }
    void clear() {
        size_ = drain_begin = drain_next = drain_end = first_drain_end = wait_start_ = 0;
        in_order = true;
    }
    // Back from the run of a lone entry the flush took before any drain: true,
    // with the list emptied, when it pushed nothing; otherwise the list is left as
    // after a first drain of that entry. (The lone entry stays the wait's first
    // meanwhile, so what the run pushes is also compared with it: at worst the
    // drain sorts what was in order.)
    bool finish_lone() {
        if (size_ == 1) {
            size_ = 0;
            return true;
        }
        drain_begin = 0;
        drain_next = drain_end = first_drain_end = wait_start_ = 1;
        in_order_of_drain = true;
        return false;
    }
    std::uint32_t end() const { return size_; }
    // Entry i as a word (see load_word): the flush reads what marking just pushed.
    std::uint64_t word_at(std::uint32_t i) const { return load_word(&keys[i]); }

    std::vector<NodeKey> keys; // [0, end()) in use; its size is the room
    std::uint32_t drain_begin = 0;
    std::uint32_t drain_next = 0; // the drain's first untaken entry
    std::uint32_t drain_end = 0;
    std::uint32_t first_drain_end = 0; // where the round's first drain ended
    bool in_order = true;              // what waits arrived in flush order
    bool in_order_of_drain = true;     // the drain under way did

private:
    [[gnu::noinline]] void push_slow(NodeIndex index, const Node &node, const Node *base) {
        push(index, node, base);
    }
    // Out of line, so that a push keeps few registers.
    [[gnu::noinline]] void grow() {
        keys.resize(keys.empty() ? 64 : keys.size() * 2);
        room_ = std::uint32_t(keys.size());
    }

    // (priority, depth) as one number, so that the flush order is two comparisons.
    static std::uint64_t rank(const Node &node) { return (std::uint64_t(node.priority) << 32) | node.depth; }
    void note_order(const Node &node, const Node *base) {
        if (size_ == wait_start_ + 1) {
            // The wait's first entry was pushed without a note: take it from its node.
            NodeKey first = keys[wait_start_];
            const Node &p = base[std::to_underlying(first.index)]; // slots are never given back: in range
            if (p.version != first.version) {
                // Its node went meanwhile: the drain sorts, which is right in every case.
                in_order = false;
            } else {
                last_rank_ = rank(p);
                last_sequence_ = p.sequence;
            }
        }
        std::uint64_t r = rank(node);
        if (!(last_rank_ < r || (last_rank_ == r && last_sequence_ < node.sequence)))
            in_order = false;
        last_rank_ = r;
        last_sequence_ = node.sequence;
    }

    std::uint32_t size_ = 0;
    std::uint32_t room_ = 0;
    std::uint32_t wait_start_ = 0; // where the entries waiting for the next drain begin
    std::uint64_t last_rank_ = 0;  // of the wait's last entry, once it has two
    std::uint64_t last_sequence_ = 0;
};

class Graph {
public:
    NodeKey insert(std::uint32_t flags, ScopeKey owner, std::uint32_t depth, std::uint64_t sequence,
                   std::source_location site) {
        NodeIndex index = free_;
        if (index != kNoNode) [[likely]]
            free_ = at(index).next_owned;
        else
            index = grow();
        // A freed slot keeps empty link lists, no value or body and no flags
        // (remove leaves it so); the rest is set here.
        Node &node = at(index);
        std::uint32_t version = node.version + 1;
        node.version = version;
        node.flags = flags;
        node.expect = kNoLink;
        node.depth = depth;
        node.changed_at = 0;
        node.ran_at = 0;
        node.run_stamp = 0;
        node.read_stamp = 0;
        node.owner = owner;
        node.sequence = sequence;
        sites_[std::to_underlying(index)] = site;
        node.next_owned = kNoNode;
        node.run_round = 0;
        node.run_count = 0;
        node.priority = 1;
        return {index, version};
    }
    Node *get(NodeKey key) {
        // From a copy of the store's start and size: no division on every look-up.
        std::uint32_t i = std::to_underlying(key.index);
        return i < count_ && base_[i].version == key.version ? &base_[i] : nullptr;
    }
    const Node *get(NodeKey key) const { return const_cast<Graph *>(this)->get(key); }
    // The same for a key the runtime made (the store never shrinks, so its
    // index is in range): only the version is compared.
    Node *get_made(NodeKey key) {
        Node &node = at(key.index);
        return node.version == key.version ? &node : nullptr;
    }
    Node &at(NodeIndex index) { return base_[std::to_underlying(index)]; }
    const Node &at(NodeIndex index) const { return base_[std::to_underlying(index)]; }
    // Where the node in the slot was created.
    const std::source_location &site_of(NodeIndex index) const { return sites_[std::to_underlying(index)]; }
    NodeKey key_of(NodeIndex index) const { return {index, at(index).version}; }

    // A run: reads confirm the node's links in order or add new ones; the end
    // drops the links the run did not read again.
    void begin_run(NodeIndex node, std::uint64_t stamp) { begin_run(at(node), stamp); }
    void begin_run(Node &n, std::uint64_t stamp) {
        n.run_stamp = stamp;
        n.expect = n.sources.head;
        n.flags |= flag::kRunning;
    }
    void record_read(NodeIndex observer, NodeIndex source) {
        record_read(at(observer), observer, at(source), source);
    }
    void record_read(Node &o, NodeIndex observer, Node &s, NodeIndex source) {
        // The common case: the same sources in the same order as the last run.
        // A source this run or a run nested in it read already takes the long way.
        LinkIndex next = o.expect;
        if (next != kNoLink) [[likely]] {
            Link &link = links[next];
            if (link.source == source && s.read_stamp < o.run_stamp) [[likely]] {
                s.read_stamp = o.run_stamp;
                link.stamp = o.run_stamp;
                o.expect = link.next_source;
                return;
            }
        }
        record_new_read(observer, source);
    }
    void end_run(NodeIndex node) { end_run(at(node)); }
    void end_run(Node &n) {
        end_reads(n);
        n.flags &= ~flag::kRunning;
    }
    // The links part of end_run: the caller clears kRunning with its own flags.
    // Afterwards the node expects nothing.
    void end_reads(Node &n) {
        if (n.expect != kNoLink)
            trim_sources(n);
    }
    // Whether the link still joins these two nodes (after user code ran).
    bool joins(LinkIndex link, NodeKey observer, NodeKey source) const;
    void clear_sources(NodeIndex node);

    // Raises the state of every node the change reaches; scheduled nodes that
    // were not queued yet join `queue`.
    [[gnu::noinline]] void mark_observers(NodeIndex origin, NodeState level, Queue &queue) {
        // A lone reader that passes nothing on is the usual case: it is marked
        // here, with few registers, and more readers go to the loop.
        const Node &source = at(origin);
        LinkIndex i = source.observers.head;
        if (i == kNoLink)
            return;
        if (i != source.observers.tail) [[unlikely]]
            return mark_each(i, level, queue);
        // The reader is known without its link, which only a running reader needs.
        NodeIndex reader = source.tail_reader;
        Node &node = at(reader);
        if (node.flags & flag::kDerived)
            return mark_from(i, level, queue);
        if ((node.flags & flag::kRunning) && links[i].stamp != node.run_stamp)
            return;
        if (node.state() >= level)
            return;
        node.set_state(level);
        if ((node.flags & (flag::kScheduled | flag::kQueued)) == flag::kScheduled) {
            node.flags |= flag::kQueued;
            queue.push_lean(reader, node, base_);
        }
    }
    // The readers from the observer link `first` on.
    [[gnu::noinline]] void mark_each(LinkIndex first, NodeState level, Queue &queue) {
        // Readers that pass nothing on are marked here; from the first derived
        // one on, the walk with its stack takes over. (Marking makes no node nor
        // link: both stores stay put.)
        const Slots<Link, LinkIndex> lk = links.data();
        Node *const base = base_;
        const Slots<Node, NodeIndex> nodes(base);
        for (LinkIndex i = first; i != kNoLink; i = lk[i].next_observer) {
            const Link &link = lk[i];
            Node &node = nodes[link.observer];
            if (node.flags & flag::kDerived) [[unlikely]] {
                mark_from(i, level, queue);
                return;
            }
            // A node that is running reads its sources afresh: a link it has not
            // read again yet is not a dependency of this run.
            if ((node.flags & flag::kRunning) && link.stamp != node.run_stamp)
                continue;
            if (node.state() >= level)
                continue;
            node.set_state(level);
            if ((node.flags & (flag::kScheduled | flag::kQueued)) == flag::kScheduled) {
                node.flags |= flag::kQueued;
                queue.push(link.observer, node, base);
            }
        }
    }

    void add_cleanup(NodeIndex node, std::move_only_function<void()> f);
    Cleanups take_cleanups(NodeIndex node);
    // Unlinks the node on both sides and frees its slot. Its clean-ups join
    // `cleanups`; its value and body join `dead` unless user code is still inside them.
    void remove(NodeIndex node, Cleanups &cleanups, std::vector<Payload *> &dead);
    // The same for an owner's nodes, from `first` along next_owned.
    void remove_owned(NodeIndex first, Cleanups &cleanups, std::vector<Payload *> &dead);

    // Hands over every node's value and body (the thread's runtime ends).
    void release_all(std::vector<Payload *> &dead);

    // For the kernel's own tests.
    std::vector<NodeKey> sources_of(NodeKey key) const;
    std::size_t observer_count(NodeKey key) const;
    // Whether the node's head_source and tail_reader name the ends of its lists.
    bool list_ends_agree(NodeKey key) const;

    LinkPool links;
    // Counts links made and dropped: while it stands still, every link seen
    // before is still in place and so are both its ends.
    std::uint64_t shape = 0;

private:
    // A new slot at the end of the store; gives its index.
    NodeIndex grow();
    void record_new_read(NodeIndex observer, NodeIndex source);
    // Marking from the observer link `first` of a source on, through derived values.
    void mark_from(LinkIndex first, NodeState level, Queue &queue);
    // Drops the expected link and the ones after it: sources the run did not read again.
    void trim_sources(Node &node);
    void unlink(LinkIndex link);

    std::vector<Node> nodes_;
    std::vector<std::source_location> sites_; // by slot, beside nodes_
    Node *base_ = nullptr;                    // nodes_.data() and nodes_.size(), kept by insert
    std::uint32_t count_ = 0;
    NodeIndex free_ = kNoNode;
    std::vector<std::pair<LinkIndex, NodeState>> mark_work_; // (link, level)
    std::unordered_map<NodeIndex, Cleanups> cleanups_;       // by node index; few nodes have any
};

} // namespace zox_reactive::kernel
