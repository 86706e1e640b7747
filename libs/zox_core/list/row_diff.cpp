#include "zox_core/list/row_diff.h"

#include <algorithm>
#include <utility>

namespace zox_core::list {

using zox_spec::RowDelta;

std::vector<std::size_t> longest_increasing(std::span<const std::size_t> values) {
    std::vector<std::size_t> tails; // per length, the index of the smallest last element
    std::vector<std::size_t> links(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                                   [&](std::size_t t, std::size_t v) { return values[t] < v; });
        std::size_t length = std::size_t(at - tails.begin());
        links[i] = length > 0 ? tails[length - 1] : SIZE_MAX;
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<std::size_t> out;
    if (tails.empty())
        return out;
    out.reserve(tails.size());
    for (std::size_t i = tails.back(); i != SIZE_MAX; i = links[i])
        out.push_back(i);
    std::reverse(out.begin(), out.end());
    return out;
}

namespace {

// Occupied slots of the working sequence, counted by prefix (a Fenwick tree).
class SlotCounts {
public:
    explicit SlotCounts(std::size_t n) : tree_(n + 1, 0) {}
    void add(std::size_t slot, int delta) {
        for (std::size_t i = slot + 1; i < tree_.size(); i += i & (~i + 1))
            tree_[i] += delta;
    }
    // Occupied slots before the slot.
    std::size_t before(std::size_t slot) const {
        long sum = 0;
        for (std::size_t i = slot; i > 0; i -= i & (~i + 1))
            sum += tree_[i];
        return std::size_t(sum);
    }

private:
    std::vector<long> tree_;
};

// Identities seen on either side: open addressing over one flat array, so the
// hundred thousand rows of a long list cost no allocation each.
class IdentityTable {
public:
    static constexpr std::uint32_t kNoPosition = UINT32_MAX;
    struct Entry {
        std::uint64_t id = 0;
        std::uint32_t new_position = kNoPosition; // the callers diff fewer rows than this
        bool used = false;
        bool old = false;
    };

