#pragma once
// The row bookkeeping of native lists that needs no widget: the shown-row map
// that answers for rows a list still shows while its source already has newer
// ones, whether a splice fits the shown rows, the moves of a pure permutation,
// and the changes held back while a list is busy.
#include "zox_spec/toolkit/list_source.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zox_toolkit_appkit::lists {

using zox_spec::RowDelta;

// One slot per shown row; each slot shows a source row, or nothing once its
// row was removed from the source.
class SpliceRows {
public:
    // The map of a list showing `shown` rows whose source took `edits` since.
    static SpliceRows build(std::size_t shown, const std::vector<RowDelta> &edits);

    // Follows the list through one edit; an invalid edit changes nothing (false).
    bool apply(const RowDelta &edit);
    std::size_t size() const { return slots_.size(); }
    // None past the end and for a slot whose row is gone.
    std::optional<std::size_t> source_row(std::size_t shown) const;

private:
    std::vector<std::size_t> slots_;
    std::vector<std::optional<std::size_t>> rows_; // by slot id
    std::size_t next_ = 0;
};

// Applies one edit to a slot list; false (unchanged) when it is invalid there.
bool apply_to_slots(std::vector<std::size_t> &slots, const RowDelta &edit, std::size_t &next_id);

// Edits that reach a list as one replacement of `removed` rows from `at` on by
// `added` fresh ones: removals side by side (going up, or all at one place),
// then insertions where they began; or insertions at one place.
struct RowRun {
    std::size_t at = 0, removed = 0, added = 0;
    std::size_t edits = 0; // how many edits it takes in
    friend bool operator==(const RowRun &, const RowRun &) = default;
};
// The run starting at edits[from], which is no move.
RowRun row_run(const std::vector<RowDelta> &edits, std::size_t from);

// Every edit is valid in turn and the rows end at `count` (no edits: shown equals count).
bool splice_fits(std::size_t shown, const std::vector<RowDelta> &edits, std::size_t count);

// Same keys in any order (a multiset comparison).
bool is_permutation_of(const std::vector<std::uint64_t> &a, const std::vector<std::uint64_t> &b);
// The (from, to) moves, one at a time, that turn `from_keys` into `to_keys`
// (a permutation of it): at each position the key that belongs there is pulled up.
std::vector<std::pair<std::size_t, std::size_t>> permutation_moves(std::vector<std::uint64_t> from_keys,
                                                                   const std::vector<std::uint64_t> &to_keys);

// Changes that arrived while the list could not take them.
struct HeldRows {
    std::optional<std::vector<RowDelta>> edits = std::vector<RowDelta>{}; // none: a full reload
    std::optional<std::vector<std::uint64_t>> selection;                  // row keys

    // Edits join the held ones; a reload (none) swallows every held edit.
    void hold(const std::optional<std::vector<RowDelta>> &more);
};

// The rows whose keys are among `keys`, ascending.
std::vector<std::size_t> rows_with_keys(const std::vector<std::uint64_t> &row_keys,
                                        const std::vector<std::uint64_t> &keys);

} // namespace zox_toolkit_appkit::lists
