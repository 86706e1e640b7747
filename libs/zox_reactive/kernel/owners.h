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

inline constexpr std::uint32_t kNoScope = UINT32_MAX;

struct ScopeRecord {
    std::uint32_t version = 0; // odd while the slot holds a scope
    std::uint32_t depth = 0;   // 0 for the root and detached scopes
    ScopeKey parent;
    NodeIndex first_node = kNoNode; // owned nodes in creation order, through Node::next_owned
    NodeIndex last_node = kNoNode;
    // Child scopes in creation order, as a list through their records (by slot),
    // so that one leaves it in constant time.
    std::uint32_t first_child = kNoScope;
    std::uint32_t last_child = kNoScope;
    std::uint32_t prev_sibling = kNoScope;
    std::uint32_t next_sibling = kNoScope;
    bool listed = false; // on its parent's list of children
    Cleanups cleanups;   // in registration order
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> contexts;
    std::uint32_t next_free = UINT32_MAX;
};

class Owners {
public:
    Owners();

    ScopeRecord *get(ScopeKey key) {
        // From a copy of the list's size: no division on every look-up.
        return key.index < count_ && scopes_[key.index].version == key.version ? &scopes_[key.index]
                                                                               : nullptr;
    }
    const ScopeRecord *get(ScopeKey key) const { return const_cast<Owners *>(this)->get(key); }
    bool contains(ScopeKey key) const { return get(key) != nullptr; }

    ScopeKey insert(ScopeKey parent, std::uint32_t depth);
    // Puts a scope just made last on its parent's list of children.
    void append_child(ScopeKey parent, ScopeKey child);
    bool has_children(const ScopeRecord &scope) const { return scope.first_child != kNoScope; }
    // Appends the scope's children to `out` in creation order.
    void children(const ScopeRecord &scope, std::vector<ScopeKey> &out) const {
        for (std::uint32_t i = scope.first_child; i != kNoScope; i = scopes_[i].next_sibling)
            out.push_back({i, scopes_[i].version});
    }
    // Appends the scope's children to `out` in creation order and empties its list.
    void take_children(ScopeRecord &scope, std::vector<ScopeKey> &out);
    // Takes the scope off its parent's list of children and frees the slot. The
    // record's lists stay with the slot, emptied, so that the next scope made
    // there allocates nothing; what they held is handed back.
    struct Removed {
        ScopeKey parent;
        NodeIndex first_node;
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
