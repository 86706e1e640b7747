#pragma once
// The requests a native list or outline made of each of its cells, numbered,
// so that a bind that had to wait for a busy tree is skipped when the cell was
// bound again or released meanwhile.
#include "zox_spec/toolkit/native_view.h"

#include <cstdint>
#include <unordered_map>

namespace zox_core::list::detail {

class CellRequests {
public:
    // A new bind, recycle or release of the cell; answers its number.
    std::uint64_t bump(zox_spec::NativeView cell) { return ++latest_[cell.raw]; }
    std::uint64_t latest(zox_spec::NativeView cell) const {
        auto found = latest_.find(cell.raw);
        return found == latest_.end() ? 0 : found->second;
    }
    bool is_latest(zox_spec::NativeView cell, std::uint64_t number) const { return latest(cell) == number; }
    void forget(zox_spec::NativeView cell) { latest_.erase(cell.raw); }

private:
    std::unordered_map<std::uintptr_t, std::uint64_t> latest_;
};

} // namespace zox_core::list::detail
