#pragma once
// Generational key of a reactive node: it names a node only while the node's
// slot holds the same version, so a key kept past disposal names nothing.
#include "zox_process/core/slot_map.h"

#include <compare>
#include <cstdint>

namespace zox_reactive {

struct NodeKey {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t version = 1;

    static constexpr NodeKey null() { return {}; }
    constexpr bool is_null() const { return index == UINT32_MAX; }

    zox_process::SlotKey slot() const { return {index, version}; }
    static NodeKey from_slot(zox_process::SlotKey k) { return {k.index, k.version}; }
    friend constexpr auto operator<=>(const NodeKey &, const NodeKey &) = default;
};

} // namespace zox_reactive
