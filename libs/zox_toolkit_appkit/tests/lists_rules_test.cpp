// The row rules of native lists that need no widget: the shown-row map, the
// fit check, permutation moves, held changes and the row arithmetic.
#include "zox_toolkit_appkit/lists/row_geometry.h"
#include "zox_toolkit_appkit/lists/splice_rows.h"

#include "row_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace zox_toolkit_appkit::lists {
namespace {

using namespace row_edits;
using Rows = std::vector<std::optional<std::size_t>>;

// The size is read again on every call, so a map that grew or shrank through apply() gives a
// longer or shorter list. A row whose source row is gone comes out as nullopt.
Rows shown_rows(const SpliceRows &map) {
    Rows out;
    for (std::size_t i = 0; i < map.size(); ++i)
        out.push_back(map.source_row(i));
    return out;
}

// One list of edits is checked from both sides: first while the list still shows its old rows and
// the source has already changed, then once the edits have gone through.
TEST(SpliceRowsTest, TheMapAnswersForTheOldRowsAndFollowsEachEdit) {
    struct Case {
        const char *name;
        std::size_t shown;
        std::vector<RowDelta> edits;
        Rows before; // what each shown row maps to before any edit reaches the list
        Rows after;  // after the same edits went through the map
    };
    // An edit's index counts rows as the edits before it left them. For "remove then insert",
    // rem(0) leaves old row 1 at place 0 and ins(1) adds a row after it, so the old rows map to
    // {nullopt, 0}. rem(5) on two rows is passed over, and the ins(0) after it still counts.
    const std::vector<Case> cases = {
        {"insert at the front", 3, {ins(0)}, {1, 2, 3}, {0, 1, 2, 3}},
        {"remove the middle", 3, {rem(1)}, {0, std::nullopt, 1}, {0, 1}},
        {"move first to last", 3, {mov(0, 2)}, {2, 0, 1}, {0, 1, 2}},
        {"insert then remove it", 2, {ins(1), rem(1)}, {0, 1}, {0, 1}},
        {"remove then insert", 2, {rem(0), ins(1)}, {std::nullopt, 0}, {0, 1}},
        {"invalid edit skipped", 2, {rem(5), ins(0)}, {1, 2}, {0, 1, 2}},
    };
    for (const Case &c : cases) {
        SpliceRows map = SpliceRows::build(c.shown, c.edits);
        EXPECT_EQ(shown_rows(map), c.before) << c.name;
        // The order must be the one given to build(). After the last edit, shown rows and source
        // rows line up again, so the expected result is 0, 1, 2 and so on.
        for (const RowDelta &e : c.edits)
            map.apply(e);
        EXPECT_EQ(shown_rows(map), c.after) << c.name;
    }
}

// Index 2 is the first one past a map of two rows. It answers nullopt, the same as a removed row,
// so a caller can't tell the two apart from this answer.
TEST(SpliceRowsTest, RowsPastTheMapMapToNothing) {
    SpliceRows map = SpliceRows::build(2, {});
    EXPECT_EQ(map.source_row(1), 1u);
    EXPECT_EQ(map.source_row(2), std::nullopt);
}

TEST(SpliceRowsTest, ASpliceFitsOnlyWhenEveryEditIsValidAndTheCountsAgree) {
    struct Case {
        std::size_t shown;
        std::vector<RowDelta> edits;
        std::size_t count;
        bool fits;
    };
    // The count is what the source has after the edits. ins(4) and rem(3) on three rows are
    // refused although 3 + 1 = 4 and 3 - 1 = 2 agree, because the index itself is out of range.
    // The second rem(0) is checked against the two rows that the first one left.
    const std::vector<Case> cases = {
        {3, {ins(3)}, 4, true},  // appending at the end is valid
        {3, {ins(4)}, 4, false}, // past the end
        {3, {rem(3)}, 2, false}, // no row 3
        {3, {rem(0), rem(0)}, 1, true},
        {3, {mov(0, 3)}, 3, false}, // a move stays within the rows
        {3, {mov(2, 0)}, 3, true},
        {3, {ins(0)}, 5, false}, // the source has more rows than the edits make
        {3, {}, 3, true},
        {3, {}, 4, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splice_fits(c.shown, c.edits, c.count), c.fits) << c.shown << " -> " << c.count;
}

// The runs of a splice that reach the list as one replacement each.
TEST(SpliceRowsTest, RowsRemovedSideBySideThenInsertedThereAreOneReplacement) {
    struct Case {
        const char *name;
        std::vector<RowDelta> edits;
        std::vector<RowRun> runs; // from the first edit, each run from the edit after the last
    };
    // The numbers of a run are its lowest row, rows removed, rows inserted and edits used up.
    // rem(2), rem(1), rem(0), ins(0), ins(0) gives {0, 3, 2, 5}: three rows from row 0 give way to
    // two. rem(5), rem(6) can't join, because after the first removal index 6 is old row 7 and old
    // row 6 stays between them.
    const std::vector<Case> cases = {
        {"one insertion", {ins(3)}, {{3, 0, 1, 1}}},
        {"insertions at one place", {ins(3), ins(3), ins(3)}, {{3, 0, 3, 3}}},
        {"insertions at two places", {ins(3), ins(3), ins(1)}, {{3, 0, 2, 2}, {1, 0, 1, 1}}},
        {"removals going up", {rem(7), rem(6), rem(5)}, {{5, 3, 0, 3}}},
        {"removals at one place", {rem(5), rem(5)}, {{5, 2, 0, 2}}},
        {"removals going down are two", {rem(5), rem(6)}, {{5, 1, 0, 1}, {6, 1, 0, 1}}},
        {"a gap splits removals", {rem(7), rem(5)}, {{7, 1, 0, 1}, {5, 1, 0, 1}}},
        {"rows replaced", {rem(2), rem(1), rem(0), ins(0), ins(0)}, {{0, 3, 2, 5}}},
        {"insertions elsewhere stay apart", {rem(2), rem(1), ins(2)}, {{1, 2, 0, 2}, {2, 0, 1, 1}}},
        {"a move ends a run", {rem(4), mov(0, 2), rem(3)}, {{4, 1, 0, 1}}},
    };
    for (const Case &c : cases) {
        std::vector<RowRun> got;
        // The kind is tested before row_run() is called, so a run is never started at a move. In
        // the last case the loop stops at mov(0, 2), and the rem(3) behind it is not reached.
        for (std::size_t i = 0; i < c.edits.size() && c.edits[i].kind != K::Move;) {
            got.push_back(row_run(c.edits, i));
            // The next run starts at the first edit this one did not use, so a run must use at
            // least one edit or the loop would not end.
            i += got.back().edits;
        }
        EXPECT_EQ(got, c.runs) << c.name;
    }
}

// The moves are replayed on a copy of the old order and just the result is compared, so
// permutation_moves() is free to choose other moves as long as they end in the new order.
TEST(PermutationMovesTest, MovesTurnTheOldOrderIntoTheNewOne) {
    struct Case {
        std::vector<std::uint64_t> from, to;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3}, {3, 1, 2}},
        {{1, 2, 3, 4}, {4, 3, 2, 1}},
        {{5, 6}, {5, 6}},
        {{1, 2, 3, 4, 5}, {2, 1, 3, 5, 4}},
    };
    for (const Case &c : cases) {
        std::vector<std::uint64_t> work = c.from;
        for (auto [from, to] : permutation_moves(c.from, c.to)) {
            // The key is copied out before the erase, and the target index counts places in the
            // shorter list that the erase leaves. Moving 2 to 0 in {1, 2, 3} erases the 3 and puts
            // it in front: {3, 1, 2}.
            std::uint64_t key = work[from];
            work.erase(work.begin() + std::ptrdiff_t(from));
            work.insert(work.begin() + std::ptrdiff_t(to), key);
        }
        EXPECT_EQ(work, c.to);
    }
    struct Same {
        std::vector<std::uint64_t> a, b;
        bool permutation;
    };
    // Keys may repeat, so how often each occurs matters: {1, 2, 2} and {2, 1, 1} have the same
    // length and the same distinct keys but don't match. In {7, 1, 1, 2} against {7, 1, 2, 2} the
    // ends agree and the single differing place, 1 against 2, decides.
    for (const Same &c : std::vector<Same>{
             {{1, 2, 2}, {2, 1, 2}, true},
             {{1, 2, 2}, {2, 1, 1}, false},
             {{1, 2}, {1, 2, 3}, false},
             {{1, 2, 3}, {1, 2, 3}, true},
             // Rows alike at the ends and a stretch between them.
             {{7, 1, 2, 8}, {7, 2, 1, 8}, true},
             {{7, 1, 2, 8}, {7, 2, 3, 8}, false},
             {{7, 1, 1, 2}, {7, 1, 2, 2}, false},
             {{1, 2, 1}, {1, 1, 2}, true},
         })
        EXPECT_EQ(is_permutation_of(c.a, c.b), c.permutation);
}

