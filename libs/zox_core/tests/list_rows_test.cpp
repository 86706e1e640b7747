// Display rows, section maps and the keyed row diff.
#include "list_support.h"

#include "zox_core/list/row_diff.h"
#include "zox_core/list/section_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <span>
#include <unordered_map>

namespace zox_core {
namespace {

using list::CellKind;
using list::DisplayLayout;
using list::DisplayRow;
using list::SupplementFlags;
using zox_spec::RowDelta;

// With no supplements, the display rows are the data rows and their section headers.
constexpr SupplementFlags kNone{false, false, false, false, false};

RowDelta ins(std::size_t at) {
    return RowDelta{RowDelta::Kind::Insert, at, 0};
}
RowDelta rem(std::size_t at) {
    return RowDelta{RowDelta::Kind::Remove, at, 0};
}
// The target index counts the list with the row already taken out: mov(0, 1) on {1, 2} first
// leaves {2}, then puts 1 at index 1, giving {2, 1}.
RowDelta mov(std::size_t from, std::size_t to) {
    return RowDelta{RowDelta::Kind::Move, from, to};
}

TEST(DisplayLayout, SupplementsFrameTheRowsInOrder) {
    SupplementFlags all{true, true, true, true, true};
    // A null key function means a list without sections, hence no headers.
    DisplayLayout empty = DisplayLayout::solve(0, nullptr, all);
    EXPECT_EQ(empty.rows, (std::vector<DisplayRow>{DisplayRow::supplement(CellKind::TopInset),
                                                   DisplayRow::supplement(CellKind::ListHeader),
                                                   DisplayRow::supplement(CellKind::EmptyState),
                                                   DisplayRow::supplement(CellKind::ListFooter),
                                                   DisplayRow::supplement(CellKind::BottomInset)}));
    DisplayLayout two = DisplayLayout::solve(2, nullptr, all);
    EXPECT_EQ(two.rows.size(), 6u); // no empty state with rows
    // Maps a data row to its display row: the top inset and the list header take 0 and 1, so the
    // data starts at 2.
    EXPECT_EQ(two.display_of, (std::vector<std::size_t>{2, 3}));
}

TEST(DisplayLayout, KeysSeenAgainInALaterRunGetAnotherToken) {
    // The last 'a' is cut off from the first two by 'b', so it starts a section of its own with
    // the same key.
    std::vector<std::uint64_t> sections{'a', 'a', 'b', 'a'};
    std::size_t calls = 0;
    std::function<std::uint64_t(std::size_t)> key = [&](std::size_t i) {
        ++calls;
        return sections[i];
    };
    DisplayLayout l = DisplayLayout::solve(4, &key, kNone);
    // One call per row: the solve must not ask for a key again when it compares neighbours or
    // makes tokens.
    EXPECT_EQ(calls, 4u);
    // A header carries the data index of its section's first row, not a section number: the
    // headers are 0, 2 and 3.
    EXPECT_EQ(l.rows, (std::vector<DisplayRow>{DisplayRow::header(0), DisplayRow::row(0), DisplayRow::row(1),
                                               DisplayRow::header(2), DisplayRow::row(2),
                                               DisplayRow::header(3), DisplayRow::row(3)}));
    // Each entry pairs the header's display position with its token. The token's second argument
    // counts the earlier runs of the same key, so the later 'a' run gets 1 and can be told from
    // the first.
    ASSERT_EQ(l.headers.size(), 3u);
    EXPECT_EQ(l.headers[0], std::pair(std::size_t(0), list::section_token('a', 0)));
    EXPECT_EQ(l.headers[1], std::pair(std::size_t(3), list::section_token('b', 0)));
    EXPECT_EQ(l.headers[2], std::pair(std::size_t(5), list::section_token('a', 1)));
    EXPECT_NE(l.headers[0].second, l.headers[2].second);
    EXPECT_NE(l.headers[0].second, l.headers[1].second);
    // The token formula itself, so the native side and automation agree on it.
    EXPECT_EQ(list::section_token(0, 0), 0xd1b54a32d192ed03ull);
    EXPECT_EQ(list::section_token(1, 0), 0xd1b54a32d192ed03ull ^ (1ull << 29));
    // Tokens come in display order: headers give their own, and data rows give what the callback
    // returns for their data index, here 100 to 103.
    std::vector<std::uint64_t> tokens = l.tokens([](std::size_t i) { return 100 + i; });
    EXPECT_EQ(tokens, (std::vector<std::uint64_t>{l.headers[0].second, 100, 101, l.headers[1].second, 102,
                                                  l.headers[2].second, 103}));
}

TEST(DisplayLayout, InsetsGiveRowsOnlyWhenPositive) {
    struct Case {
        double top, bottom;
        std::size_t rows;
    };
    // The count includes the one data row, so 8 and 8 give 3. NaN is not greater than zero and
    // gives no row, like a negative inset.
    for (const Case &c : {Case{0, 0, 1}, Case{-1, -5, 1}, Case{std::nan(""), std::nan(""), 1}, Case{8, 0, 2},
                          Case{0, 8, 2}, Case{8, 8, 3}}) {
        list::ListSupplements s;
        s.insets.top = c.top;
        s.insets.bottom = c.bottom;
        EXPECT_EQ(DisplayLayout::solve(1, nullptr, list::supplement_flags(s)).rows.size(), c.rows)
            << c.top << " " << c.bottom;
    }
}

class SectionMaps : public test::ListTest {};

TEST_F(SectionMaps, LeadOnEmptyLists) {
    list::ListDriver d = driver();
    d.supplements.insets.top = 8;
    d.supplements.empty = supplement(CellKind::EmptyState);
    list::SectionMap with_empty(std::make_shared<const list::ListDriver>(d));
    EXPECT_EQ(with_empty.len(), 2u);
    EXPECT_EQ(with_empty.row(0), DisplayRow::supplement(CellKind::TopInset));
    EXPECT_EQ(with_empty.row(1), DisplayRow::supplement(CellKind::EmptyState));
    // The lead counts the display rows ahead of the place where data rows would begin. The inset
    // and the empty state both come before it, giving 2.
    EXPECT_EQ(with_empty.lead(), 2u);
    EXPECT_EQ(with_empty.display_of(0), std::nullopt);

    list::ListDriver f = driver();
    f.supplements.footer = supplement(CellKind::ListFooter);
    list::SectionMap footer(std::make_shared<const list::ListDriver>(f));
    EXPECT_EQ(footer.row(0), DisplayRow::supplement(CellKind::ListFooter));
    // A footer comes after the data, so it does not count towards the lead even when it is the
    // first row shown.
    EXPECT_EQ(footer.lead(), 0u);
    EXPECT_EQ(footer.row(1), std::nullopt);
}

TEST_F(SectionMaps, ResolvesOnACountChangeButNotOnKeysAlone) {
    rows->keys = {1, 2, 3, 4};
    rows->sections = {'a', 'a', 'b', 'b'};
    list::ListDriver d = driver();
    with_sections(d);
    list::SectionMap map(std::make_shared<const list::ListDriver>(d));
    EXPECT_EQ(map.len(), 6u);
    // The number of rows stays the same and just the section borders move, which the map cannot
    // notice by comparing counts.
    rows->sections = {'a', 'b', 'b', 'b'};
    EXPECT_EQ(map.len(), 6u);
    EXPECT_EQ(map.row(2), DisplayRow::row(1)); // still the old layout
    // Needed after a change of keys or sections that keeps the count; otherwise positions are
    // still answered from the old layout.
    map.mark_stale();
    EXPECT_EQ(map.row(2), DisplayRow::header(1));
    rows->keys.push_back(5);
    rows->sections.push_back('c');
    // Five data rows in the runs a, b and c, plus three headers.
    EXPECT_EQ(map.len(), 8u); // count changed: re-solved without a mark
}

TEST_F(SectionMaps, SpansEndAtTheLastDataRowNotTheFooter) {
    rows->keys = {1, 2, 3, 4};
    rows->sections = {'a', 'a', 'b', 'b'};
    list::ListDriver d = driver();
    with_sections(d);
    d.supplements.header = supplement(CellKind::ListHeader);
    d.supplements.footer = supplement(CellKind::ListFooter);
    list::SectionMap map(std::make_shared<const list::ListDriver>(d));
    // ListHeader, H(0), R0, R1, H(2), R2, R3, ListFooter
    EXPECT_EQ(map.span(2), (list::SectionMap::Span{2, 3, 2}));
    // A span gives the first and last display row of the section around a data row, then the
    // distance from data index to display index. Here R2 is shown at 5, so the distance is 3; in
    // the first section R0 is shown at 2, so it is 2.
    EXPECT_EQ(map.span(6), (list::SectionMap::Span{5, 6, 3}));
    EXPECT_EQ(map.span(1), std::nullopt); // a header
    EXPECT_EQ(map.span(0), std::nullopt); // a supplement
    EXPECT_EQ(map.span(7), std::nullopt);
    EXPECT_EQ(map.span(99), std::nullopt);
    // The argument is a display position: 4 is the header in front of data row 2.
    EXPECT_EQ(map.header_token_at(4), list::section_token('b', 0));
    EXPECT_EQ(map.header_token_at(5), std::nullopt);
    EXPECT_EQ(map.supplement_row(CellKind::ListFooter), 7u);
    EXPECT_EQ(map.supplement_row(CellKind::TopInset), std::nullopt);
}

TEST_F(SectionMaps, RegistrationReplacesAndSweepsDroppedMaps) {
    auto d = std::make_shared<const list::ListDriver>(driver());
    zox_spec::NodeId a{1}, b{2};
    list::SharedSectionMap first = list::register_sections(a, d);
    list::SharedSectionMap second = list::register_sections(a, d);
    EXPECT_EQ(list::section_map(a), second);
    // The registry does not keep a map alive: once both holders let go, the look-up answers null.
    second.reset();
    first.reset();
    EXPECT_EQ(list::section_map(a), nullptr);
    // Registering for another node also clears out entries whose maps are gone, so the table does
    // not keep growing with dead nodes.
    list::SharedSectionMap other = list::register_sections(b, d);
    EXPECT_FALSE(tls().list.section_maps.contains(a.value));
}

// The diff as written, with the working sequence as a plain vector: the fast
// form must produce exactly these operations.
std::optional<std::vector<RowDelta>> plain_diff(const std::vector<std::uint64_t> &old_rows,
                                                const std::vector<std::uint64_t> &new_rows) {
    std::size_t n = old_rows.size(), m = new_rows.size();
    // Comes first, so equal lists need no operations even when both are empty, or when an identity
    // occurs twice in them.
    if (old_rows == new_rows)
        return std::vector<RowDelta>{};
    if (n == 0 || m == 0)
        return std::nullopt;
    // The old rows are a prefix of the new ones, so nothing moves or goes and the general steps
    // can be skipped.
    if (n < m && std::equal(old_rows.begin(), old_rows.end(), new_rows.begin())) {
        // More than 512 operations count as a reload; here there is one insert per added row.
        if (m - n > 512)
            return std::nullopt;
        // The new rows contain all the old ones at this point, so one set finds duplicates in
        // either list.
        std::set<std::uint64_t> s(new_rows.begin(), new_rows.end());
        if (s.size() != m)
            return std::nullopt;
        // The inserts share the index n, the old end. Which row lands where does not matter to the
        // operations, since they carry no identity.
        return std::vector<RowDelta>(m - n, ins(n));
    }
    // Maps an identity to its new position; a second row with the same identity makes the mapping
    // ambiguous and calls for a reload.
    std::unordered_map<std::uint64_t, std::size_t> pos;
    for (std::size_t p = 0; p < m; ++p)
        if (!pos.emplace(new_rows[p], p).second)
            return std::nullopt;
    std::vector<RowDelta> ops;
    std::vector<std::size_t> surv;
    std::set<std::uint64_t> seen;
    // Walks from the end so that a removal does not shift the rows still to be visited: {1, 2, 3,
    // 4} to {1, 5, 3} gives rem(3), then rem(1), both in old indices.
    for (std::size_t i = n; i-- > 0;) {
        if (!seen.insert(old_rows[i]).second)
            return std::nullopt;
        auto f = pos.find(old_rows[i]);
        // Survivors are recorded by new position. Adding them at the front undoes the backward
        // walk, so they stand in old order.
        if (f != pos.end())
            surv.insert(surv.begin(), f->second);
        else
            ops.push_back(rem(i));
    }
    if (surv.empty())
        return std::nullopt;
    // These survivors are already in the right order among themselves and can stay put. The result
    // holds indices into surv, not positions.
    std::vector<std::size_t> lis = list::longest_increasing(surv);
    // At this point the operations are the removals, and m less the stable rows is the number
    // still to be inserted or moved. This is an upper bound, as a move that changes nothing is
    // dropped later. The stable rows are at most m, so the subtraction cannot wrap.
    if (m + ops.size() - lis.size() > 512)
        return std::nullopt;
    std::set<std::size_t> stable;
    for (std::size_t k : lis)
        stable.insert(surv[k]);
    std::set<std::size_t> survivor_set(surv.begin(), surv.end());
    // The list as it stands part way through, after the removals, with rows named by their new
    // position. Indices into it are the indices the operations use.
    std::vector<std::size_t> work = surv;
    auto index_of = [&](std::size_t v) {
        return std::size_t(std::find(work.begin(), work.end(), v) - work.begin());
    };
    // Going from last to first means that p + 1 is already in place when p is handled, so p
    // belongs directly in front of it, and the last row at the end. For {1, 2, 3} to {3, 1, 2},
    // the survivors are {1, 2, 0}; 1 and 2 are stable, and 0 goes from index 2 to the front:
    // mov(2, 0).
    for (std::size_t p = m; p-- > 0;) {
        if (stable.contains(p))
            continue;
        auto belongs = [&] { return p + 1 < m ? index_of(p + 1) : work.size(); };
        if (survivor_set.contains(p)) {
            std::size_t j = index_of(p);
            work.erase(work.begin() + std::ptrdiff_t(j));
            // Looked up after the erase, because a move's target counts the list without the moved
            // row. Before it, a row moving towards the end would get an index one too high.
            std::size_t k = belongs();
            work.insert(work.begin() + std::ptrdiff_t(k), p);
            // The row may already sit in the right place thanks to earlier moves; then no
            // operation is written.
            if (j != k)
                ops.push_back(mov(j, k));
        } else {
            std::size_t k = belongs();
            work.insert(work.begin() + std::ptrdiff_t(k), p);
            ops.push_back(ins(k));
        }
    }
    return ops;
}

// Applies the operations to the old identities; inserted rows take the new identity at their final place.
std::vector<std::uint64_t> apply(const std::vector<std::uint64_t> &old_rows, const std::vector<RowDelta> &ops,
                                 const std::vector<std::uint64_t> &new_rows) {
    // An insert says where but not what, so inserted rows stay empty until the later operations
    // have finished shifting them.
    std::vector<std::optional<std::uint64_t>> rows(old_rows.begin(), old_rows.end());
    for (const RowDelta &d : ops) {
        if (d.kind == RowDelta::Kind::Insert)
            rows.insert(rows.begin() + std::ptrdiff_t(d.at), std::nullopt);
        else if (d.kind == RowDelta::Kind::Remove)
            rows.erase(rows.begin() + std::ptrdiff_t(d.at));
        else {
            auto v = rows[d.at];
            rows.erase(rows.begin() + std::ptrdiff_t(d.at));
            rows.insert(rows.begin() + std::ptrdiff_t(d.to), v);
        }
    }
    std::vector<std::uint64_t> out;
    // Filling the gaps from the new rows cannot hide a misplaced survivor: survivors keep their
    // old identity, so the caller's comparison still shows it.
    for (std::size_t p = 0; p < rows.size(); ++p)
        out.push_back(rows[p] ? *rows[p] : new_rows[p]);
    return out;
}

// The identities 0 to n - 1.
std::vector<std::uint64_t> ids_below(std::size_t n) {
    std::vector<std::uint64_t> ids(n);
    std::iota(ids.begin(), ids.end(), 0);
    return ids;
}

// The diff is the plain sequence's and turns the old rows into the new ones.
void expect_plain_diff(const std::vector<std::uint64_t> &old_rows,
                       const std::vector<std::uint64_t> &new_rows) {
    // The fatal assertions below return from this helper alone, which is why its callers wrap it
    // to stop their own loop.
    auto fast = list::diff_rows(old_rows, new_rows);
    // Compares the optionals, so the two must also agree on when to give up and ask for a reload.
    ASSERT_EQ(fast, plain_diff(old_rows, new_rows));
    if (fast) {
        ASSERT_EQ(apply(old_rows, *fast, new_rows), new_rows);
    }
}

// The expected operations are written out by hand, so a mistake made alike by both forms of the
// diff would still show.
struct DiffCase {
    const char *name;
    std::vector<std::uint64_t> old_rows, new_rows;
    std::optional<std::vector<RowDelta>> expected; // none: a reload
};

// The diff of each case is the one expected, the plain sequence's, and turns
// the old rows into the new ones.
void expect_diffs(std::span<const DiffCase> cases) {
    for (const DiffCase &c : cases) {
        auto got = list::diff_rows(c.old_rows, c.new_rows);
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(got, plain_diff(c.old_rows, c.new_rows)) << c.name;
        if (got) {
            EXPECT_EQ(apply(c.old_rows, *got, c.new_rows), c.new_rows) << c.name;
        }
    }
}

TEST(DiffRows, EdgeCases) {
    using Ids = std::vector<std::uint64_t>;
    // Left empty on purpose: it stands for the expected answer "reload".
    std::optional<std::vector<RowDelta>> reload;
    Ids ten(10), six_hundred(600), appended(600), front(610);
    for (std::uint64_t i = 0; i < 10; ++i)
        ten[i] = i;
    // Starts at 1000 to stay clear of the identities 0 to 9, so the long cases hold no duplicates
    // and fail on size alone.
    for (std::uint64_t i = 0; i < 600; ++i)
        six_hundred[i] = 1000 + i;
    appended = ten;
    appended.insert(appended.end(), six_hundred.begin(), six_hundred.end());
    front = six_hundred;
    front.insert(front.end(), ten.begin(), ten.end());
    // Both long cases need 600 operations, above the limit of 512, by different routes: "600
    // appended" stops at the prefix check, while "600 in front" reaches the general count of 610 +
    // 0 - 10. In "remove and insert", the removals leave {1, 3}, and 5 goes in front of 3 at index
    // 1.
    const DiffCase cases[] = {
        {"equal", {1, 2, 3}, {1, 2, 3}, std::vector<RowDelta>{}},
        {"both empty", {}, {}, std::vector<RowDelta>{}},
        {"append two", {1, 2}, {1, 2, 3, 4}, std::vector<RowDelta>{ins(2), ins(2)}},
        {"rotate right", {1, 2, 3}, {3, 1, 2}, std::vector<RowDelta>{mov(2, 0)}},
        {"swap", {1, 2}, {2, 1}, std::vector<RowDelta>{mov(0, 1)}}, // the stable run is b alone
        {"no survivor", {1, 2, 3}, {4, 5}, reload},
        {"duplicate old", {1, 1, 2}, {1, 2}, reload},
        {"duplicate new", {1, 2}, {2, 1, 1}, reload},
        {"duplicate appended", {1, 2}, {1, 2, 3, 3}, reload},
        {"empty old", {}, {1}, reload},
        {"empty new", {1}, {}, reload},
        {"600 appended", ten, appended, reload},
        {"600 in front", ten, front, reload},
        {"remove and insert", {1, 2, 3, 4}, {1, 5, 3}, std::vector<RowDelta>{rem(3), rem(1), ins(1)}},
    };
    expect_diffs(cases);
}

TEST(DiffRows, MatchesThePlainWorkingSequenceOnRandomCases) {
    // The fixed seed repeats the same number sequence on each run, so a failing round can be
    // reproduced.
    std::mt19937_64 rng(14);
    for (int round = 0; round < 400; ++round) {
        std::size_t n = 1 + rng() % 60;
        std::vector<std::uint64_t> old_rows = ids_below(n);
        std::shuffle(old_rows.begin(), old_rows.end(), rng);
        std::vector<std::uint64_t> new_rows;
        // Drops about one row in five, which makes the removals.
        for (std::uint64_t id : old_rows)
            if (rng() % 5 != 0)
                new_rows.push_back(id);
        // Adds up to 9 rows at random places. Their identities start at 1000 and cannot meet the
        // old ones, which stay below 60; two of them may match each other, and then both forms
        // must answer with a reload.
        for (std::size_t k = rng() % 10; k > 0; --k)
            new_rows.insert(new_rows.begin() + std::ptrdiff_t(rng() % (new_rows.size() + 1)),
                            1000 + rng() % 1000000);
        // Up to 7 swaps make the moves. Both indices may be the same, which changes nothing.
        for (std::size_t k = rng() % 8; k > 0 && new_rows.size() > 1; --k) {
            std::size_t a = rng() % new_rows.size(), b = rng() % new_rows.size();
            std::swap(new_rows[a], new_rows[b]);
        }
        ASSERT_NO_FATAL_FAILURE(expect_plain_diff(old_rows, new_rows)) << "round " << round;
    }
}

// Rows alike at both ends are left out of the diff: the operations still
// count them, and a row elsewhere sharing an identity with one of them is a
// duplicate all the same.
TEST(DiffRows, RowsAlikeAtBothEndsKeepTheirPlaceAndTheirIdentity) {
    std::optional<std::vector<RowDelta>> reload;
    // In "one replaced inside" the index is 2, not 0, because the two equal rows in front still
    // count. In "a new row repeats the first", setting the equal ends aside leaves {2} against
    // {1}, which shows no duplicate by itself; the repeat is found by checking against the ends as
    // well.
    const DiffCase cases[] = {
        {"one replaced inside", {1, 2, 3, 4}, {1, 2, 9, 4}, std::vector<RowDelta>{rem(2), ins(2)}},
        {"inserted inside", {1, 2, 3}, {1, 9, 2, 3}, std::vector<RowDelta>{ins(1)}},
        {"removed inside", {1, 2, 3, 4}, {1, 4}, std::vector<RowDelta>{rem(2), rem(1)}},
        {"cut at the end", {1, 2, 3}, {1}, std::vector<RowDelta>{rem(2), rem(1)}},
        {"new in front", {1, 2, 3}, {9, 2, 3}, std::vector<RowDelta>{rem(0), ins(0)}},
        {"moved inside", {1, 2, 3, 4, 5}, {1, 4, 2, 3, 5}, std::vector<RowDelta>{mov(3, 1)}},
        {"the middle swapped", {1, 2, 3, 4}, {1, 3, 2, 4}, std::vector<RowDelta>{mov(1, 2)}},
        {"a new row repeats the first", {1, 2, 3}, {1, 1, 3}, reload},
        {"a new row repeats the last", {1, 2, 3}, {1, 3, 3}, reload},
        {"an old row repeats the first", {1, 1, 3}, {1, 2, 3}, reload},
        {"an old row repeats the last", {1, 3, 3}, {1, 2, 3}, reload},
        {"the ends repeat each other", {1, 2, 1}, {1, 3, 1}, reload},
        {"the first row twice at the front", {1, 1, 2}, {1, 1, 3}, reload},
    };
    expect_diffs(cases);
}

// Long lists edited in one stretch, as a list of many rows mostly is.
TEST(DiffRows, MatchesThePlainWorkingSequenceWhenOneStretchChanges) {
    std::mt19937_64 rng(61);
    for (int round = 0; round < 300; ++round) {
        std::size_t n = 2 + rng() % 200;
        std::vector<std::uint64_t> old_rows = ids_below(n);
        std::vector<std::uint64_t> new_rows = old_rows;
        // The stretch starts inside the list and may be empty or run to its end, so the equal part
        // can be missing on either side.
        std::size_t from = rng() % n, to = from + rng() % (n - from + 1);
        std::vector<std::uint64_t> stretch(new_rows.begin() + std::ptrdiff_t(from),
                                           new_rows.begin() + std::ptrdiff_t(to));
        std::shuffle(stretch.begin(), stretch.end(), rng);
        // About a quarter of the rows get a new identity, so one stretch mixes moves, removals and
        // inserts.
        for (std::uint64_t &id : stretch)
            if (rng() % 4 == 0)
                id = 1000 + rng() % 1000000;
        // Growing and shrinking the stretch gives the two lists different lengths, so the equal
        // rows at the end sit at different indices in each.
        if (rng() % 3 == 0)
            stretch.push_back(2000000 + rng() % 1000);
        if (rng() % 3 == 0 && !stretch.empty())
            stretch.pop_back();
        if (rng() % 10 == 0) // sometimes a duplicate of a row outside the stretch
            stretch.push_back(rng() % n);
        new_rows.erase(new_rows.begin() + std::ptrdiff_t(from), new_rows.begin() + std::ptrdiff_t(to));
        new_rows.insert(new_rows.begin() + std::ptrdiff_t(from), stretch.begin(), stretch.end());
        ASSERT_NO_FATAL_FAILURE(expect_plain_diff(old_rows, new_rows)) << "round " << round;
    }
}

TEST(LongestIncreasing, FindsOneLongestRun) {
    struct Case {
        std::vector<std::size_t> values;
        std::size_t length;
    };
    // In the ten-value case, 0, 2, 6, 9 is one run of four and 0, 4, 10, 14 is another.
    for (const Case &c : {Case{{}, 0}, Case{{5}, 1}, Case{{3, 1, 2}, 2},
                          Case{{0, 8, 4, 12, 2, 10, 6, 14, 1, 9}, 4}, Case{{9, 8, 7}, 1}}) {
        // The result holds indices into the values. Since several runs can be equally long, the
        // checks are on the length and on rising indices and values, not on one particular run.
        std::vector<std::size_t> at = list::longest_increasing(c.values);
        EXPECT_EQ(at.size(), c.length);
        // Starts at 1 to compare neighbours, so results of none or one index pass through without
        // a comparison.
        for (std::size_t k = 1; k < at.size(); ++k) {
            EXPECT_LT(at[k - 1], at[k]);
            EXPECT_LT(c.values[at[k - 1]], c.values[at[k]]);
        }
    }
}

} // namespace
} // namespace zox_core
