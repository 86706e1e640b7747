#pragma once
// Generational key of an owner scope; the null key (index all ones, version 1)
// names no scope.
#include "zox_process/core/slot_map.h"

#include <compare>
#include <cstdint>

namespace zox_reactive {

struct ScopeKey {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t version = 1;

    static constexpr ScopeKey null() { return {}; }
    constexpr bool is_null() const { return index == UINT32_MAX; }

    zox_process::SlotKey slot() const { return {index, version}; }
    static ScopeKey from_slot(zox_process::SlotKey k) { return {k.index, k.version}; }
    friend constexpr auto operator<=>(const ScopeKey &, const ScopeKey &) = default;
};

} // namespace zox_reactive