// An empty optional in edits means a reload. Once one is held, later edits are dropped, since a
// reload reads the rows afresh anyway.
TEST(HeldRowsTest, EditsJoinInOrderAndAReloadSwallowsThem) {
    HeldRows held;
    held.hold(std::vector<RowDelta>{ins(0)});
    held.hold(std::vector<RowDelta>{rem(2), mov(0, 1)});
    ASSERT_TRUE(held.edits);
    EXPECT_EQ(*held.edits, (std::vector<RowDelta>{ins(0), rem(2), mov(0, 1)}));
    held.hold(std::nullopt);
    EXPECT_FALSE(held.edits);
    held.hold(std::vector<RowDelta>{ins(0)}); // still a reload
    EXPECT_FALSE(held.edits);
    // The answer is row indexes in rising order, and a key that occurs twice gives both its rows:
    // 7 is at 0 and 3, 9 at 2.
    EXPECT_EQ(rows_with_keys({7, 8, 9, 7}, {7, 9}), (std::vector<std::size_t>{0, 2, 3}));
}

// Neighbouring rows share an edge: row 1 spans 20 to 40 and row 2 spans 40 to 60. The tolerance
// cases below rest on these shared edges.
RowSpan rows_of_20(std::size_t r) {
    return RowSpan{20.0 * double(r), 20.0 * double(r + 1)};
}

