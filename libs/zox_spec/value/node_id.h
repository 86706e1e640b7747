#pragma once
// The identity of a user-interface node as the toolkit and automation see it:
// the element-tree key packed as version << 32 | index.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace zox_spec {

struct NodeId {
    std::uint64_t value = 0;

    // The all-ones id names the application rather than a node.
    static constexpr NodeId application() { return NodeId{~std::uint64_t{0}}; }
    constexpr bool is_application() const { return value == ~std::uint64_t{0}; }

    // "NodeId(4294967297)".
    std::string debug_string() const;

    friend constexpr bool operator==(NodeId, NodeId) = default;
    friend constexpr auto operator<=>(NodeId, NodeId) = default;
};

std::ostream &operator<<(std::ostream &out, NodeId id);

} // namespace zox_spec

template <> struct std::hash<zox_spec::NodeId> {
    std::size_t operator()(zox_spec::NodeId id) const noexcept {
        return std::hash<std::uint64_t>{}(id.value);
    }
};
