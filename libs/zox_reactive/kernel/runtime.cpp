#include "zox_reactive/kernel/runtime.h"

#include <cstring>
#include <tuple>

namespace zox_reactive {

bool SiteLess::operator()(const std::source_location &a, const std::source_location &b) const {
    int files = std::strcmp(a.file_name(), b.file_name());
    if (files != 0)
        return files < 0;
    return std::tuple(a.line(), a.column()) < std::tuple(b.line(), b.column());
}

Runtime::Runtime() {
    root = scopes.insert(ScopeData{});
    owner = root;
}

namespace {
using Root = zox_process::ThreadRoot<zox_process::BorrowCell<Runtime>>;
// alive() is false both before creation and after destruction; this tells them apart.
thread_local bool created = false;

struct RuntimeRoot {
    Root root;
    ~RuntimeRoot() { detail::current_runtime = nullptr; }
};
} // namespace

namespace detail {

thread_local constinit zox_process::BorrowCell<Runtime> *current_runtime = nullptr;

zox_process::BorrowCell<Runtime> &create_runtime() {
    if (created)
        zox_process::panic(zox_process::kThreadLocalDestroyed);
    static thread_local RuntimeRoot holder;
    created = true;
    current_runtime = &holder.root.get();
    return holder.root.get();
}

} // namespace detail

bool runtime_usable() {
    return !created || Root::alive();
}

NodeKey Runtime::create_node(NodeKind kind, ScopeKey owner_key, std::source_location site) {
    ScopeData *scope = scopes.get(owner_key);
    Node node;
    node.kind = kind;
    node.owner = owner_key;
    node.site = site;
    node.depth = scope ? scope->depth : 0;
    node.sequence = next_sequence++;
    NodeKey key = nodes.insert(std::move(node));
    if (scope)
        scope->nodes.push_back(key);
    return key;
}

void Runtime::track_read(NodeKey key) {
    if (observer_stack.empty() || observer_stack.back().is_null())
        return;
    NodeKey observer_key = observer_stack.back();
    if (observer_key == key)
        return;
    Node *observer = nodes.get(observer_key);
    Node *source = nodes.get(key);
    if (!observer || !source)
        return;
    // Most repeated reads are of the source read last.
    if (observer->sources.tail != kNoLink && links[observer->sources.tail].source == key)
        return;
    for (std::uint32_t i = observer->sources.head; i != kNoLink; i = links[i].next_source)
        if (links[i].source == key)
            return;
    std::uint32_t i = links.allocate(key, observer_key);
    Link &link = links[i];
    link.prev_source = observer->sources.tail;
    if (observer->sources.tail != kNoLink)
        links[observer->sources.tail].next_source = i;
    else
        observer->sources.head = i;
    observer->sources.tail = i;
    link.prev_observer = source->observers.tail;
    if (source->observers.tail != kNoLink)
        links[source->observers.tail].next_observer = i;
    else
        source->observers.head = i;
    source->observers.tail = i;
}

std::optional<NodeKey> Runtime::active_run() const {
    if (observer_stack.empty() || observer_stack.back().is_null())
        return std::nullopt;
    return observer_stack.back();
}

void Runtime::unlink(std::uint32_t i) {
    Link &link = links[i];
    if (Node *observer = nodes.get(link.observer)) {
        if (link.prev_source != kNoLink)
            links[link.prev_source].next_source = link.next_source;
        else
            observer->sources.head = link.next_source;
        if (link.next_source != kNoLink)
            links[link.next_source].prev_source = link.prev_source;
        else
            observer->sources.tail = link.prev_source;
    }
    if (Node *source = nodes.get(link.source)) {
        if (link.prev_observer != kNoLink)
            links[link.prev_observer].next_observer = link.next_observer;
        else
            source->observers.head = link.next_observer;
        if (link.next_observer != kNoLink)
            links[link.next_observer].prev_observer = link.prev_observer;
        else
            source->observers.tail = link.prev_observer;
    }
    links.release(i);
}

Cleanups Runtime::clear_sources(NodeKey key) {
    Node *node = nodes.get(key);
    if (!node)
        return {};
    while (node->sources.head != kNoLink)
        unlink(node->sources.head);
    return std::exchange(node->cleanups, {});
}

void Runtime::mark_observers(NodeKey key, NodeState level) {
    Node *origin = nodes.get(key);
    if (!origin)
        return;
    mark_work.clear();
    for (std::uint32_t i = origin->observers.head; i != kNoLink; i = links[i].next_observer)
        mark_work.emplace_back(links[i].observer, level);
    while (!mark_work.empty()) {
        auto [observer_key, entry_level] = mark_work.back();
        mark_work.pop_back();
        Node *node = nodes.get(observer_key);
        if (!node || node->state >= entry_level)
            continue;
        node->state = entry_level;
        switch (node->kind) {
        case NodeKind::Signal:
            break;
        case NodeKind::Memo:
            for (std::uint32_t i = node->observers.head; i != kNoLink; i = links[i].next_observer)
                mark_work.emplace_back(links[i].observer, NodeState::Check);
            break;
        case NodeKind::Reaction:
            if (!node->queued) {
                node->queued = true;
                pending.push_back(observer_key);
            }
            break;
        }
    }
}

void Runtime::disarm(NodeKey key) {
    Node *node = nodes.get(key);
    if (!node)
        return;
    node->queued = false;
    node->state = NodeState::Clean;
    // Derived values above it that still wait for a refresh would stop the next
    // write's marking before it reaches this node; make them clean but stale.
    walk.clear();
    walk.push_back(key);
    while (!walk.empty()) {
        Node *below = nodes.get(walk.back());
        walk.pop_back();
        if (!below)
            continue;
        for (std::uint32_t i = below->sources.head; i != kNoLink; i = links[i].next_source) {
            Node *source = nodes.get(links[i].source);
            if (!source || source->kind != NodeKind::Memo || source->state == NodeState::Clean)
                continue;
            source->state = NodeState::Clean;
            source->stale = true;
            walk.push_back(links[i].source);
        }
    }
}

void Runtime::remove_node(NodeKey key, Cleanups &cleanups, Graveyard &dropped) {
    Cleanups own = clear_sources(key);
    for (auto &c : own)
        cleanups.push_back(std::move(c));
    Node *node = nodes.get(key);
    if (!node)
        return;
    while (node->observers.head != kNoLink)
        unlink(node->observers.head);
    std::optional<Node> removed = nodes.remove(key);
    if (removed->value)
        dropped.values.push_back(std::move(removed->value));
    if (removed->memo)
        dropped.values.push_back(std::move(removed->memo));
    if (removed->reaction)
        dropped.values.push_back(std::move(removed->reaction));
}

} // namespace zox_reactive
