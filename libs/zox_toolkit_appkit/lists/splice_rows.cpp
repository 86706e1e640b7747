/*
 * Follows list rows through ordered edits by giving each row a slot id that stays with it while
 * positions shift. The map is built by running all edits at once to learn where each slot ends up
 * in the source, then replaying the same edits one by one as the list catches up. Both passes go
 * through apply_to_slots, so ids match only if the edits come in the same order. The other
 * functions check, group, hold or derive such changes and keep no state of their own.
 */
#include "zox_toolkit_appkit/lists/splice_rows.h"

#include <algorithm>
#include <unordered_set>

namespace zox_toolkit_appkit::lists {

// Bounds are checked before anything changes, so a refused edit also uses up no id.
bool apply_to_slots(std::vector<std::size_t> &slots, const RowDelta &edit, std::size_t &next_id) {
    switch (edit.kind) {
    case RowDelta::Kind::Insert:
        if (edit.at > slots.size())
            return false;
        slots.insert(slots.begin() + std::ptrdiff_t(edit.at), next_id++);
        return true;
    case RowDelta::Kind::Remove:
        if (edit.at >= slots.size())
            return false;
        slots.erase(slots.begin() + std::ptrdiff_t(edit.at));
        return true;
    case RowDelta::Kind::Move: {
        if (edit.at >= slots.size() || edit.to >= slots.size())
            return false;
        std::size_t slot = slots[edit.at];
        slots.erase(slots.begin() + std::ptrdiff_t(edit.at));
        // The target index counts positions after the erase: moving 0 to 2 in [0, 1, 2, 3] gives
        // [1, 2, 0, 3].
        slots.insert(slots.begin() + std::ptrdiff_t(edit.to), slot);
        return true;
    }
    }
    return false;
}

// With 3 shown rows and the edits "remove at 0, insert at 1", order goes from [0, 1, 2] to [1, 2]
// to [1, 3, 2]. Slot 0 then has no source row, slot 1 has row 0, slot 3 has row 1 and slot 2 has
// row 2.
SpliceRows SpliceRows::build(std::size_t shown, const std::vector<RowDelta> &edits) {
    std::vector<std::size_t> order(shown);
    for (std::size_t i = 0; i < shown; ++i)
        order[i] = i;
    std::size_t next = shown;
    for (const RowDelta &e : edits)
        apply_to_slots(order, e, next);
    SpliceRows map;
    map.rows_.assign(next, std::nullopt);
    for (std::size_t p = 0; p < order.size(); ++p)
        map.rows_[order[p]] = p;
    map.slots_.resize(shown);
    for (std::size_t i = 0; i < shown; ++i)
        map.slots_[i] = i;
    // Ids restart at the shown count, so a replayed insertion gets the id it had above and finds
    // its source row in rows_.
    map.next_ = shown;
    return map;
}

bool SpliceRows::apply(const RowDelta &edit) {
    bool applied = apply_to_slots(slots_, edit, next_);
    // An insertion past the edits the map was built from shows nothing.
    if (rows_.size() < next_)
        rows_.resize(next_, std::nullopt);
    return applied;
}

std::optional<std::size_t> SpliceRows::source_row(std::size_t shown) const {
    if (shown >= slots_.size())
        return std::nullopt;
    std::size_t slot = slots_[shown];
    return slot < rows_.size() ? rows_[slot] : std::nullopt;
}

bool splice_fits(std::size_t shown, const std::vector<RowDelta> &edits, std::size_t count) {
    // Only the running row count matters here; each edit is checked against the count its
    // predecessors leave.
    std::size_t w = shown;
    for (const RowDelta &e : edits) {
        switch (e.kind) {
        case RowDelta::Kind::Insert:
            if (e.at > w)
                return false;
            ++w;
            break;
        case RowDelta::Kind::Remove:
            if (e.at >= w)
                return false;
            --w;
            break;
        case RowDelta::Kind::Move:
            if (e.at >= w || e.to >= w)
                return false;
            break;
        }
    }
    return w == count;
}

// Needs a valid from. A move there gives a run of zero edits, which would not advance a caller
// stepping by run.edits.
RowRun row_run(const std::vector<RowDelta> &edits, std::size_t from) {
    auto is = [&](std::size_t i, RowDelta::Kind kind) { return i < edits.size() && edits[i].kind == kind; };
    RowRun run{edits[from].at, 0, 0, 0};
    std::size_t i = from;
    if (is(i, RowDelta::Kind::Remove)) {
        // The second removal settles the direction for the whole run. Removals at 4, 3, 2 go up
        // and end with at 2; removals at 2, 2, 2 stay in place. Either way at is the lowest
        // removed row.
        bool up = is(i + 1, RowDelta::Kind::Remove) && edits[i + 1].at + 1 == run.at;
        ++run.removed;
        while (++i, is(i, RowDelta::Kind::Remove) && edits[i].at + (up ? 1 : 0) == run.at) {
            run.at = edits[i].at;
            ++run.removed;
        }
    }
    // Insertions must repeat the same index to join: after at 2, an insertion at 3 ends the run.
    while (is(i, RowDelta::Kind::Insert) && edits[i].at == run.at) {
        ++run.added;
        ++i;
    }
    run.edits = i - from;
    return run;
}

bool is_permutation_of(const std::vector<std::uint64_t> &a, const std::vector<std::uint64_t> &b) {
    if (a.size() != b.size())
        return false;
    // Rows alike at both ends need no sorting: a long list mostly changes in one stretch.
    std::size_t lo = 0, hi = a.size();
    while (lo < hi && a[lo] == b[lo])
        ++lo;
    while (hi > lo && a[hi - 1] == b[hi - 1])
        --hi;
    std::vector<std::uint64_t> x(a.begin() + std::ptrdiff_t(lo), a.begin() + std::ptrdiff_t(hi));
    std::vector<std::uint64_t> y(b.begin() + std::ptrdiff_t(lo), b.begin() + std::ptrdiff_t(hi));
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

// The list of moves must be replayed in order, since each index refers to the rows as the earlier
// moves left them. Keys [1, 2, 3] turned into [3, 1, 2] need the single move (2, 0).
std::vector<std::pair<std::size_t, std::size_t>> permutation_moves(std::vector<std::uint64_t> work,
                                                                   const std::vector<std::uint64_t> &to) {
    std::vector<std::pair<std::size_t, std::size_t>> moves;
    for (std::size_t p = 0; p < to.size() && p < work.size(); ++p) {
        if (work[p] == to[p])
            continue;
        // Positions before p are already settled, so the search starts after p and a repeated key
        // cannot pull one of them away.
        auto found = std::find(work.begin() + std::ptrdiff_t(p) + 1, work.end(), to[p]);
        if (found == work.end())
            continue;
        std::size_t from = std::size_t(found - work.begin());
        std::uint64_t key = *found;
        work.erase(found);
        work.insert(work.begin() + std::ptrdiff_t(p), key);
        moves.emplace_back(from, p);
    }
    return moves;
}

void HeldRows::hold(const std::optional<std::vector<RowDelta>> &more) {
    // A reload is sticky: once edits is empty of a value, later edits are dropped too, because the
    // reload covers them.
    if (!more || !edits) {
        edits.reset();
        return;
    }
    edits->insert(edits->end(), more->begin(), more->end());
}

std::vector<std::size_t> rows_with_keys(const std::vector<std::uint64_t> &row_keys,
                                        const std::vector<std::uint64_t> &keys) {
    std::unordered_set<std::uint64_t> wanted(keys.begin(), keys.end());
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < row_keys.size(); ++r)
        if (wanted.contains(row_keys[r]))
            rows.push_back(r);
    return rows;
}

} // namespace zox_toolkit_appkit::lists
