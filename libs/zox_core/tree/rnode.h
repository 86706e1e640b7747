#pragma once
// The key of an element-tree node: a slot index and a version. The toolkit and
// automation see it as a NodeId, version × 2^32 + index.
#include "zox_spec/value/node_id.h"

#include "zox_process/core/slot_map.h"

#include <compare>
#include <cstdint>
#include <functional>

namespace zox_core {

struct RNode {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t version = 1;

    static constexpr RNode from_slot(zox_process::SlotKey k) { return RNode{k.index, k.version}; }
    constexpr zox_process::SlotKey slot() const { return zox_process::SlotKey{index, version}; }

    constexpr zox_spec::NodeId node_id() const {
        return zox_spec::NodeId{(std::uint64_t(version) << 32) | index};
    }
    // Live slots have odd versions, so the lowest bit of the version is forced on.
    static constexpr RNode from_node_id(zox_spec::NodeId id) {
        return RNode{std::uint32_t(id.value & 0xffffffffu), std::uint32_t(id.value >> 32) | 1u};
    }

    // Ordered by index first, then version.
    friend constexpr auto operator<=>(const RNode &, const RNode &) = default;
};

} // namespace zox_core

template <> struct std::hash<zox_core::RNode> {
    std::size_t operator()(zox_core::RNode n) const noexcept {
        return std::hash<std::uint64_t>{}((std::uint64_t(n.version) << 32) | n.index);
    }
};
