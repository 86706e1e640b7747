#pragma once
// One record of the reactive graph: a signal, a derived value or a reaction.
#include "zox_reactive/kernel/link.h"
#include "zox_reactive/kernel/node_body.h"
#include "zox_reactive/kernel/scope_key.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <source_location>
#include <vector>

namespace zox_reactive {

enum class NodeKind : std::uint8_t { Signal = 0, Memo = 1, Reaction = 2 };

// Only rises while marking; reset to Clean when the node runs or is found up to date.
enum class NodeState : std::uint8_t { Clean = 0, Check = 1, Dirty = 2 };

using Cleanups = std::vector<std::move_only_function<void()>>;

inline constexpr std::uint8_t kBindingPriority = 0;
inline constexpr std::uint8_t kDefaultPriority = 1;

struct Node {
    LinkList sources; // read during the last run, each once, in read order
    Cleanups cleanups;
    LinkList observers;
    ScopeKey owner;
    std::source_location site;
    std::shared_ptr<ValueCell> value;       // signals and derived values
    std::shared_ptr<MemoBody> memo;         // derived values
    std::shared_ptr<ReactionBody> reaction; // reactions
    std::uint64_t sequence = 0;
    std::uint64_t changed_at = 0;
    std::uint64_t ran_at = 0;
    std::uint32_t depth = 0;
    bool queued = false;
    NodeKind kind = NodeKind::Signal;
    NodeState state = NodeState::Clean;
    std::uint8_t priority = kDefaultPriority;
    // A derived value set back to clean by recovery without being recomputed:
    // marking treats it as clean, reading as dirty.
    bool stale = false;
    // Runs counted in the flush round named by run_round (the re-run cap).
    std::uint32_t run_count = 0;
    std::uint64_t run_round = 0;
};

} // namespace zox_reactive
