/*
 * Turns a proposal into an integer key and looks measured sizes up by it, so widths of 10.0 and
 * 10.04 share the key 100 and one cached size.
 */
#include "zox_core/layout/node_layout.h"

#include <cmath>
#include <limits>

namespace zox_core::layout {

namespace {
std::uint64_t axis_key(std::optional<double> length) {
    if (!length)
        return std::numeric_limits<std::uint64_t>::max();
    double tenths = std::round(*length * 10.0); // half away from zero
    if (std::isnan(tenths) || tenths <= 0.0)
        return 0;
    // Capped because casting a double of 2^64 or more would be undefined.
    if (tenths >= 18446744073709551615.0)
        return std::numeric_limits<std::uint64_t>::max();
    return std::uint64_t(tenths);
}
} // namespace

CacheKey cache_key(Proposal proposal) {
    return CacheKey{axis_key(proposal.width), axis_key(proposal.height)};
}

std::optional<Size> MeasureCache::find(CacheKey key) const {
    for (std::uint8_t i = 0; i < count_; ++i)
        if (entries_[i].key == key)
            return entries_[i].size;
    return std::nullopt;
}

void MeasureCache::insert(CacheKey key, Size size) {
    // Resetting the count is enough, since find reads only entries below count_.
    if (count_ == entries_.size())
        count_ = 0;
    entries_[count_++] = Entry{key, size};
}

} // namespace zox_core::layout