TEST(RowGeometryTest, OnlyFullyVisibleRowsAreReportedWithATolerance) {
    struct Case {
        const char *name;
        double top, bottom;
        // first and length give the run of rows to look at, which may take in rows that barely
        // touch the view; count is the number of rows in the whole list.
        std::size_t first, length, count;
        std::optional<VisibleRows> want;
    };
    // A row drops out when it reaches into the view by no more than about 0.001. With the top at
    // 39.999 row 1, ending at 40, goes; at 39.998 it stays. distance_below is the content's end
    // less the view's bottom: ten rows end at 200, so a bottom of 90 leaves 110, and a bottom of
    // 220 gives 0, not -20.
    const std::vector<Case> cases = {
        {"exact rows", 40, 100, 2, 3, 10, VisibleRows{2, 4, 100}},
        {"top row touches by 0.001", 39.999, 100, 1, 4, 10, VisibleRows{2, 4, 100}},
        {"top row reaches 0.002 in", 39.998, 100, 1, 4, 10, VisibleRows{1, 4, 100.0}},
        {"a row cut by the bottom stays", 40, 90, 2, 3, 10, VisibleRows{2, 4, 110}},
        {"a row below the bottom goes", 40, 80, 2, 3, 10, VisibleRows{2, 3, 120}},
        {"bottom row starts 0.001 before the edge", 40, 100.001, 2, 4, 10, VisibleRows{2, 4, 99.999}},
        {"nothing past the count", 40, 100, 12, 3, 10, std::nullopt},
        {"end of content in view", 140, 220, 7, 3, 10, VisibleRows{7, 9, 0}},
    };
    for (const Case &c : cases) {
        std::optional<VisibleRows> got =
            fully_visible(c.first, c.length, c.count, c.top, c.bottom, rows_of_20);
        // This has to stop the test, because the lines below read through got and want once got is
        // known to hold a value.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
        if (!got)
            continue;
        EXPECT_EQ(got->first, c.want->first) << c.name;
        EXPECT_EQ(got->last, c.want->last) << c.name;
        EXPECT_NEAR(got->distance_below, c.want->distance_below, 1e-9) << c.name;
    }
}

