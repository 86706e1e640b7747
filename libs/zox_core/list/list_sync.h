#pragma once
// Synchronising a native list with a change of its rows: the display rows of
// two snapshots are diffed and the native list is spliced (or reloaded), then
// the bound cells are pointed at the data rows their identities have now.
#include "zox_core/tree/rnode.h"

#include "zox_spec/toolkit/list_source.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zox_core::list {

// The rows of a list at one moment; a section key past the end counts as 0.
struct Snapshot {
    std::vector<std::uint64_t> keys;
    std::optional<std::vector<std::uint64_t>> section_keys;
};

struct SyncOutcome {
    enum class Kind : std::uint8_t { Unchanged, Spliced, Reloaded };
    Kind kind = Kind::Unchanged;
    std::size_t operations = 0; // when spliced
    friend bool operator==(const SyncOutcome &, const SyncOutcome &) = default;
};

SyncOutcome list_sync(RNode node, const Snapshot &old_rows, const Snapshot &new_rows);
void list_refresh_rows(RNode node);
// Data-row positions (the tree adds the rows in front of the data rows).
void list_splice(RNode node, std::vector<zox_spec::RowDelta> deltas);
void list_reload(RNode node);

} // namespace zox_core::list
