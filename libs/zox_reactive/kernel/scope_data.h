#pragma once
// What an owner scope owns: child scopes and nodes in creation order, clean-ups
// in registration order, and context values by type.
#include "zox_reactive/kernel/node.h"

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace zox_reactive {

struct ScopeData {
    std::vector<ScopeKey> children;
    std::vector<NodeKey> nodes;
    Cleanups cleanups;
    ScopeKey parent;
    std::unordered_map<std::type_index, std::shared_ptr<void>> contexts;
    std::uint32_t depth = 0;
};

} // namespace zox_reactive