    explicit IdentityTable(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        entries_.resize(capacity);
        mask_ = capacity - 1;
    }
    // The entry for the identity, and whether it was new.
    std::pair<Entry *, bool> find_or_add(std::uint64_t id) {
        std::size_t at = mix(id) & mask_;
        while (entries_[at].used) {
            if (entries_[at].id == id)
                return {&entries_[at], false};
            at = (at + 1) & mask_;
        }
        entries_[at].used = true;
        entries_[at].id = id;
        return {&entries_[at], true};
    }

private:
    static std::size_t mix(std::uint64_t x) {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return std::size_t(x);
    }
    std::vector<Entry> entries_;
    std::size_t mask_ = 0;
};

} // namespace

std::optional<std::vector<RowDelta>> diff_rows(std::span<const std::uint64_t> all_old,
                                               std::span<const std::uint64_t> all_new) {
    if (all_old.size() == all_new.size() && std::equal(all_old.begin(), all_old.end(), all_new.begin()))
        return std::vector<RowDelta>{};
    if (all_old.empty() || all_new.empty() || all_new.size() >= IdentityTable::kNoPosition)
        return std::nullopt;

    if (all_old.size() < all_new.size() && std::equal(all_old.begin(), all_old.end(), all_new.begin())) {
        std::size_t n = all_old.size(), m = all_new.size();
        if (m - n > kMaxRowOps)
            return std::nullopt;
        IdentityTable seen(m);
        for (std::uint64_t id : all_new)
            if (!seen.find_or_add(id).second)
                return std::nullopt;
        return std::vector<RowDelta>(m - n, RowDelta{RowDelta::Kind::Insert, n, 0});
    }

    // Rows alike at both ends stay where they are: they belong to every
    // longest run of stable rows, so only the rows between them are diffed,
    // with the same operations moved past the leading ones. A long list
    // mostly changes in one stretch.
    std::size_t lead = 0, tail = 0;
    const std::size_t shorter = std::min(all_old.size(), all_new.size());
    while (lead < shorter && all_old[lead] == all_new[lead])
        ++lead;
    while (tail < shorter - lead && all_old[all_old.size() - 1 - tail] == all_new[all_new.size() - 1 - tail])
        ++tail;
    std::span<const std::uint64_t> old_rows = all_old.subspan(lead, all_old.size() - lead - tail);
    std::span<const std::uint64_t> new_rows = all_new.subspan(lead, all_new.size() - lead - tail);
    const std::size_t n = old_rows.size();
    const std::size_t m = new_rows.size();

    // One table for both sides: an identity's new position, and whether an old
    // row already had it (a second one is a duplicate). The rows at the ends
    // are on both sides, so any other row with their identity is a duplicate.
    IdentityTable seen(lead + tail + n + m);
    auto add_end = [&](std::uint64_t id) {
        auto [entry, added] = seen.find_or_add(id);
        entry->old = true;
        return added;
    };
    for (std::size_t p = 0; p < lead; ++p)
        if (!add_end(all_new[p]))
            return std::nullopt;
    for (std::size_t p = all_new.size() - tail; p < all_new.size(); ++p)
        if (!add_end(all_new[p]))
            return std::nullopt;
    for (std::size_t p = 0; p < m; ++p) {
        auto [entry, added] = seen.find_or_add(new_rows[p]);
        if (!added)
            return std::nullopt;
        entry->new_position = std::uint32_t(p);
    }

    std::vector<RowDelta> ops;
    std::vector<std::size_t> survivors; // new positions, in reverse old order while collected
    survivors.reserve(std::min(n, m));
    for (std::size_t i = n; i-- > 0;) {
        auto [entry, added] = seen.find_or_add(old_rows[i]);
        if (!added && entry->old)
            return std::nullopt;
        entry->old = true;
        if (entry->new_position != IdentityTable::kNoPosition)
            survivors.push_back(entry->new_position);
        else
            ops.push_back(RowDelta{RowDelta::Kind::Remove, lead + i, 0});
    }
    std::reverse(survivors.begin(), survivors.end());
    if (survivors.empty() && lead + tail == 0)
        return std::nullopt;

    std::vector<std::size_t> stable_at = longest_increasing(survivors);
    const std::size_t removals = ops.size();
    if (m + removals - stable_at.size() > kMaxRowOps)
        return std::nullopt;

    // The working sequence starts as the survivors in old order. Each row placed
    // goes immediately before the row for p + 1, which is either stable or was
    // placed just before: so the rows that end before a stable row s (those
    // between the previous stable row and s) gather, in order, right in front of
    // s, and those after the last stable row at the end. Giving each of them a
    // slot there up front turns every index lookup into a prefix count.
    std::vector<char> stable(m, 0);
    for (std::size_t k : stable_at)
        stable[survivors[k]] = 1;
    const std::size_t kNone = SIZE_MAX;
    std::vector<std::size_t> own_slot(m, kNone);   // where a survivor starts
    std::vector<std::size_t> final_slot(m, kNone); // where a placed row goes
    std::size_t slots = 0;
    std::size_t previous_stable = kNone;
    auto reserve_run = [&](std::size_t below) {
        std::size_t from = previous_stable == kNone ? 0 : previous_stable + 1;
        for (std::size_t p = from; p < below; ++p)
            final_slot[p] = slots++;
    };
    for (std::size_t p : survivors) {
        if (stable[p]) {
            reserve_run(p);
            previous_stable = p;
        }
        own_slot[p] = slots++;
    }
    reserve_run(m);

    SlotCounts occupied(slots);
    for (std::size_t p : survivors)
        occupied.add(own_slot[p], 1);
    for (std::size_t p = m; p-- > 0;) {
        if (stable[p])
            continue;
        if (own_slot[p] != kNone) {
            std::size_t j = occupied.before(own_slot[p]);
            occupied.add(own_slot[p], -1);
            std::size_t k = occupied.before(final_slot[p]);
            occupied.add(final_slot[p], 1);
            if (j != k)
                ops.push_back(RowDelta{RowDelta::Kind::Move, lead + j, lead + k});
        } else {
            std::size_t k = occupied.before(final_slot[p]);
            occupied.add(final_slot[p], 1);
            ops.push_back(RowDelta{RowDelta::Kind::Insert, lead + k, 0});
        }
    }
    return ops;
}

} // namespace zox_core::list
