#pragma once
// The keyed row diff: from an old and a new sequence of row identities, the
// row operations that turn one into the other, or reload.
#include "zox_spec/toolkit/list_source.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zox_core::list {

// More operations than this reload instead: an animated splice stays small.
inline constexpr std::size_t kMaxRowOps = 512;

// Nothing means reload. Operations apply in order, each position counted after the ones before.
std::optional<std::vector<zox_spec::RowDelta>> diff_rows(std::span<const std::uint64_t> old_rows,
                                                         std::span<const std::uint64_t> new_rows);

// The positions of one longest strictly increasing subsequence (patience sorting).
std::vector<std::size_t> longest_increasing(std::span<const std::size_t> values);

} // namespace zox_core::list
