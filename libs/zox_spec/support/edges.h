/*
 * Each edge has its own bit, so sets join with a bitwise or: top and bottom give 1 | 4 = 5, and
 * all four give 15.
 */
#pragma once
// A set of rectangle edges as bit flags.
#include <cstdint>

namespace zox_spec {

struct Edges {
    static constexpr std::uint8_t kTop = 1, kLeading = 2, kBottom = 4, kTrailing = 8;
    std::uint8_t bits = 0;

    static constexpr Edges top() { return {kTop}; }
    static constexpr Edges leading() { return {kLeading}; }
    static constexpr Edges bottom() { return {kBottom}; }
    static constexpr Edges trailing() { return {kTrailing}; }
    static constexpr Edges all() { return {kTop | kLeading | kBottom | kTrailing}; }
    constexpr bool empty() const { return bits == 0; }
    // True only when every edge of the other set is present; the empty set is contained in any
    // set.
    constexpr bool contains(Edges other) const { return (bits & other.bits) == other.bits; }
    friend constexpr Edges operator|(Edges a, Edges b) { return {std::uint8_t(a.bits | b.bits)}; }
    friend constexpr bool operator==(Edges, Edges) = default;
};

} // namespace zox_spec
