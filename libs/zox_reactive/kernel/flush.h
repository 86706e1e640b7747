#pragma once
// The flush: the pending reactions, the drain under way and its order, the
// rounds and their caps, the batch depth and flags, and what runs at each
// round's turn end. The algorithm itself drives the graph, so it is the
// runtime's (flush.cpp); this is what it keeps.
#include "zox_reactive/kernel/graph.h"
#include "zox_reactive/kernel/node.h"
#include "zox_reactive/key.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zox_reactive::kernel {

inline constexpr int kMaxRounds = 8;
inline constexpr std::uint32_t kRunCap = 100;

// A pending reaction with its flush order (priority, depth, sequence).
struct DrainOrder {
    std::uint8_t priority;
    std::uint32_t depth;
    std::uint64_t sequence;
    NodeKey key;
};

using Hook = std::function<void()>;

struct Flush {
    Queue pending;           // also holds the drain under way
    std::uint32_t round = 0; // names the flush round for the run counters
    std::uint32_t batch_depth = 0;
    bool flushing = false;
    bool flush_scheduled = false;

    Cleanups turn_end_callbacks;
    // Callbacks or hooks wait for the turn end (so a flush cannot end in the
    // access that closes its last run).
    bool turn_end_work = false;
    // Kept for the thread's life and never moved, so that a hook can run while
    // another one is added.
    std::vector<std::unique_ptr<Hook>> turn_end_hooks;
    std::unique_ptr<Hook> scheduler;
    // Schedulers replaced while one was being called; they die when it returns.
    std::vector<std::unique_ptr<Hook>> retired_schedulers;
    std::uint32_t scheduler_calls = 0;

    // Buffers reused from round to round.
    std::vector<DrainOrder> order_scratch;
    Cleanups callback_scratch;
};

} // namespace zox_reactive::kernel
