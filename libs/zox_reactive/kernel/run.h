#pragma once
// The steps of a run, shared by the flush and the runtime's own calls; inline,
// as they sit on every write's path. Only the kernel's sources include this.
#include "zox_reactive/kernel/payload.h"
#include "zox_reactive/kernel/runtime.h"

namespace zox_reactive::kernel {

// Unpins a body on every way out of a run, so that one disposed meanwhile dies.
struct Pinned {
    Payload *payload;
    explicit Pinned(Payload *p) : payload(p) {
        if (payload)
            payload->pin();
    }
    // For one known not to be null.
    enum Set { kSet };
    Pinned(Payload *p, Set) : payload(p) { payload->pin(); }
    ~Pinned() {
        if (payload)
            payload->unpin();
    }
    Pinned(const Pinned &) = delete;
    Pinned &operator=(const Pinned &) = delete;
};

// Runs a reaction's body that its node's run flag keeps alive instead of a pin
// (a removal meanwhile leaves it orphaned): the caller deletes an orphaned one
// after a normal return, this on the way out of a panic.
inline void run_unpinned(ReactionBody *body) {
    try {
        body->run();
    } catch (...) {
        body->leave_orphaned();
        throw;
    }
}

// A plain computation's commit, in the runtime: a value that compares by its
// bits is compared and stored here, without a call into the body.
[[gnu::always_inline]] inline MemoBody::Commit commit_plain(MemoBody *body, ValueCell *cell) {
    if (body->bits_size != 0 && cell && !cell->is_borrowed()) [[likely]]
        return {cell->store_bits(body->staged_bits, body->bits_size), nullptr};
    return body->commit(cell);
}

[[gnu::always_inline]] inline void Runtime::store_commit(NodeKey key, const MemoBody::Commit &result,
                                                         std::vector<Payload *> &dead) {
    store_commit(graph_.get(key), result, dead);
}

[[gnu::always_inline]] inline void Runtime::store_commit(Node *node, const MemoBody::Commit &result,
                                                         std::vector<Payload *> &dead, std::uint32_t clear) {
    if (!node) {
        if (result.replacement)
            dead.push_back(result.replacement);
        return;
    }
    std::uint64_t now = clock_;
    if (result.changed) {
        if (result.replacement) {
            if (node->value && node->value->release_by_node())
                dead.push_back(node->value); // a reader still holds it otherwise
            node->value = result.replacement;
        }
        node->changed_at = now;
        clock_ += 1;
    }
    node->ran_at = now;
    node->flags &= ~(flag::kState | flag::kStale | clear); // clean
}

inline bool Runtime::enter_run(NodeKey key, ScopeKey &saved_owner) {
    Node *node = graph_.get(key);
    return node && enter_run(*node, key, saved_owner);
}

inline bool Runtime::enter_run(Node &node, NodeKey key, ScopeKey &saved_owner) {
    if (node.flags & flag::kOwnerGone)
        return false;
    saved_owner = owners_.current;
    owners_.current = node.owner;
    observers_.push_back(key);
    graph_.begin_run(node, ++next_run_stamp_);
    return true;
}

inline void Runtime::leave_run(NodeKey key, ScopeKey saved_owner) {
    if (!observers_.empty())
        observers_.pop_back();
    owners_.current = saved_owner;
    if (graph_.get_made(key))
        graph_.end_run(key.index);
}

inline bool Runtime::start_reaction(NodeKey key, bool rerun, Started &run, Cleanups &cleanups) {
    Node *node = graph_.get(key);
    if (!node)
        return true;
    if (rerun) {
        node->set_state(NodeState::Clean);
        if (node->flags & flag::kHasCleanups) {
            // Detached first, as a run that starts afresh: a clean-up writing a
            // source must not queue the node again.
            graph_.clear_sources(key.index);
            cleanups = graph_.take_cleanups(key.index);
            if (!cleanups.empty())
                return false;
        }
    }
    enter_reaction(key, rerun, run);
    return true;
}

inline void Runtime::enter_reaction(NodeKey key, bool rerun, Started &run) {
    Node *node = graph_.get(key);
    if (!node)
        return;
    run.entered = enter_run(key, run.saved_owner);
    if (run.entered)
        run.body = static_cast<ReactionBody *>(node->body);
    else if (rerun)
        graph_.clear_sources(key.index); // no run: it read nothing
}

// Inlined even with its handler, which would otherwise keep it out of line on
// the path of every reaction made.
[[gnu::always_inline]] inline void Runtime::complete_reaction(NodeKey key, Started &run) {
    Pinned pin(run.body);
    if (run.body) {
        try {
            run.body->run();
        } catch (...) {
            if (run.entered)
                abandon_run(key, run.saved_owner);
            throw;
        }
    }
    Borrow borrow(*this);
    close_run(key, run);
}

inline void Runtime::close_run(NodeKey key, Started &run) {
    if (run.entered) {
        if (!observers_.empty())
            observers_.pop_back();
        owners_.current = run.saved_owner;
    }
    if (Node *node = graph_.get_made(key)) {
        if (run.entered)
            graph_.end_run(*node);
        node->ran_at = clock_++;
    }
}

} // namespace zox_reactive::kernel
