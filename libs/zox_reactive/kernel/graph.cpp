#include "zox_reactive/kernel/graph.h"

#include "zox_reactive/kernel/payload.h"

namespace zox_reactive::kernel {

NodeIndex Graph::grow() {
    nodes_.emplace_back();
    sites_.emplace_back();
    base_ = nodes_.data();
    count_ = std::uint32_t(nodes_.size());
    return NodeIndex(count_ - 1);
}

[[gnu::always_inline]] inline void Graph::unlink(LinkIndex i) {
    Link &link = links[i];
    Node &observer = at(link.observer);
    Node &source = at(link.source);
    if (observer.expect == i)
        observer.expect = link.next_source;
    if (link.prev_source != kNoLink) {
        links[link.prev_source].next_source = link.next_source;
    } else {
        observer.sources.head = link.next_source;
        observer.head_source = link.next_source != kNoLink ? links[link.next_source].source : kNoNode;
    }
    if (link.next_source != kNoLink)
        links[link.next_source].prev_source = link.prev_source;
    else
        observer.sources.tail = link.prev_source;
    if (link.prev_observer != kNoLink)
        links[link.prev_observer].next_observer = link.next_observer;
    else
        source.observers.head = link.next_observer;
    if (link.next_observer != kNoLink) {
        links[link.next_observer].prev_observer = link.prev_observer;
    } else {
        source.observers.tail = link.prev_observer;
        source.tail_reader = link.prev_observer != kNoLink ? links[link.prev_observer].observer : kNoNode;
    }
    link.observer = kNoNode; // a released link joins nothing
    link.source = kNoNode;
    links.release(i);
    shape += 1;
}

void Graph::record_new_read(NodeIndex observer, NodeIndex source) {
    Node &observer_node = at(observer);
    Node &source_node = at(source);
    std::uint64_t run = observer_node.run_stamp;
    if (source_node.read_stamp == run)
        return; // read already in this run
    // A later stamp means a run nested in this one read it last: this run may
    // have read it too, before that.
    bool maybe_read = source_node.read_stamp > run;
    source_node.read_stamp = run;
    LinkIndex next = observer_node.expect;
    if (next != kNoLink && links[next].source == source) {
        // The common case: the same sources in the same order as the last run.
        links[next].stamp = run;
        observer_node.expect = links[next].next_source;
        return;
    }
    if (maybe_read) {
        // The links before the expected one are this run's reads so far.
        for (LinkIndex i = observer_node.sources.head; i != next; i = links[i].next_source)
            if (links[i].source == source)
                return;
    }
    // A new link, placed before the expected one; a stale link to the same
    // source further on goes when the run ends.
    LinkIndex prev = next != kNoLink ? links[next].prev_source : observer_node.sources.tail;
    LinkIndex i = links.allocate();
    shape += 1;
    Link &link = links[i];
    link.source = source;
    link.observer = observer;
    link.stamp = run;
    link.prev_source = prev;
    link.next_source = next;
    if (prev != kNoLink) {
        links[prev].next_source = i;
    } else {
        observer_node.sources.head = i;
        observer_node.head_source = source;
    }
    if (next != kNoLink)
        links[next].prev_source = i;
    else
        observer_node.sources.tail = i;
    link.prev_observer = source_node.observers.tail;
    link.next_observer = kNoLink;
    if (source_node.observers.tail != kNoLink)
        links[source_node.observers.tail].next_observer = i;
    else
        source_node.observers.head = i;
    source_node.observers.tail = i;
    source_node.tail_reader = observer;
}

void Graph::trim_sources(Node &node) {
    // Each unlink moves the expected link on, to null at the end.
    for (LinkIndex i = node.expect; i != kNoLink;) {
        LinkIndex next = links[i].next_source;
        unlink(i);
        i = next;
    }
}

bool Graph::joins(LinkIndex i, NodeKey observer, NodeKey source) const {
    const Link &link = links[i];
    return get(observer) && get(source) && link.observer == observer.index && link.source == source.index;
}

void Graph::clear_sources(NodeIndex index) {
    while (at(index).sources.head != kNoLink)
        unlink(at(index).sources.head);
}

void Graph::mark_from(LinkIndex first, NodeState level, Queue &queue) {
    // Depth first from a stack of links. Off the stack, the last observer a
    // derived value passes "check" on to would be popped next anyway: it is
    // taken at once, so a chain is walked without touching the stack.
    //
    // The reader of the entry on top, when an entry for the same reader may be
    // left out (the top is taken right before it would be, and does all it
    // would: the reader is not running, so the link makes no difference);
    // kNoNode otherwise. Kept here, so that a sibling is checked in one compare.
    NodeIndex skip = kNoNode;
    // Marking makes and drops no node nor link: the stores stay put, and are
    // kept in registers rather than read again after every store.
    const Slots<Link, LinkIndex> lk = links.data();
    Node *const base = base_;
    const Slots<Node, NodeIndex> nodes(base);
    auto top_reader = [&] {
        if (mark_work_.empty())
            return kNoNode;
        const auto &[top, top_level] = mark_work_.back();
        NodeIndex reader = lk[top].observer;
        return top_level == NodeState::Check && !(nodes[reader].flags & flag::kRunning) ? reader : kNoNode;
    };
    // Reaches the observer of link i, which the caller knows: along a chain,
    // from the node before (its tail_reader), so that the next node is found
    // without waiting for the link. `next` gets the observer of the link returned.
    auto reach = [&](LinkIndex i, NodeIndex observer, NodeState at, bool from_stack, NodeIndex &next)
                     __attribute__((always_inline))
                         ->LinkIndex {
        Node &node = nodes[observer];
        // A node that is running reads its sources afresh: a link it has not
        // read again yet is not a dependency of this run.
        if ((node.flags & flag::kRunning) && lk[i].stamp != node.run_stamp)
            return kNoLink;
        if (node.state() >= at)
            return kNoLink;
        node.set_state(at);
        if ((node.flags & (flag::kScheduled | flag::kQueued)) == flag::kScheduled) {
            node.flags |= flag::kQueued;
            queue.push(observer, node, base);
        }
        if (!(node.flags & flag::kDerived))
            return kNoLink;
        LinkIndex last = from_stack ? node.observers.tail : kNoLink;
        next = node.tail_reader;
        for (LinkIndex j = node.observers.head; j != last; j = lk[j].next_observer) {
            // Derived values read by one reader (a diamond) leave one entry, not one each.
            NodeIndex reader = lk[j].observer;
            if (reader == skip)
                continue;
            mark_work_.emplace_back(j, NodeState::Check);
            skip = (nodes[reader].flags & flag::kRunning) ? kNoNode : reader;
        }
        return last;
    };
    NodeIndex next = kNoNode;
    for (LinkIndex i = first; i != kNoLink; i = lk[i].next_observer)
        reach(i, lk[i].observer, level, false, next);
    while (!mark_work_.empty()) {
        auto [i, at] = mark_work_.back();
        mark_work_.pop_back();
        skip = top_reader();
        for (LinkIndex j = reach(i, lk[i].observer, at, true, next); j != kNoLink;)
            j = reach(j, next, NodeState::Check, true, next);
    }
}

void Graph::add_cleanup(NodeIndex index, std::move_only_function<void()> f) {
    cleanups_[index].push_back(std::move(f));
    at(index).flags |= flag::kHasCleanups;
}

Cleanups Graph::take_cleanups(NodeIndex index) {
    Node &node = at(index);
    if (!(node.flags & flag::kHasCleanups))
        return {};
    node.flags &= ~flag::kHasCleanups;
    auto it = cleanups_.find(index);
    Cleanups out = std::move(it->second);
    cleanups_.erase(it);
    return out;
}

[[gnu::always_inline]] inline void Graph::remove(NodeIndex index, Cleanups &cleanups,
                                                 std::vector<Payload *> &dead) {
    Node &node = at(index); // unlinking never moves the store
    while (node.sources.head != kNoLink)
        unlink(node.sources.head);
    if (node.flags & flag::kHasCleanups) [[unlikely]]
        for (auto &c : take_cleanups(index))
            cleanups.push_back(std::move(c));
    while (node.observers.head != kNoLink)
        unlink(node.observers.head);
    // What runs no user code as it goes is deleted here; the rest after the access.
    if (node.value && node.value->release_by_node()) {
        if (node.value->plain_destroy())
            delete node.value;
        else
            dead.push_back(node.value);
    }
    if (node.body && node.body->release_by_node(node.flags & flag::kRunning)) {
        if (node.body->plain_destroy())
            delete node.body;
        else
            dead.push_back(node.body);
    }
    node.value = nullptr;
    node.body = nullptr;
    node.flags = 0;
    node.version += 1;
    node.next_owned = free_;
    free_ = index;
}

void Graph::remove_owned(NodeIndex first, Cleanups &cleanups, std::vector<Payload *> &dead) {
    for (NodeIndex i = first; i != kNoNode;) {
        NodeIndex next = at(i).next_owned;
        remove(i, cleanups, dead);
        i = next;
    }
}

void Graph::release_all(std::vector<Payload *> &dead) {
    for (Node &node : nodes_) {
        if (!(node.version & 1))
            continue;
        if (node.value && node.value->release_by_node())
            dead.push_back(node.value);
        if (node.body && node.body->release_by_node())
            dead.push_back(node.body);
        node.value = nullptr;
        node.body = nullptr;
    }
}

std::vector<NodeKey> Graph::sources_of(NodeKey key) const {
    std::vector<NodeKey> out;
    if (const Node *node = get(key))
        for (LinkIndex i = node->sources.head; i != kNoLink; i = links[i].next_source)
            out.push_back(key_of(links[i].source));
    return out;
}

bool Graph::list_ends_agree(NodeKey key) const {
    const Node *node = get(key);
    if (!node)
        return true;
    LinkIndex head = node->sources.head, tail = node->observers.tail;
    return node->head_source == (head != kNoLink ? links[head].source : kNoNode) &&
           node->tail_reader == (tail != kNoLink ? links[tail].observer : kNoNode);
}

std::size_t Graph::observer_count(NodeKey key) const {
    std::size_t n = 0;
    if (const Node *node = get(key))
        for (LinkIndex i = node->observers.head; i != kNoLink; i = links[i].next_observer)
            ++n;
    return n;
}

} // namespace zox_reactive::kernel
