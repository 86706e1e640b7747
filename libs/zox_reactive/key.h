#pragma once
// Generational keys of the reactive runtime's records: a key names a record only
// while the record's slot holds the same version, so a key kept past disposal
// names nothing. The null key (index all ones, version 1) names no record.
#include <compare>
#include <cstdint>

namespace zox_reactive {

template <class Tag> struct Key {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t version = 1;

    static constexpr Key null() { return {}; }
    constexpr bool is_null() const { return index == UINT32_MAX; }
    friend constexpr auto operator<=>(const Key &, const Key &) = default;
};

struct NodeTag;
struct ScopeTag;
using NodeKey = Key<NodeTag>;
using ScopeKey = Key<ScopeTag>;

} // namespace zox_reactive
