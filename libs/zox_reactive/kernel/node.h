#pragma once
// One record of the reactive graph. What a node does is fixed in its flags at
// creation (holds a value, is derived, is scheduled); marking and reading look
// only at those flags, never at a kind.
#include "zox_reactive/kernel/link.h"
#include "zox_reactive/key.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zox_reactive::kernel {

class ValueCell;
class Body;

using Cleanups = std::vector<std::move_only_function<void()>>;

inline constexpr NodeIndex kNoNode{UINT32_MAX};

// Only rises while marking; reset to Clean when the node runs or is found up to date.
enum class NodeState : std::uint8_t { Clean = 0, Check = 1, Dirty = 2 };

namespace flag {
inline constexpr std::uint32_t kState = 3; // the NodeState bits
inline constexpr std::uint32_t kQueued = 1u << 2;
inline constexpr std::uint32_t kRunning = 1u << 3;
// A derived value set back to clean by recovery without being recomputed:
// marking treats it as clean, reading as dirty.
inline constexpr std::uint32_t kStale = 1u << 4;
inline constexpr std::uint32_t kHasCleanups = 1u << 5;
// Made under an owner that was already gone. Every other node goes with its
// owner, in the same access, so for them "alive" means "owner alive".
inline constexpr std::uint32_t kOwnerGone = 1u << 6;
// Capabilities.
inline constexpr std::uint32_t kHoldsValue = 1u << 8;
inline constexpr std::uint32_t kDerived = 1u << 9; // recomputed when read; passes "check" on to its readers
inline constexpr std::uint32_t kScheduled = 1u << 10; // queued for the flush when marked
// A derived value whose comparison and store run no user code.
inline constexpr std::uint32_t kPlainCommit = 1u << 11;
} // namespace flag

// Two cache lines; what marking, reading and runs touch sits in the first. (The
// creation site, read only for messages, is kept beside the store: see Graph.)
struct alignas(64) Node {
    std::uint32_t version = 0; // odd while the slot holds a node
    std::uint32_t flags = 0;
    LinkList sources; // read during the last run, each once, in read order
    LinkList observers;
    // The source link the run under way expects to read next: the links before
    // it were read again or added by this run, it and the ones after not yet.
    LinkIndex expect = kNoLink;
    std::uint32_t depth = 0;
    std::uint64_t changed_at = 0;
    std::uint64_t ran_at = 0;
    std::uint64_t run_stamp = 0;  // names the node's run under way (or its last one)
    std::uint64_t read_stamp = 0; // the run that read this node last

    ValueCell *value = nullptr; // signals and derived values
    Body *body = nullptr;       // reactions and derived values
    ScopeKey owner;
    std::uint64_t sequence = 0;
    // The source of the first link in `sources` and the observer of the last one
    // in `observers` (kNoNode when empty), kept with the lists: the walks down a
    // chain and up it reach the next node from this one without the link between.
    NodeIndex head_source = kNoNode;
    NodeIndex tail_reader = kNoNode;
    NodeIndex next_owned = kNoNode; // the owner's next node in creation order; the free list when free
    std::uint32_t run_round = 0;    // the flush round run_count belongs to
    std::uint32_t run_count = 0;
    std::uint8_t priority = 1;

    NodeState state() const { return NodeState(flags & flag::kState); }
    void set_state(NodeState s) { flags = (flags & ~flag::kState) | std::uint32_t(s); }
};

} // namespace zox_reactive::kernel
