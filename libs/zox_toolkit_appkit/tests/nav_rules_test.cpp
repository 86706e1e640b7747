// The sidebar's and navigation host's rules: rows, sizes, page frames,
// reorders, tabs, fill factors and the progress ring.
#include "zox_toolkit_appkit/nav/nav_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zox_toolkit_appkit::nav {
namespace {

using zox_spec::NavProgress;

// Rows mix two kinds: an item row holds its item's index, a header row holds no index. `sections`
// runs parallel to `titles` and may be shorter. Here entry 1 opens "Later" before B, entry 0 opens
// nothing, and C has no entry, so it joins B's section.
TEST(NavRules, SectionsOpenHeaderRows) {
    std::vector<std::string> titles{"A", "B", "C"};
    std::vector<std::optional<std::string>> sections{std::nullopt, "Later"};
    std::vector<Row> rows = rebuild_rows(titles, sections);
    ASSERT_EQ(rows, (std::vector<Row>{{0, "A"}, {std::nullopt, "Later"}, {1, "B"}, {2, "C"}}));
    // Each header pushes the later items down by one, so C is item 2 but sits in row 3. The two
    // lookups have to undo that shift in both directions.
    EXPECT_EQ(item_of_row(rows, 3), 2u);
    EXPECT_FALSE(item_of_row(rows, 1));
    // Negative and past-the-end rows give an empty result, just as a header does, so a caller
    // needs one check for "no item here".
    EXPECT_FALSE(item_of_row(rows, -1));
    EXPECT_FALSE(item_of_row(rows, 4));
    EXPECT_EQ(row_of_item(rows, 1), 2u);
    EXPECT_FALSE(row_of_item(rows, 3));
    // A section on the first item gives a leading header.
    std::vector<std::optional<std::string>> leading{"Top"};
    EXPECT_EQ(rebuild_rows(titles, leading).front(), (Row{std::nullopt, "Top"}));
}

TEST(NavRules, NaturalSizeCountsItemsNotHeaders) {
    // With no items the height is 12, and five items add 160, so each item counts for 32: 12 + 5 *
    // 32 = 172. The width stays 220 however many items there are.
    EXPECT_EQ(menu_natural_size(5, std::nullopt, std::nullopt), (zox_geometry::Size{220, 172}));
    // A given width or height replaces the natural one outright, even where it is smaller: 90 is
    // used although five items would take 172.
    EXPECT_EQ(menu_natural_size(5, 300.0, 90.0), (zox_geometry::Size{300, 90}));
    EXPECT_EQ(menu_natural_size(0, std::nullopt, std::nullopt), (zox_geometry::Size{220, 12}));
}

TEST(NavRules, PagesSitBelowAShowingHeader) {
    // The header takes 34 points off the top: the page starts at y 34 and keeps 200 - 34 = 166.
    EXPECT_EQ(page_frame(300, 200, true), (zox_geometry::Rect{0, 34, 300, 166}));
    EXPECT_EQ(page_frame(300, 200, false), (zox_geometry::Rect{0, 0, 300, 200}));
    // 20 - 34 would be negative, so the height stops at 0, while the page still starts below the
    // header.
    EXPECT_EQ(page_frame(300, 20, true), (zox_geometry::Rect{0, 34, 300, 0}));
    // The reported size follows the same subtraction and the same stop at 0, but takes the
    // header's height as a number instead of a flag.
    EXPECT_EQ(page_reported(300, 200, 34), (zox_geometry::Size{300, 166}));
    EXPECT_EQ(page_reported(300, 20, 34), (zox_geometry::Size{300, 0}));
}

TEST(NavRules, OnlyPermutationsReorder) {
    // An order is accepted when each index below the count appears exactly once. The refused cases
    // are a duplicate, an index equal to the count, a list that is too short and one that is too
    // long.
    struct Case {
        std::vector<std::size_t> order;
        bool ok;
    } cases[] = {{{2, 0, 1}, true},  {{0, 1, 2}, true}, {{0, 0, 1}, false},
                 {{0, 1, 3}, false}, {{0, 1}, false},   {{0, 1, 2, 0}, false}};
    for (const Case &c : cases)
        EXPECT_EQ(is_permutation(c.order, 3), c.ok) << c.order.size();
    // With zero items the empty order is a valid one.
    EXPECT_TRUE(is_permutation({}, 0));
}

TEST(NavRules, BadgesAreTwoPointsSmallerButNeverBelowNine) {
    EXPECT_EQ(badge_point_size(13), 11);
    // 10 - 2 would be 8, so the floor of 9 applies. For a title of 6 the badge ends up larger than
    // the title.
    EXPECT_EQ(badge_point_size(10), 9);
    EXPECT_EQ(badge_point_size(6), 9);
}

TEST(NavRules, TheShownTabStaysWithinTheTabs) {
    // A wish past the end falls back to the last tab: 5 of 3 tabs gives index 2. With no tabs
    // there is no index to give, so the result is empty.
    EXPECT_EQ(tab_to_select(5, 3), 2u);
    EXPECT_EQ(tab_to_select(1, 3), 1u);
    EXPECT_FALSE(tab_to_select(0, 0));
}

TEST(NavRules, ProgressStatesCompareByKind) {
    NavProgress spin{1, NavProgress::State::Indeterminate, 0.3};
    // The number carried by an indeterminate state has no meaning, so 0.3 and 0.9 count as the
    // same progress. Fractions are compared exactly, and a difference of 0.0000001 already counts
    // as a change.
    NavProgress spin2{1, NavProgress::State::Indeterminate, 0.9};
    NavProgress half{1, NavProgress::State::Fraction, 0.5};
    NavProgress half2{1, NavProgress::State::Fraction, 0.5000001};
    EXPECT_TRUE(same_progress(spin, spin2));
    EXPECT_TRUE(same_progress(half, half));
    EXPECT_FALSE(same_progress(half, half2));
    EXPECT_FALSE(same_progress(half, std::nullopt));
    EXPECT_TRUE(same_progress(std::nullopt, std::nullopt));
    std::vector<NavProgress> list{half, {2, NavProgress::State::None, 0}};
    EXPECT_EQ(progress_of(list, 1), half);
    // An entry whose state is None reads the same as having no entry, so item 2 has no progress
    // although it is in the list.
    EXPECT_FALSE(progress_of(list, 2));
    // Fractions are held between 0 and 1. An indeterminate ring draws a fixed quarter, whatever
    // number it carries.
    EXPECT_EQ(ring_stroke_end({0, NavProgress::State::Fraction, 1.4}), 1.0);
    EXPECT_EQ(ring_stroke_end({0, NavProgress::State::Fraction, -0.2}), 0.0);
    EXPECT_EQ(ring_stroke_end(spin), 0.25);
}

TEST(NavRules, DropsReorderWithinTheRunAndRegroupAcrossSections) {
    using K = Drop::Kind;
    std::vector<std::string> titles{"A", "B", "C"};
    // Rows: A, header, B, C.
    std::vector<Row> rows = rebuild_rows(titles, std::vector<std::optional<std::string>>{std::nullopt, "S"});
    // These lists are indexed by item, not by row. `pinned` is passed where `only_a` goes further
    // down, and being empty it marks no item as regroup-only.
    std::vector<bool> all{true, true, true}, pinned;
    struct Case {
        std::vector<bool> movable;
        // `dragged` is a row and `gap` is the row the drop lands in front of, while `target` is an
        // item index. Row 3 into gap 2 therefore means item 2 going to item 1's place.
        std::size_t dragged, gap;
        K kind;
        std::size_t target;
    } reorders[] = {
        {all, 3, 2, K::Reorder, 1},                  // C before B
        {all, 3, 0, K::Reorder, 1},                  // clamped into C's run below the header
        {all, 3, 3, K::NoChange, 0},                 // back where it is
        {{true, false, true}, 3, 2, K::NoChange, 0}, // B does not move: C stops at it
        {{true, false, true}, 2, 4, K::Refused, 0},  // B itself cannot be dragged
    };
    for (const Case &c : reorders) {
        Drop d = evaluate_drop(rows, c.movable, pinned, false, c.dragged, c.gap, false);
        EXPECT_EQ(d.kind, c.kind) << c.dragged << "->" << c.gap;
        // Target and dragged item are compared for reorders alone. Both reorders in the table drag
        // C, hence the fixed 2.
        if (c.kind == K::Reorder) {
            EXPECT_EQ(d.dragged, 2u);
            EXPECT_EQ(d.target, c.target);
        }
    }
    // Regroup mode over rows: header, A, B, header, C.
    std::vector<Row> grouped =
        rebuild_rows(titles, std::vector<std::optional<std::string>>{"Top", std::nullopt, "S"});
    Drop up = evaluate_drop(grouped, all, pinned, true, 4, 1, false);
    // Gap 1 lies just below the first header, so C (item 2) joins the "Top" section in front of A.
    EXPECT_EQ(up, (Drop{K::Regroup, 1, 2, 0, 0, 0}));
    Drop onto = evaluate_drop(grouped, all, pinned, true, 1, 3, true); // onto the second header
    // A drop onto a header is turned into the gap right after it: header row 3 becomes gap 4. The
    // last two values are now 2, the index of C, which is the first item of that section.
    EXPECT_EQ(onto, (Drop{K::Regroup, 4, 0, 0, 2, 2}));
    EXPECT_EQ(evaluate_drop(grouped, all, pinned, true, 4, 0, false).kind,
              K::Refused); // above the first header
    EXPECT_EQ(evaluate_drop(grouped, all, pinned, true, 1, 1, false).kind, K::NoChange);
    // A regroup-only item may change section but not move inside its own.
    std::vector<bool> only_a{true};
    // Gap 3 comes after B but before the second header, so A would still be in "Top" and the move
    // is refused. Gap 5 is past C, in the other section, which is allowed.
    EXPECT_EQ(evaluate_drop(grouped, all, only_a, true, 1, 3, false).kind, K::Refused);
    EXPECT_EQ(evaluate_drop(grouped, all, only_a, true, 1, 5, false).kind, K::Regroup);
}

TEST(NavRules, DraggedRowText) {
    // The whole text has to be a decimal number with at most a leading plus. A minus, a space or
    // trailing letters give an empty result, and so does a number too large for the type, instead
    // of wrapping round to some valid row.
    EXPECT_EQ(parse_row("12"), 12u);
    EXPECT_EQ(parse_row("+3"), 3u);
    for (const char *bad : {"", "+", "-1", "1x", " 1", "99999999999999999999999"})
        EXPECT_FALSE(parse_row(bad)) << bad;
}

// A 64 x 64 ARGB32 canvas with one opaque box.
std::vector<std::uint8_t> canvas_with_box(int x0, int y0, int w, int h, std::uint8_t alpha) {
    // Every byte starts at 0, so pixels outside the box are transparent. Only byte 3 of each
    // four-byte pixel, its alpha, is written, and the colours stay 0. The box must lie within the
    // 64 x 64 canvas, as the loops do not check it; a width or height of 0 leaves the canvas
    // empty.
    std::vector<std::uint8_t> px(64 * 64 * 4, 0);
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            px[std::size_t(y * 64 + x) * 4 + 3] = alpha;
    return px;
}

TEST(NavRules, FillFactors) {
    // The factor is the larger side of the opaque box relative to the image: 32 of 64 pixels gives
    // 0.5, also when the box is only 8 high. One pixel would give about 0.016 and is raised to
    // 0.25. An image with no opaque pixel counts as full, so it is not scaled by a meaningless
    // number.
    struct Case {
        int x, y, w, h;
        std::uint8_t alpha;
        double factor;
    } cases[] = {
        {16, 16, 32, 32, 255, 0.5}, {16, 16, 32, 8, 255, 0.5}, // the larger side counts
        {30, 30, 1, 1, 255, 0.25},                             // clamped
        {0, 0, 64, 64, 255, 1.0},   {0, 0, 0, 0, 0, 1.0},      // fully transparent
        {16, 16, 32, 32, 24, 1.0},                             // alpha 24 is not opaque
        {16, 16, 32, 32, 25, 0.5},                             // alpha 25 is
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> px = canvas_with_box(c.x, c.y, c.w, c.h, c.alpha);
        // 256 is the stride in bytes, 64 pixels of four bytes each. The last two arguments are the
        // image's size in points.
        EXPECT_DOUBLE_EQ(fill_factor(px, 64, 64, 256, 16, 16), c.factor)
            << c.w << "x" << c.h << " a" << int(c.alpha);
    }
    // An image 32 x 16 points: the box is measured in points along each side.
    std::vector<std::uint8_t> px = canvas_with_box(0, 0, 64, 32, 255);
    // 64 pixels across make 32 points and 32 pixels down make 8 points. The larger, 32, spans the
    // full width, hence 1.0.
    EXPECT_DOUBLE_EQ(fill_factor(px, 64, 64, 256, 32, 16), 1.0);
    // No pixels, or a stride too short for the width: all of it.
    EXPECT_EQ(fill_factor({}, 0, 0, 0, 16, 16), 1.0);
    // A row of 64 pixels needs 256 bytes, so a stride of 100 cannot describe this image.
    EXPECT_EQ(fill_factor(px, 64, 64, 100, 16, 16), 1.0);
}

TEST(NavRules, RingIsACentredSquareInsetOnePointFive) {
    // The smaller side of the box wins: 20 x 16 gives a side of 16, centred at 10, 8. The inset of
    // 1.5 on both edges leaves an ellipse of 16 - 3 = 13.
    RingShape r = ring_shape(20, 16);
    EXPECT_EQ(r.side, 16);
    EXPECT_EQ(r.centre_x, 10);
    EXPECT_EQ(r.centre_y, 8);
    EXPECT_EQ(r.ellipse, (zox_geometry::Rect{1.5, 1.5, 13, 13}));
    RingShape tiny = ring_shape(2, 2);
    // A side of 2 has no room for two insets of 1.5, so the inset stops at half the side and the
    // ellipse shrinks to a point in the middle instead of taking a negative size.
    EXPECT_EQ(tiny.ellipse, (zox_geometry::Rect{1, 1, 0, 0}));
    EXPECT_EQ(ring_shape(-4, 10).side, 0);
}

} // namespace
} // namespace zox_toolkit_appkit::nav
