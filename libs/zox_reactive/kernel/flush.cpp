#include "zox_reactive/kernel/flush.h"

#include "zox_reactive/kernel/payload.h"
#include "zox_reactive/kernel/run.h"
#include "zox_reactive/kernel/runtime.h"

#include "zox_process/log/log.h"

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>

namespace zox_reactive::kernel {

namespace {

constexpr const char *kTarget = "zox_reactive";

enum class Action { Done, Skip, Check, Run, Warn };

struct Step {
    Action action = Action::Done;
    NodeKey key;
};

} // namespace

// Bindings first, then shallower scopes, then older nodes; gone nodes last.
// Live nodes have distinct sequence numbers, so any sort is the stable one.
void Runtime::sort_drain() {
    Queue &q = flush_.pending;
    if (q.drain_end - q.drain_begin < 2 || q.in_order_of_drain)
        return;
    std::vector<DrainOrder> &order = flush_.order_scratch;
    order.clear();
    for (std::uint32_t i = q.drain_begin; i < q.drain_end; ++i) {
        NodeKey key = q.keys[i];
        if (const Node *node = graph_.get(key))
            order.push_back({node->priority, node->depth, node->sequence, key});
        else
            order.push_back({UINT8_MAX, UINT32_MAX, UINT64_MAX, key});
    }
    auto before = [](const DrainOrder &a, const DrainOrder &b) {
        return std::tie(a.priority, a.depth, a.sequence) < std::tie(b.priority, b.depth, b.sequence);
    };
    if (std::is_sorted(order.begin(), order.end(), before))
        return;
    auto after = [&](const DrainOrder &a, const DrainOrder &b) { return before(b, a); };
    if (std::is_sorted(order.begin(), order.end(), after))
        std::reverse(order.begin(), order.end());
    else
        std::sort(order.begin(), order.end(), before);
    for (std::size_t i = 0; i < order.size(); ++i)
        q.keys[q.drain_begin + i] = order[i].key;
}

// The runs of the round's first drain, counted when its second starts: one
// each for the nodes it took that are still there.
void Runtime::count_first_drain() {
    Queue &q = flush_.pending;
    for (std::uint32_t i = 0; i < q.first_drain_end; ++i)
        if (Node *node = graph_.get_made(q.keys[i])) {
            node->run_round = flush_.round;
            node->run_count = 1;
        }
}

// Counts a run of the node in this round; gives the count.
[[gnu::always_inline]] inline std::uint32_t Runtime::counted_run(Node &node) {
    if (node.run_round != flush_.round) {
        node.run_round = flush_.round;
        node.run_count = 0;
    }
    return node.run_count += 1;
}

// After the run of `key` returned (its node still there): when the next entry
// of the round's first drain is a reaction to run the usual way (dirty, nothing
// to clean up, its owner alive), closes that run, starts the next one in its
// place and gives its body, `key` naming it; otherwise null, nothing changed.
// Runs no user code and calls nothing back: the check stands for the borrow.
[[gnu::always_inline]] inline ReactionBody *Runtime::take_next_run(NodeKey &key) {
    check_unborrowed();
    Queue &q = flush_.pending;
    if (q.drain_begin != 0 || q.drain_next == q.drain_end || observers_.empty())
        return nullptr;
    NodeKey next = key_of_word<NodeKey>(q.word_at(q.drain_next));
    Node *node = graph_.get_made(next); // queued by marking: a key the runtime made
    constexpr std::uint32_t kMask = flag::kQueued | flag::kState | flag::kHasCleanups | flag::kOwnerGone;
    if (!node || (node->flags & kMask) != (flag::kQueued | std::uint32_t(NodeState::Dirty)))
        return nullptr;
    q.drain_next += 1;
    Node &done = graph_.at(key.index);
    graph_.end_run(done);
    done.ran_at = clock_++;
    node->flags &= ~(flag::kQueued | flag::kState);
    observers_.set_back(next);
    owners_.current = node->owner;
    graph_.begin_run(*node, ++next_run_stamp_);
    key = next;
    return static_cast<ReactionBody *>(node->body);
}

// Runs the round's drains: each takes the whole pending list, sorted, and
// what its runs queue joins the next one, until nothing is pending.
[[gnu::always_inline]] inline void Runtime::drain_round() {
    // The run that ended last and whose node is known alive: it is closed in the
    // same access that picks the next one.
    NodeIndex finishing = kNoNode;
    ScopeKey finishing_owner;
    Cleanups cleanups;
    std::source_location warn_site; // the node's, for a warning
    for (;;) {
        Started run;
        bool ready = true;
        Step step = locked([&]() -> Step {
            // The observer on top and the current owner are still the closed run's
            // until `top_pending` clears: a usual run next takes them over in place.
            bool top_pending = false;
            if (finishing != kNoNode) {
                Node &done = graph_.at(finishing);
                graph_.end_run(done);
                done.ran_at = clock_++;
                finishing = kNoNode;
                top_pending = true;
            }
            auto drop_top = [&] {
                if (top_pending) {
                    if (!observers_.empty())
                        observers_.pop_back();
                    owners_.current = finishing_owner;
                    top_pending = false;
                }
            };
            for (;;) {
                Queue &q = flush_.pending;
                if (q.drain_next == q.drain_end) {
                    if (!q.start_drain()) {
                        drop_top();
                        return {};
                    }
                    if (!q.in_order_of_drain && q.drain_end - q.drain_begin > 1)
                        sort_drain();
                    if (q.drain_begin != 0 && q.drain_begin == q.first_drain_end)
                        count_first_drain();
                }
                NodeKey key = key_of_word<NodeKey>(q.word_at(q.drain_next++));
                Node *node = graph_.get_made(key); // queued by marking: a key the runtime made
                if (!node)
                    continue;
                // A round's first drain takes each node once, so none can reach the
                // cap there: its runs are counted only if a second drain follows.
                if (q.drain_begin != 0 && counted_run(*node) > kRunCap) {
                    bool first = node->run_count == kRunCap + 1;
                    warn_site = graph_.site_of(key.index);
                    disarm(key);
                    if (first) {
                        drop_top();
                        return {Action::Warn, key};
                    }
                    continue;
                }
                node->flags &= ~flag::kQueued;
                switch (node->state()) {
                case NodeState::Clean:
                    continue;
                case NodeState::Check:
                    drop_top();
                    return {Action::Check, key};
                case NodeState::Dirty:
                    break;
                }
                if (!(node->flags & (flag::kHasCleanups | flag::kOwnerGone))) [[likely]] {
                    // The usual run: nothing to clean up, the owner alive.
                    node->set_state(NodeState::Clean);
                    if (top_pending && !observers_.empty()) {
                        observers_.set_back(key);
                        run.saved_owner = finishing_owner;
                    } else {
                        drop_top();
                        run.saved_owner = owners_.current;
                        observers_.push_back(key);
                    }
                    owners_.current = node->owner;
                    graph_.begin_run(*node, ++next_run_stamp_);
                    run.body = static_cast<ReactionBody *>(node->body);
                    run.entered = true;
                    return {Action::Run, key};
                }
                drop_top();
                ready = start_reaction(key, true, run, cleanups); // in the same access
                return {Action::Run, key};
            }
        });
        switch (step.action) {
        case Action::Done:
            return;
        case Action::Skip:
            break;
        case Action::Warn:
            ZOX_LOG_AT(
                zox_process::log::Level::Warn, kTarget,
                "zox-reactive: effect created at " + format_site(warn_site) +
                    " exceeded the re-run cap; skipping it for the rest of this drain (the next source "
                    "write re-arms it)");
            break;
        case Action::Check:
            if (settle(step.key, true)) {
                run_reaction(step.key, true);
            } else {
                locked([&] {
                    if (Node *node = graph_.get(step.key))
                        node->set_state(NodeState::Clean);
                });
            }
            break;
        case Action::Run:
            if (!ready) {
                for (auto &c : cleanups)
                    c();
                cleanups.clear();
                locked([&] { enter_reaction(step.key, true, run); });
            }
            if (run.entered && run.body) [[likely]] {
                ReactionBody *body = run.body;
                NodeKey key = step.key;
                for (;;) {
                    run_unpinned(body);
                    if (body->orphaned()) [[unlikely]] {
                        locked([&] { close_run(key, run); });
                        body->leave_orphaned();
                        break;
                    }
                    // Not orphaned: its node was not removed during the run, so
                    // it is closed by index, without a look-up: here when the
                    // next run is a usual one of the round's first drain (no
                    // counting), which takes over its observer entry and owner
                    // in the same access; otherwise by the next step.
                    body = take_next_run(key);
                    if (!body) {
                        finishing = key.index;
                        finishing_owner = run.saved_owner;
                        break;
                    }
                }
                break;
            }
            complete_reaction(step.key, run);
            break;
        }
    }
}

// Clears the flags and runs the round's callbacks, then the hooks, outside the
// runtime; then tells whether another round follows.
[[gnu::always_inline]] inline Runtime::Next Runtime::turn_end(int round) {
    auto next = [&] {
        if (flush_.pending.empty())
            return Next::Done;
        if (round == kMaxRounds - 1)
            return Next::Capped; // flushing stays clear; the rest waits for the next flush
        flush_.flushing = true;
        flush_.round += 1;
        return Next::Again;
    };
    Cleanups callbacks;
    std::size_t hooks = 0;
    std::optional<Next> quiet = locked([&]() -> std::optional<Next> {
        flush_.flushing = false;
        flush_.flush_scheduled = false;
        hooks = flush_.turn_end_hooks.size();
        if (!flush_.turn_end_callbacks.empty()) {
            callbacks = std::exchange(flush_.callback_scratch, {});
            std::swap(callbacks, flush_.turn_end_callbacks);
            flush_.turn_end_work = !flush_.turn_end_hooks.empty(); // a callback may add more
        } else if (hooks == 0) {
            return next(); // nothing runs in between
        }
        return std::nullopt;
    });
    if (quiet)
        return *quiet;
    if (!callbacks.empty()) {
        for (auto &callback : callbacks)
            callback();
        callbacks.clear();
        // Hand the buffer back so that the next round reuses it.
        locked([&] {
            if (flush_.callback_scratch.capacity() < callbacks.capacity())
                std::swap(flush_.callback_scratch, callbacks);
        });
    }
    // The hooks present at the turn end; one added meanwhile waits for the next.
    for (std::size_t i = 0; i < hooks; ++i) {
        Hook *hook = locked([&] { return flush_.turn_end_hooks[i].get(); });
        (*hook)();
    }
    return locked(next);
}

void Runtime::flush_sync(Pass) {
    // The usual flush: one reaction waits, dirty, with nothing to clean up and
    // its owner alive. Its run is the round's first drain, taken here in the
    // access that starts the flush; when it queued nothing and no turn-end work
    // is registered, the access that closes it ends the flush too.
    enum class Start { No, General, Single };
    Started run;
    NodeKey single;
    // Both accesses of the lone path run no user code and call nothing back:
    // the check at the start stands for the borrow of both.
    Start start = unborrowed([&] {
        if (flush_.flushing)
            return Start::No;
        flush_.flushing = true;
        Queue &q = flush_.pending;
        if (q.drain_end != 0 || q.end() != 1)
            return Start::General;
        std::uint64_t word = q.word_at(0);
        NodeKey key = key_of_word<NodeKey>(word);
        Node *node = graph_.get_made(key); // queued by marking: a key the runtime made
        if (!node || node->state() != NodeState::Dirty ||
            (node->flags & (flag::kHasCleanups | flag::kOwnerGone)))
            return Start::General;
        run.saved_owner = owners_.current;
        observers_.push_word(word);
        owners_.current = node->owner;
        // After the stores that might alias it, so that the flags are stored once.
        node->flags &= ~(flag::kQueued | flag::kState);
        graph_.begin_run(*node, ++next_run_stamp_);
        run.body = static_cast<ReactionBody *>(node->body);
        run.entered = true;
        single = key;
        return Start::Single;
    });
    if (start == Start::No)
        return;
    if (start == Start::Single) {
        ReactionBody *body = run.body; // a queued reaction has its body
        run_unpinned(body);
        if (!body->orphaned()) [[likely]] {
            // Not orphaned: its node is still there, at its index. The run has
            // returned, so whatever it borrowed it gave back: the runtime is free
            // as it was when the flush began.
            bool done = [&] {
                Node &node = graph_.at(single.index);
                graph_.end_run(node);
                node.ran_at = clock_++;
                if (!observers_.empty())
                    observers_.pop_back();
                owners_.current = run.saved_owner;
                if (!flush_.pending.finish_lone() || flush_.turn_end_work)
                    return false;
                flush_.flushing = false;
                flush_.flush_scheduled = false;
                return true;
            }();
            if (done)
                return;
        } else {
            locked([&] {
                close_run(single, run);
                flush_.pending.finish_lone();
            });
            body->leave_orphaned();
        }
    }
    flush_rounds();
}

void Runtime::flush_rounds() {
    // Only a flush that goes on past its lone run needs a round of its own: the
    // run counters look at it from a round's second drain on.
    flush_.round += 1;
    for (int round = 0; round < kMaxRounds; ++round) {
        drain_round();
        Next next = turn_end(round);
        if (next == Next::Done)
            return;
        if (next == Next::Capped) {
            ZOX_LOG_AT(zox_process::log::Level::Warn, kTarget,
                       "zox-reactive: turn-end callbacks still scheduling work after " +
                           std::to_string(kMaxRounds) + " rounds; deferring the rest to the next turn");
            return;
        }
    }
}

void Runtime::flush_now(Pass pass) {
    std::uint32_t saved = locked([&] { return std::exchange(flush_.batch_depth, 0); });
    struct Restore {
        Runtime &rt;
        std::uint32_t saved;
        ~Restore() {
            rt.locked([&] { rt.flush_.batch_depth = saved; });
        } // also when the flush panics
    } restore{*this, saved};
    flush_sync(pass);
}

void Runtime::at_turn_end(Pass, std::move_only_function<void()> f) {
    bool deferred = locked([&] {
        if (flush_.batch_depth == 0 && !flush_.flushing)
            return false;
        flush_.turn_end_callbacks.push_back(std::move(f));
        flush_.turn_end_work = true;
        return true;
    });
    if (!deferred)
        f();
}

void Runtime::on_turn_end(Pass, std::function<void()> f) {
    auto hook = std::make_unique<Hook>(std::move(f));
    locked([&] {
        flush_.turn_end_hooks.push_back(std::move(hook));
        flush_.turn_end_work = true;
    });
}

void Runtime::install_scheduler(Pass, std::function<void()> f) {
    auto hook = std::make_unique<Hook>(std::move(f));
    locked([&] {
        std::swap(flush_.scheduler, hook);
        // The old hook's request may never run (its loop is gone): the new one is asked afresh.
        flush_.flush_scheduled = false;
        if (flush_.scheduler_calls > 0 && hook)
            flush_.retired_schedulers.push_back(std::move(hook)); // still running: it dies when it returns
    });
    // the replaced hook dies here, outside the runtime
}

void Runtime::enter_batch(Pass) {
    locked([&] { flush_.batch_depth += 1; });
}

void Runtime::lower_batch(Pass) {
    locked([&] {
        if (flush_.batch_depth > 0)
            flush_.batch_depth -= 1;
    });
}

void Runtime::flush_after_batch(Pass pass) {
    bool flush = locked([&] {
        return flush_.batch_depth == 0 && !flush_.flushing &&
               (!flush_.pending.empty() || !flush_.turn_end_callbacks.empty());
    });
    if (flush)
        flush_sync(pass);
}

} // namespace zox_reactive::kernel
