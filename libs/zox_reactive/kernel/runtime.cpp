#include "zox_reactive/kernel/runtime.h"

#include "zox_reactive/kernel/payload.h"
#include "zox_reactive/kernel/run.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_process/core/panic.h"

#include <cstring>
#include <string>
#include <tuple>

namespace zox_reactive::kernel {

namespace {

constexpr std::uint32_t kSignalFlags = flag::kHoldsValue;
constexpr std::uint32_t kMemoFlags = flag::kHoldsValue | flag::kDerived;
constexpr std::uint32_t kReactionFlags = flag::kScheduled;

void run_all(Cleanups &cleanups) {
    for (auto &c : cleanups)
        c();
    cleanups.clear();
}

} // namespace

std::string format_site(const std::source_location &site) {
    return std::string(site.file_name()) + ":" + std::to_string(site.line()) + ":" +
           std::to_string(site.column());
}

bool SiteLess::operator()(const std::source_location &a, const std::source_location &b) const {
    int files = std::strcmp(a.file_name(), b.file_name());
    if (files != 0)
        return files < 0;
    return std::tuple(a.line(), a.column()) < std::tuple(b.line(), b.column());
}

void Runtime::already_borrowed() {
    zox_process::panic(zox_process::kAlreadyBorrowed);
}

Runtime::Runtime() = default;

Runtime::~Runtime() {
    std::vector<Payload *> dead;
    graph_.release_all(dead);
    for (Payload *p : dead)
        delete p;
}

void Runtime::bury(std::vector<Payload *> &dead) {
    for (Payload *p : dead)
        delete p;
    dead.clear();
}

// ---- nodes

[[gnu::always_inline]] inline NodeKey Runtime::create_node(std::uint32_t flags, ScopeKey owner,
                                                           std::source_location site) {
    ScopeRecord *scope = owners_.get(owner);
    NodeKey key = graph_.insert(scope ? flags : flags | flag::kOwnerGone, owner, scope ? scope->depth : 0,
                                next_sequence_++, site);
    if (scope) {
        if (scope->last_node != kNoNode)
            graph_.at(scope->last_node).next_owned = key.index;
        else
            scope->first_node = key.index;
        scope->last_node = key.index;
    }
    return key;
}

NodeKey Runtime::create_signal(Pass, ValueCell *cell, ScopeKey owner, std::source_location site) {
    return locked([&] {
        NodeKey key = create_node(kSignalFlags, owner, site);
        graph_.at(key.index).value = cell;
        return key;
    });
}

NodeKey Runtime::create_signal_here(Pass, ValueCell *cell, std::source_location site) {
    return locked([&] {
        NodeKey key = create_node(kSignalFlags, owners_.current, site);
        graph_.at(key.index).value = cell;
        return key;
    });
}

NodeKey Runtime::create_memo(Pass, MemoBody *body, std::source_location site) {
    return locked([&] {
        NodeKey key = create_node(kMemoFlags, owners_.current, site);
        Node &node = graph_.at(key.index);
        node.body = body;
        if (body->plain_commit)
            node.flags |= flag::kPlainCommit;
        node.set_state(NodeState::Dirty); // computed on first read
        return key;
    });
}

NodeKey Runtime::create_reaction(Pass, ReactionBody *body, std::uint8_t priority, std::source_location site) {
    // Its first run starts in the access that creates it.
    Started run;
    NodeKey key = locked([&] {
        NodeKey k = create_node(kReactionFlags, owners_.current, site);
        Node &node = graph_.at(k.index);
        node.body = body;
        node.priority = priority;
        // As enter_reaction does, from the node just made.
        run.entered = enter_run(node, k, run.saved_owner);
        if (run.entered)
            run.body = body;
        return k;
    });
    complete_reaction(key, run);
    return key;
}

bool Runtime::node_alive(Pass, NodeKey key) {
    return locked([&] { return graph_.get(key) != nullptr; });
}

void Runtime::add_node_cleanup(Pass, NodeKey key, std::move_only_function<void()> f) {
    bool kept = locked([&] {
        if (!graph_.get(key))
            return false;
        graph_.add_cleanup(key.index, std::move(f));
        return true;
    });
    if (!kept)
        f = nullptr; // dropped unrun, outside the runtime
}

std::vector<NodeKey> Runtime::owned_nodes(ScopeKey key) const {
    std::vector<NodeKey> out;
    if (const ScopeRecord *scope = owners_.get(key))
        for (NodeIndex i = scope->first_node; i != kNoNode; i = const_cast<Graph &>(graph_).at(i).next_owned)
            out.push_back(graph_.key_of(i));
    return out;
}

// ---- reads and writes

NodeKey Runtime::innermost_run_below() const {
    for (const NodeKey *it = observers_.end(); it != observers_.begin();)
        if (!(--it)->is_null())
            return {it->index, it->version | 1}; // a marked run is still the run
    return NodeKey::null();
}

ValueCell *Runtime::read_derived(Pass, NodeKey key, Node &found, bool track) {
    // The usual case: a derived value to compute that compares without user
    // code, has no clean-ups, is not stale nor running, and whose owner is
    // there. It computes between two accesses that run no user code and call
    // nothing back, so the checks stand for the borrows.
    constexpr std::uint32_t kUsualMask = flag::kDerived | flag::kPlainCommit | flag::kHasCleanups |
                                         flag::kRunning | flag::kStale | flag::kState | flag::kOwnerGone;
    constexpr std::uint32_t kUsual = flag::kDerived | flag::kPlainCommit | std::uint32_t(NodeState::Dirty);
    if ((found.flags & kUsualMask) != kUsual) [[unlikely]]
        return read_derived_rest(key, found, track);
    // Nothing ran since the read found the node (and checked the borrow).
    MemoBody *body = static_cast<MemoBody *>(found.body);
    ScopeKey saved = owners_.current;
    owners_.current = found.owner;
    observers_.push_back(key);
    graph_.begin_run(found, ++next_run_stamp_);
    Pinned pin(body, Pinned::kSet);
    bool produced;
    try {
        produced = body->compute();
    } catch (...) {
        abandon_run(key, saved);
        throw;
    }
    check_unborrowed();
    Node *node = graph_.get_made(key); // found before: its index is in range
    if (!observers_.empty())
        observers_.pop_back();
    owners_.current = saved;
    MemoBody::Commit result;
    ValueCell *cell = nullptr;
    if (node) [[likely]] {
        graph_.end_reads(*node);
        if (produced)
            result = commit_plain(body, node->value);
        store_commit(node, result, commit_dead_, flag::kRunning);
        if (track)
            record_read_of(key, *node);
        cell = node->value;
        // Its node is there, so the body is not orphaned.
        pin.payload = nullptr;
        body->unpin_kept();
    } else {
        store_commit(node, result, commit_dead_);
    }
    // What the store replaced (rare, and a scalar's cell: deleting it runs no
    // user code) waits in a list kept for it.
    if (result.replacement) [[unlikely]]
        bury(commit_dead_);
    return cell;
}

ValueCell *Runtime::read_derived_rest(NodeKey key, Node &found, bool track) {
    bool needs_refresh = false;
    // A derived value that must compute and compares without user code computes
    // between two accesses, with no walk.
    MemoBody *computing = nullptr;
    ScopeKey saved;
    bool entered = false;
    ValueCell *cell = locked([&]() -> ValueCell * {
        Node *node = &found; // nothing ran since the read found it
        // The usual case first, in one test: a derived value to compute that
        // compares without user code, has no clean-ups, is not stale and is
        // not running.
        constexpr std::uint32_t kUsualMask = flag::kDerived | flag::kPlainCommit | flag::kHasCleanups |
                                             flag::kRunning | flag::kStale | flag::kState;
        constexpr std::uint32_t kUsual =
            flag::kDerived | flag::kPlainCommit | std::uint32_t(NodeState::Dirty);
        if ((node->flags & kUsualMask) == kUsual) [[likely]] {
            needs_refresh = true;
            computing = static_cast<MemoBody *>(node->body); // pinned right after the access
            entered = enter_run(*node, key, saved);
            if (!entered)
                graph_.clear_sources(key.index); // no computation: it read nothing
            return nullptr;
        }
        // A derived value reading itself while it computes (tracked or not) gets
        // its previous value.
        // (Only a running node can be the innermost run: the stack is looked at then.)
        if ((node->flags & flag::kDerived) &&
            (node->state() != NodeState::Clean || (node->flags & flag::kStale)) &&
            !((node->flags & flag::kRunning) && innermost_run() == key)) {
            needs_refresh = true;
            bool compute = (node->flags & flag::kStale) || node->state() == NodeState::Dirty;
            if (compute && (node->flags & (flag::kPlainCommit | flag::kHasCleanups | flag::kRunning)) ==
                               flag::kPlainCommit) {
                computing = static_cast<MemoBody *>(node->body); // pinned right after the access
                entered = enter_run(*node, key, saved);
                if (!entered)
                    graph_.clear_sources(key.index); // no computation: it read nothing
            }
            return nullptr;
        }
        if (track)
            record_read(key);
        return node->value;
    });
    if (!needs_refresh)
        return cell;
    if (!computing) {
        settle(key, false);
        return locked([&]() -> ValueCell * {
            if (track)
                record_read(key);
            Node *node = graph_.get(key);
            return node ? node->value : nullptr;
        });
    }
    Pinned pin(computing); // nothing ran since the access that found it
    bool produced = false;
    if (entered) {
        try {
            produced = computing->compute();
        } catch (...) {
            abandon_run(key, saved);
            throw;
        }
    }
    // What the store replaces (rare, and a scalar's cell: deleting it runs no
    // user code) goes to a list kept for it, not one made each time.
    std::vector<Payload *> &dead = commit_dead_;
    cell = locked([&]() -> ValueCell * {
        // The commit runs no user code: the node found stays valid.
        Node *node = graph_.get_made(key); // found before: its index is in range
        if (entered) {
            if (!observers_.empty())
                observers_.pop_back();
            owners_.current = saved;
            if (node)
                graph_.end_run(*node);
        }
        MemoBody::Commit result;
        if (node && produced)
            result = commit_plain(computing, node->value);
        store_commit(node, result, dead);
        if (!node)
            return nullptr;
        if (track)
            record_read_of(key, *node);
        return node->value;
    });
    if (!dead.empty())
        bury(dead);
    return cell;
}

ValueCell *Runtime::cell_for_write(Pass, NodeKey key, const void *type, std::source_location call_site) {
    return locked([&]() -> ValueCell * {
        Node *node = graph_.get(key);
        if (!node || !node->value || node->value->type() != type) {
            disposed_write_sites_.insert(call_site);
            return nullptr;
        }
        return node->value;
    });
}

void Runtime::call_scheduler(Hook *hook) {
    struct Done {
        Runtime &rt;
        ~Done() {
            std::vector<std::unique_ptr<Hook>> retired;
            rt.locked([&] {
                if (--rt.flush_.scheduler_calls == 0)
                    std::swap(retired, rt.flush_.retired_schedulers);
            });
        } // replaced schedulers die here, outside the runtime
    } done{*this};
    (*hook)();
}

void Runtime::value_changed(Pass, NodeKey key) {
    Hook *hook = locked([&]() -> Hook * {
        Node *node = graph_.get(key);
        return node ? changed(*node, key) : nullptr;
    });
    if (hook)
        call_scheduler(hook);
}

Hook *Runtime::changed_here(Node &node, NodeKey key) {
    return changed(node, key);
}

void Runtime::disposed_write(const std::source_location &call_site) {
    disposed_write_sites_.insert(call_site);
}

std::vector<std::source_location> Runtime::disposed_write_sites(Pass) {
    return locked([&] {
        return std::vector<std::source_location>(disposed_write_sites_.begin(), disposed_write_sites_.end());
    });
}

// ---- tracking

std::optional<NodeKey> Runtime::active_run(Pass) {
    return locked([&]() -> std::optional<NodeKey> {
        if (observers_.empty() || !observes(observers_.back()))
            return std::nullopt;
        return observers_.back();
    });
}

// ---- runs

void Runtime::run_reaction(NodeKey key, bool rerun) {
    Started run;
    Cleanups cleanups;
    bool ready = locked([&] { return start_reaction(key, rerun, run, cleanups); });
    if (!ready) {
        run_all(cleanups); // outside the runtime, before the run
        locked([&] { enter_reaction(key, rerun, run); });
    }
    complete_reaction(key, run);
}

void Runtime::recompute(NodeKey key) {
    MemoBody *body = nullptr;
    ScopeKey saved;
    bool entered = false;
    Cleanups cleanups;
    auto enter = [&] {
        Node *node = graph_.get(key);
        if (!node || !node->body)
            return;
        body = static_cast<MemoBody *>(node->body);
        entered = enter_run(key, saved);
        if (!entered)
            graph_.clear_sources(key.index); // no computation: it read nothing
    };
    bool ready = locked([&] {
        Node *node = graph_.get(key);
        if (node && (node->flags & flag::kHasCleanups)) {
            graph_.clear_sources(key.index);
            cleanups = graph_.take_cleanups(key.index);
            if (!cleanups.empty())
                return false;
        }
        enter();
        return true;
    });
    if (!ready) {
        run_all(cleanups); // outside the runtime, before the computation
        locked(enter);
    }
    if (!body)
        return; // gone: nothing to bring up to date
    Pinned pin_body(body);
    bool produced = false;
    if (entered) {
        try {
            produced = body->compute();
        } catch (...) {
            abandon_run(key, saved);
            throw;
        }
    }
    MemoBody::Commit result;
    std::vector<Payload *> dead;
    auto store = [&] { store_commit(key, result, dead); };
    if (body->plain_commit) {
        // Comparing and storing runs no user code: all in one access.
        locked([&] {
            if (entered)
                leave_run(key, saved);
            Node *node = graph_.get(key);
            if (produced && node)
                result = commit_plain(body, node->value);
            store();
        });
    } else {
        ValueCell *cell = locked([&]() -> ValueCell * {
            if (entered)
                leave_run(key, saved);
            Node *node = graph_.get(key);
            return node ? node->value : nullptr;
        });
        if (produced) {
            Pinned pin_cell(cell);
            result = body->commit(cell);
        }
        locked(store);
    }
    if (!dead.empty())
        bury(dead);
}

// A run cut short by a panic: its entry (and any user code left above it)
// leaves the observer stack, its owner is given back, and it keeps what it read
// so far, as recovery would. A derived value is left clean but stale, so that
// the next read computes it and a change of a source still passes it on. When a
// recovery already emptied the stack, the stack and owner stay as it left them.
void Runtime::abandon_run(NodeKey key, ScopeKey saved_owner) {
    for (const NodeKey *it = observers_.end(); it != observers_.begin();) {
        --it;
        if (it->index == key.index && (it->version | 1) == key.version) { // a marked run included
            observers_.truncate(it);
            owners_.current = saved_owner;
            break;
        }
    }
    Node *node = graph_.get(key);
    if (!node)
        return;
    if (node->flags & flag::kRunning)
        graph_.end_run(*node);
    if (node->flags & flag::kDerived) {
        node->set_state(NodeState::Clean);
        node->flags |= flag::kStale;
    }
}

void Runtime::disarm(NodeKey key) {
    Node *node = graph_.get(key);
    if (!node)
        return;
    node->flags &= ~flag::kQueued;
    node->set_state(NodeState::Clean);
    // Derived values above it that still wait for a refresh would stop the next
    // write's marking before it reaches this node; make them clean but stale.
    walk_scratch_.clear();
    walk_scratch_.push_back(key);
    while (!walk_scratch_.empty()) {
        Node *below = graph_.get(walk_scratch_.back());
        walk_scratch_.pop_back();
        if (!below)
            continue;
        for (LinkIndex i = below->sources.head; i != kNoLink; i = graph_.links[i].next_source) {
            Node &source = graph_.at(graph_.links[i].source);
            if (!(source.flags & flag::kDerived) || source.state() == NodeState::Clean)
                continue;
            source.set_state(NodeState::Clean);
            source.flags |= flag::kStale;
            walk_scratch_.push_back(graph_.key_of(graph_.links[i].source));
        }
    }
}

void Runtime::recover_from_panic(Pass) {
    Cleanups dropped;
    locked([&] {
        flush_.flushing = false;
        flush_.flush_scheduled = false;
        flush_.batch_depth = 0;
        dropped = std::exchange(flush_.turn_end_callbacks, {});
        flush_.turn_end_work = !flush_.turn_end_hooks.empty();
        // Everything that was waiting to run must run again on the next write of a
        // source; the reaction that was running when the panic struck is included.
        Queue &q = flush_.pending;
        for (std::uint32_t i = q.drain_next > q.drain_begin ? q.drain_next - 1 : q.drain_begin; i < q.end();
             ++i)
            disarm(q.keys[i]);
        q.clear();
        // Runs cut short keep what they read before the panic, as if they had ended there.
        for (NodeKey key : observers_)
            if (Node *node = graph_.get({key.index, key.version | 1}); node && (node->flags & flag::kRunning))
                graph_.end_run(key.index); // a run marked untracked included
        observers_.clear();
        owners_.current = owners_.root;
    });
    dropped.clear();
}

} // namespace zox_reactive::kernel
