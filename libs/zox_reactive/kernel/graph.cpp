#include "zox_reactive/kernel/graph.h"

#include "zox_reactive/kernel/runtime.h"

#include <algorithm>

namespace zox_reactive {

namespace {

constexpr const char *kReadInFlight =
    "zox-reactive: wrote to a Signal while a with()/try_with() read of it is still in flight \xE2\x80\x94 "
    "the "
    "write would be lost. Finish the read closure first (copy the value out with get()) and write after it "
    "returns.";

void run_all(Cleanups &cleanups) {
    for (auto &c : cleanups)
        c();
}

// Pushes the node as observer and makes its owner current, when both are alive.
// Returns false when the node or its owner is gone.
bool enter_run(Runtime &rt, NodeKey key, ScopeKey &saved_owner) {
    Node *node = rt.nodes.get(key);
    if (!node || !rt.scopes.contains(node->owner))
        return false;
    saved_owner = rt.owner;
    rt.owner = node->owner;
    rt.observer_stack.push_back(key);
    return true;
}

// The node whose run or computation is innermost, skipping untracked entries.
NodeKey innermost_run(const Runtime &rt) {
    for (auto it = rt.observer_stack.rbegin(); it != rt.observer_stack.rend(); ++it)
        if (!it->is_null())
            return *it;
    return NodeKey::null();
}

bool computing(const Runtime &rt, NodeKey key) {
    return std::find(rt.observer_stack.begin(), rt.observer_stack.end(), key) != rt.observer_stack.end();
}

void leave_run(Runtime &rt, ScopeKey saved_owner) {
    if (!rt.observer_stack.empty())
        rt.observer_stack.pop_back();
    rt.owner = saved_owner;
}

void recompute_memo(NodeKey key) {
    Cleanups cleanups = with_rt([&](Runtime &rt) { return rt.clear_sources(key); });
    run_all(cleanups);
    cleanups.clear();

    std::shared_ptr<MemoBody> body;
    ScopeKey saved;
    bool entered = with_rt([&](Runtime &rt) {
        Node *node = rt.nodes.get(key);
        if (!node || !node->memo)
            return false;
        body = node->memo;
        return enter_run(rt, key, saved);
    });
    if (!body)
        return; // gone, or no compute: nothing to bring up to date
    bool produced = false;
    if (entered) {
        produced = body->compute();
        with_rt([&](Runtime &rt) { leave_run(rt, saved); });
    }
    std::shared_ptr<ValueCell> cell = with_rt([&](Runtime &rt) {
        Node *node = rt.nodes.get(key);
        return node ? node->value : nullptr;
    });
    MemoBody::Commit result;
    if (produced)
        result = body->commit(cell.get());
    with_rt([&](Runtime &rt) {
        Node *node = rt.nodes.get(key);
        if (!node)
            return;
        std::uint64_t now = rt.clock;
        if (result.changed) {
            if (result.replacement)
                std::swap(node->value, result.replacement); // the old cell dies outside
            node->changed_at = now;
            rt.clock += 1;
        }
        node->ran_at = now;
        node->state = NodeState::Clean;
        node->stale = false;
    });
}

} // namespace

std::string format_site(const std::source_location &site) {
    return std::string(site.file_name()) + ":" + std::to_string(site.line()) + ":" +
           std::to_string(site.column());
}

NodeKey create_signal_node(std::shared_ptr<ValueCell> cell, ScopeKey owner, std::source_location site) {
    return with_rt([&](Runtime &rt) {
        NodeKey key = rt.create_node(NodeKind::Signal, owner, site);
        rt.nodes[key].value = std::move(cell);
        return key;
    });
}

NodeKey create_memo_node(std::shared_ptr<MemoBody> body, std::source_location site) {
    return with_rt([&](Runtime &rt) {
        NodeKey key = rt.create_node(NodeKind::Memo, rt.owner, site);
        Node &node = rt.nodes[key];
        node.memo = std::move(body);
        node.state = NodeState::Dirty; // computed on first read
        return key;
    });
}

NodeKey create_reaction(std::shared_ptr<ReactionBody> body, std::uint8_t priority,
                        std::source_location site) {
    NodeKey key = with_rt([&](Runtime &rt) {
        NodeKey k = rt.create_node(NodeKind::Reaction, rt.owner, site);
        Node &node = rt.nodes[k];
        node.reaction = std::move(body);
        node.priority = priority;
        return k;
    });
    run_reaction(key, false);
    return key;
}

void run_reaction(NodeKey key, bool rerun) {
    std::shared_ptr<ReactionBody> body;
    ScopeKey saved;
    bool entered = false;
    Cleanups cleanups;
    // One access for the common re-run without clean-ups; clean-ups run between.
    bool pending_cleanups = with_rt([&](Runtime &rt) {
        if (rerun) {
            cleanups = rt.clear_sources(key);
            if (Node *node = rt.nodes.get(key))
                node->state = NodeState::Clean;
            if (!cleanups.empty())
                return true;
        }
        entered = enter_run(rt, key, saved);
        if (entered)
            body = rt.nodes[key].reaction;
        return false;
    });
    if (pending_cleanups) {
        run_all(cleanups);
        with_rt([&](Runtime &rt) {
            entered = enter_run(rt, key, saved);
            if (entered)
                body = rt.nodes[key].reaction;
        });
    }
    if (entered && body)
        body->run();
    with_rt([&](Runtime &rt) {
        if (entered)
            leave_run(rt, saved);
        if (Node *node = rt.nodes.get(key))
            node->ran_at = rt.clock++;
    });
}

bool sources_changed(NodeKey key) {
    std::uint32_t link = with_rt([&](Runtime &rt) {
        Node *node = rt.nodes.get(key);
        return node ? node->sources.head : kNoLink;
    });
    while (link != kNoLink) {
        NodeKey source;
        bool is_memo = false;
        bool valid = with_rt([&](Runtime &rt) {
            if (!rt.nodes.contains(key) || rt.links[link].observer != key)
                return false;
            source = rt.links[link].source;
            Node *s = rt.nodes.get(source);
            is_memo = s && s->kind == NodeKind::Memo;
            return true;
        });
        if (!valid)
            return with_rt([&](Runtime &rt) { return rt.nodes.contains(key); }); // re-linked meanwhile: run
        if (is_memo)
            refresh_memo(source);
        bool changed = with_rt([&](Runtime &rt) {
            Node *node = rt.nodes.get(key);
            if (!node || rt.links[link].observer != key) {
                link = kNoLink;
                return node != nullptr;
            }
            Node *s = rt.nodes.get(source);
            link = rt.links[link].next_source;
            return s && s->changed_at > node->ran_at;
        });
        if (changed)
            return true;
    }
    return false;
}

void refresh_memo(NodeKey key) {
    enum class Need { None, Check, Compute, Cycle };
    std::source_location site;
    Need need = with_rt([&](Runtime &rt) {
        Node *node = rt.nodes.get(key);
        if (!node || node->kind != NodeKind::Memo)
            return Need::None;
        Need found = Need::None;
        if (node->stale || node->state == NodeState::Dirty)
            found = Need::Compute;
        else if (node->state == NodeState::Check)
            found = Need::Check;
        // Still computing further down the stack: refreshing it now would start
        // the same computation again, without end.
        if (found != Need::None && computing(rt, key)) {
            site = node->site;
            return Need::Cycle;
        }
        return found;
    });
    if (need == Need::None)
        return;
    if (need == Need::Cycle)
        zox_process::panic("zox-reactive: derived value created at " + format_site(site) +
                           " depends on itself through another reactive node (a dependency cycle)");
    if (need == Need::Check && !sources_changed(key)) {
        with_rt([&](Runtime &rt) {
            if (Node *node = rt.nodes.get(key))
                node->state = NodeState::Clean;
        });
        return;
    }
    recompute_memo(key);
}

std::shared_ptr<ValueCell> cell_for_read(NodeKey key, bool track) {
    std::shared_ptr<ValueCell> cell;
    bool needs_refresh = with_rt([&](Runtime &rt) {
        Node *node = rt.nodes.get(key);
        // A derived value reading itself while it computes (tracked or not) gets
        // its previous value.
        if (node && node->kind == NodeKind::Memo && (node->state != NodeState::Clean || node->stale) &&
            innermost_run(rt) != key)
            return true;
        if (track)
            rt.track_read(key);
        if (node)
            cell = node->value;
        return false;
    });
    if (!needs_refresh)
        return cell;
    refresh_memo(key);
    return with_rt([&](Runtime &rt) -> std::shared_ptr<ValueCell> {
        if (track)
            rt.track_read(key);
        Node *node = rt.nodes.get(key);
        return node ? node->value : nullptr;
    });
}

void track_read(NodeKey key) {
    with_rt([&](Runtime &rt) { rt.track_read(key); });
}

std::shared_ptr<ValueCell> cell_for_write(NodeKey key, const void *type, std::source_location call_site) {
    return with_rt([&](Runtime &rt) -> std::shared_ptr<ValueCell> {
        Node *node = rt.nodes.get(key);
        if (!node || !node->value || node->value->type() != type) {
            rt.disposed_write_sites.insert(call_site);
            return nullptr;
        }
        return node->value;
    });
}

void check_no_read_in_flight(const ValueCell &cell) {
    if (cell.is_borrowed() && !cell.is_mutably_borrowed())
        zox_process::panic(kReadInFlight);
}

void value_changed(NodeKey key) {
    Hook hook = with_rt([&](Runtime &rt) -> Hook {
        Node *node = rt.nodes.get(key);
        if (!node)
            return nullptr;
        node->changed_at = rt.clock++;
        rt.mark_observers(key, NodeState::Dirty);
        if (rt.batch_depth == 0 && !rt.flushing && !rt.flush_scheduled) {
            rt.flush_scheduled = true;
            return rt.scheduler;
        }
        return nullptr;
    });
    if (hook && *hook)
        (*hook)();
}

std::optional<NodeKey> active_run() {
    return with_rt([](Runtime &rt) { return rt.active_run(); });
}

void push_untracked() {
    with_rt([](Runtime &rt) { rt.observer_stack.push_back(NodeKey::null()); });
}

void pop_observer() {
    with_rt([](Runtime &rt) {
        if (!rt.observer_stack.empty())
            rt.observer_stack.pop_back();
    });
}

ScopeKey current_owner() {
    return with_rt([](Runtime &rt) { return rt.owner; });
}

ScopeKey swap_owner(ScopeKey owner) {
    return with_rt([&](Runtime &rt) { return std::exchange(rt.owner, owner); });
}

ScopeKey root_scope() {
    return with_rt([](Runtime &rt) { return rt.root; });
}

Cleanups clear_sources(NodeKey key) {
    return with_rt([&](Runtime &rt) { return rt.clear_sources(key); });
}

void mark_observers(NodeKey key, NodeState level) {
    with_rt([&](Runtime &rt) { rt.mark_observers(key, level); });
}

void add_node_cleanup(NodeKey key, std::move_only_function<void()> f) {
    bool kept = with_rt([&](Runtime &rt) {
        Node *node = rt.nodes.get(key);
        if (!node)
            return false;
        node->cleanups.push_back(std::move(f));
        return true;
    });
    if (!kept)
        f = nullptr; // dropped unrun, outside the runtime
}

bool node_alive(NodeKey key) {
    return with_rt([&](Runtime &rt) { return rt.nodes.contains(key); });
}

void recover_from_panic() {
    if (!runtime_usable())
        return; // nothing to reset once the thread's runtime is gone
    Cleanups dropped;
    with_rt([&](Runtime &rt) {
        rt.flushing = false;
        rt.flush_scheduled = false;
        rt.batch_depth = 0;
        dropped = std::exchange(rt.turn_end_callbacks, {});
        // Everything that was waiting to run must run again on the next write of a
        // source; the reaction that was running when the panic struck is included.
        for (NodeKey key : rt.pending)
            rt.disarm(key);
        std::size_t from = rt.drain_next > 0 ? rt.drain_next - 1 : 0;
        for (std::size_t i = from; i < rt.draining.size(); ++i)
            rt.disarm(rt.draining[i]);
        rt.pending.clear();
        rt.draining.clear();
        rt.drain_next = 0;
        rt.observer_stack.clear();
        rt.owner = rt.root;
    });
    dropped.clear();
}

std::vector<std::source_location> disposed_write_sites() {
    return with_rt([](Runtime &rt) {
        return std::vector<std::source_location>(rt.disposed_write_sites.begin(),
                                                 rt.disposed_write_sites.end());
    });
}

} // namespace zox_reactive
