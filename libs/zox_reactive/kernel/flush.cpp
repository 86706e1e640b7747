#include "zox_reactive/batch.h"

#include "zox_reactive/kernel/graph.h"
#include "zox_reactive/kernel/runtime.h"

#include "zox_process/log/log.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace zox_reactive {

namespace {

constexpr int kMaxRounds = 8;
constexpr std::uint32_t kRunCap = 100;
constexpr const char *kTarget = "zox_reactive";

// Bindings first, then shallower scopes, then older nodes; gone nodes last.
// Live nodes have distinct sequence numbers, so any sort is the stable one.
void sort_draining(Runtime &rt) {
    std::vector<DrainOrder> &order = rt.order_scratch;
    order.clear();
    for (NodeKey key : rt.draining) {
        if (const Node *node = rt.nodes.get(key))
            order.push_back({node->priority, node->depth, node->sequence, key});
        else
            order.push_back({UINT8_MAX, UINT32_MAX, UINT64_MAX, key});
    }
    auto before = [](const DrainOrder &a, const DrainOrder &b) {
        return std::tie(a.priority, a.depth, a.sequence) < std::tie(b.priority, b.depth, b.sequence);
    };
    // Writes usually queue readers in creation order, or (marking works last in,
    // first out) in its reverse.
    auto after = [&](const DrainOrder &a, const DrainOrder &b) { return before(b, a); };
    if (std::is_sorted(order.begin(), order.end(), after))
        std::reverse(order.begin(), order.end());
    else if (!std::is_sorted(order.begin(), order.end(), before))
        std::sort(order.begin(), order.end(), before);
    for (std::size_t i = 0; i < order.size(); ++i)
        rt.draining[i] = order[i].key;
}

enum class Action { Done, Skip, Check, Run, Warn };

struct Step {
    Action action = Action::Done;
    NodeKey key;
    std::source_location site;
};

Step next_step(Runtime &rt) {
    if (rt.drain_next >= rt.draining.size())
        return {};
    NodeKey key = rt.draining[rt.drain_next++];
    Node *node = rt.nodes.get(key);
    if (!node)
        return {Action::Skip, key, {}};
    if (node->run_round != rt.round) {
        node->run_round = rt.round;
        node->run_count = 0;
    }
    node->run_count += 1;
    if (node->run_count > kRunCap) {
        bool first = node->run_count == kRunCap + 1;
        std::source_location site = node->site;
        rt.disarm(key);
        return {first ? Action::Warn : Action::Skip, key, site};
    }
    node->queued = false;
    switch (node->state) {
    case NodeState::Clean:
        return {Action::Skip, key, {}};
    case NodeState::Check:
        return {Action::Check, key, {}};
    case NodeState::Dirty:
        break;
    }
    return {Action::Run, key, {}};
}

// Runs one drain of the pending list; false when there was nothing to drain.
bool drain() {
    bool any = with_rt([](Runtime &rt) {
        if (rt.pending.empty())
            return false;
        rt.draining.clear();
        std::swap(rt.pending, rt.draining);
        rt.drain_next = 0;
        sort_draining(rt);
        return true;
    });
    if (!any)
        return false;
    for (;;) {
        Step step = with_rt(next_step);
        switch (step.action) {
        case Action::Done:
            with_rt([](Runtime &rt) {
                rt.draining.clear();
                rt.drain_next = 0;
            });
            return true;
        case Action::Skip:
            break;
        case Action::Warn:
            ZOX_LOG_AT(
                zox_process::log::Level::Warn, kTarget,
                "zox-reactive: effect created at " + format_site(step.site) +
                    " exceeded the re-run cap; skipping it for the rest of this drain (the next source "
                    "write re-arms it)");
            break;
        case Action::Check:
            if (sources_changed(step.key)) {
                run_reaction(step.key, true);
            } else {
                with_rt([&](Runtime &rt) {
                    if (Node *node = rt.nodes.get(step.key))
                        node->state = NodeState::Clean;
                });
            }
            break;
        case Action::Run:
            run_reaction(step.key, true);
            break;
        }
    }
}

// Clears the flags and runs the round's callbacks, then the hooks, outside the runtime.
void turn_end() {
    Cleanups callbacks;
    std::vector<Hook> hooks;
    with_rt([&](Runtime &rt) {
        rt.flushing = false;
        rt.flush_scheduled = false;
        callbacks = std::exchange(rt.callback_scratch, {});
        std::swap(callbacks, rt.turn_end_callbacks);
        hooks = std::exchange(rt.hook_scratch, {});
        hooks.assign(rt.turn_end_hooks.begin(), rt.turn_end_hooks.end());
    });
    for (auto &callback : callbacks)
        callback();
    for (auto &hook : hooks)
        (*hook)();
    callbacks.clear();
    hooks.clear();
    // Hand the buffers back so that the next round reuses them.
    with_rt([&](Runtime &rt) {
        if (rt.callback_scratch.capacity() < callbacks.capacity())
            std::swap(rt.callback_scratch, callbacks);
        if (rt.hook_scratch.capacity() < hooks.capacity())
            std::swap(rt.hook_scratch, hooks);
    });
}

} // namespace

void flush_sync() {
    bool started = with_rt([](Runtime &rt) {
        if (rt.flushing)
            return false;
        rt.flushing = true;
        return true;
    });
    if (!started)
        return;
    for (int round = 0; round < kMaxRounds; ++round) {
        with_rt([](Runtime &rt) { rt.round += 1; });
        while (drain()) {
        }
        turn_end();
        enum class Next { Done, Again, Capped };
        Next next = with_rt([&](Runtime &rt) {
            if (rt.pending.empty())
                return Next::Done;
            if (round == kMaxRounds - 1)
                return Next::Capped; // flushing stays clear; the rest waits for the next flush
            rt.flushing = true;
            return Next::Again;
        });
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

void flush_now() {
    std::uint32_t saved = with_rt([](Runtime &rt) { return std::exchange(rt.batch_depth, 0); });
    try {
        flush_sync();
    } catch (...) {
        with_rt([&](Runtime &rt) { rt.batch_depth = saved; });
        throw;
    }
    with_rt([&](Runtime &rt) { rt.batch_depth = saved; });
}

void at_turn_end(std::move_only_function<void()> f) {
    bool deferred = with_rt([&](Runtime &rt) {
        if (rt.batch_depth == 0 && !rt.flushing)
            return false;
        rt.turn_end_callbacks.push_back(std::move(f));
        return true;
    });
    if (!deferred)
        f();
}

void on_turn_end(std::function<void()> f) {
    auto hook = std::make_shared<std::function<void()>>(std::move(f));
    with_rt([&](Runtime &rt) { rt.turn_end_hooks.push_back(std::move(hook)); });
}

void install_scheduler(std::function<void()> f) {
    auto hook = std::make_shared<std::function<void()>>(std::move(f));
    with_rt([&](Runtime &rt) { std::swap(rt.scheduler, hook); });
    // the replaced hook dies here, outside the runtime
}

namespace detail {

void enter_batch() {
    with_rt([](Runtime &rt) { rt.batch_depth += 1; });
}

void leave_batch() {
    bool flush = with_rt([](Runtime &rt) {
        if (rt.batch_depth > 0)
            rt.batch_depth -= 1;
        return rt.batch_depth == 0 && !rt.flushing && (!rt.pending.empty() || !rt.turn_end_callbacks.empty());
    });
    if (flush)
        flush_sync();
}

void abandon_batch() {
    with_rt([](Runtime &rt) {
        if (rt.batch_depth > 0)
            rt.batch_depth -= 1;
    });
}

} // namespace detail

} // namespace zox_reactive