TEST(RowGeometryTest, ScrollTargetsByPlacement) {
    struct Case {
        Placement placement;
        RowSpan row;
        double y, h, want;
    };
    // y is the present scroll offset and h the view's height. For the row from 200 to 240 in a
    // view 100 high, Bottom gives 240 - 100 = 140 and Centre gives 220 - 50 = 170. Nearest alone
    // depends on y here.
    const std::vector<Case> cases = {
        {Placement::Top, {200, 240}, 0, 100, 200},
        {Placement::Bottom, {200, 240}, 0, 100, 140},
        {Placement::Centre, {200, 240}, 0, 100, 170},
        {Placement::Nearest, {200, 240}, 0, 100, 140},   // below: bottom edge
        {Placement::Nearest, {200, 240}, 300, 100, 200}, // above: top edge
        {Placement::Nearest, {200, 240}, 160, 100, 160}, // already shown: stays
        {Placement::Nearest, {0, 300}, 50, 100, 50},     // taller than the view: stays inside it
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(scroll_target(c.placement, c.row, c.y, c.h), c.want) << int(c.placement);
}

TEST(RowGeometryTest, HeightPassesCheckEightRowsAroundTheVisibleOnes) {
    // The end is exclusive: rows 20 to 29 are visible, so the range is 20 - 8 = 12 up to 30 + 8 =
    // 38. The start stops at 0, and the end stops at the smaller of the two row counts.
    EXPECT_EQ(height_check_range(20, 10, 100, 100), (RowRange{12, 38}));
    EXPECT_EQ(height_check_range(3, 10, 100, 100), (RowRange{0, 21}));
    EXPECT_EQ(height_check_range(90, 10, 100, 100), (RowRange{82, 100}));
    EXPECT_EQ(height_check_range(90, 10, 100, 95), (RowRange{82, 95})); // the source has fewer rows
    // A difference of exactly half a point is no change; it must be larger.
    EXPECT_FALSE(height_changed(44.0, 44.5));
    EXPECT_TRUE(height_changed(44.0, 44.51));
    // Zero, negative and NaN heights are not taken as measurements, however far they are from the
    // old height.
    EXPECT_FALSE(height_changed(44.0, 0.0));
    EXPECT_FALSE(height_changed(44.0, -3.0));
    EXPECT_FALSE(height_changed(44.0, std::nan("")));
}

TEST(RowGeometryTest, DropGapsAskForFinalIndexes) {
    struct Case {
        // Signed, because a gap may come in below zero; -4 is treated as gap 0.
        std::ptrdiff_t gap;
        std::size_t from, count, want;
    };
    const std::vector<Case> cases = {
        {4, 2, 10, 3},  // one gap down: from + 2 asks for from + 1
        {2, 2, 10, 2},  // the row's own gap: no move
        {3, 2, 10, 2},  // the gap just below: still its place
        {0, 5, 10, 0},  // to the top
        {10, 2, 10, 9}, // past the end: c - 1
        {99, 2, 10, 9}, {-4, 2, 10, 0}, {0, 0, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(requested_final_index(c.gap, c.from, c.count), c.want) << c.gap << " from " << c.from;
    // This is the inverse of the function above. Going down, the row's own place closes up behind
    // it, so final index 3 from row 2 needs gap 4; going up, nothing shifts and the gap equals the
    // index.
    EXPECT_EQ(gap_for_final_index(2, 3), 4u);
    EXPECT_EQ(gap_for_final_index(5, 1), 1u);
}

// Rows 20 points high; the floating header is 20 high too.
TEST(RowGeometryTest, AFloatingHeaderShowsOnlyWhileItsRowIsAboveTheTopAndIsPushedByTheNext) {
    RowRectFn rect = [](std::size_t r) { return RowSpan{20.0 * double(r), 20.0 * double(r + 1)}; };
    struct Case {
        const char *what;
        std::optional<std::size_t> header, next;
        double top;
        std::optional<FloatingHeader> want;
    };
    // The second number of a FloatingHeader is its offset from the top, zero or negative. Row 5
    // starts at 100: with the top at 85 there are 15 points left for a header 20 high, so it is
    // pushed up by 5. At 80 it just fits and the offset is 0.
    const std::vector<Case> cases = {
        {"no section above", std::nullopt, 5, 30, std::nullopt},
        {"the header's own row is at the top", 0, 5, 0, std::nullopt},
        {"within half a point of the top", 5, std::nullopt, 100.4, std::nullopt},
        {"its row scrolled away", 0, std::nullopt, 30, FloatingHeader{0, 0}},
        {"the next header still far below", 0, 5, 30, FloatingHeader{0, 0}},
        {"the next header arriving under it", 0, 5, 85, FloatingHeader{0, -5}},
        {"the next header at its bottom edge", 0, 5, 80, FloatingHeader{0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(floating_header(c.header, c.next, c.top, 20, rect), c.want) << c.what;
}

TEST(RowGeometryTest, RowsOffScreenAreEstimatedFromTheContentHeight) {
    // Ten rows in 500 points make 50 each, so row 9 spans 450 to 500. With no rows the estimate is
    // 0 and not the result of a division by zero.
    RowSpan r = estimated_row(9, 10, 500);
    EXPECT_DOUBLE_EQ(r.min_y, 450);
    EXPECT_DOUBLE_EQ(r.max_y, 500);
    EXPECT_DOUBLE_EQ(estimated_row(3, 0, 500).max_y, 0);
}

} // namespace
} // namespace zox_toolkit_appkit::lists
