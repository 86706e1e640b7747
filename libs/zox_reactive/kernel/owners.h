#pragma once
// The owners: scopes in a tree under the thread's root, each with its child
// scopes, its nodes (threaded through the graph's records), its clean-ups and its
// context values; and the current owner, under which new nodes and scopes go.
#include "zox_reactive/kernel/node.h"
#include "zox_reactive/key.h"

#include <cstdint>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace zox_reactive::kernel {

struct ScopeRecord {
    std::uint32_t version = 0; // odd while the slot holds a scope
    std::uint32_t depth = 0;   // 0 for the root and detached scopes
    ScopeKey parent;
    std::uint32_t first_node = kNoNode; // owned nodes in creation order, through Node::next_owned
    std::uint32_t last_node = kNoNode;
    std::vector<ScopeKey> children; // in creation order
    Cleanups cleanups;              // in registration order
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> contexts;
    std::uint32_t next_free = UINT32_MAX;
};

class Owners {
public:
    Owners();

    ScopeRecord *get(ScopeKey key) {
        // From a copy of the list's size: no division on every look-up.
        return key.index < count_ && scopes_[key.index].version == key.version ? &scopes_[key.index] : nullptr;
    }
    const ScopeRecord *get(ScopeKey key) const { return const_cast<Owners *>(this)->get(key); }
    bool contains(ScopeKey key) const { return get(key) != nullptr; }

    ScopeKey insert(ScopeKey parent, std::uint32_t depth);
    // Frees the slot. The record's lists stay with the slot, emptied, so that the
    // next scope made there allocates nothing; what they held is handed back.
    struct Removed {
        ScopeKey parent;
        std::uint32_t first_node;
        Cleanups cleanups;
        std::vector<std::pair<std::type_index, std::shared_ptr<void>>> contexts;
    };
    Removed remove(ScopeKey key);

    ScopeKey root;
    ScopeKey current;

private:
    std::vector<ScopeRecord> scopes_;
    std::uint32_t count_ = 0; // scopes_.size(), kept by insert
    std::uint32_t free_ = UINT32_MAX;
};

} // namespace zox_reactive::kernel
