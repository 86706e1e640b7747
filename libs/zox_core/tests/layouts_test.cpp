// Stacks, grids, flows, lanes, decorators and containers against a fake LayoutOps.
#include "zox_core/tests/fake_layout_ops.h"

#include "zox_core/layout/cell_layouts.h"
#include "zox_core/layout/counts.h"
#include "zox_core/layout/flow_layout.h"
#include "zox_core/layout/grid_layout.h"
#include "zox_core/layout/lanes_layout.h"
#include "zox_core/layout/overlay_layouts.h"
#include "zox_core/layout/pass_through.h"
#include "zox_core/layout/scroll_layout.h"
#include "zox_core/layout/size_layouts.h"
#include "zox_core/layout/split_layouts.h"
#include "zox_core/layout/stack_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zox_core {
namespace {

using namespace layout;
using test::FakeNode;
using test::FakeOps;
using zox_geometry::Insets;

// An empty spacing picks adaptive gaps, which come out at 8 points between plain children in the
// tests below. Pass a number, 0.0 included, to fix the gap instead.
StackLayout row(std::optional<double> spacing = std::nullopt, CrossAlign a = CrossAlign::Start) {
    return StackLayout(spacing, true, a);
}
// The same defaults as row(), but the second constructor argument turns the stack vertical, so
// adaptive gaps can also depend on the children's label spacing.
StackLayout column(std::optional<double> spacing = std::nullopt, CrossAlign a = CrossAlign::Start) {
    return StackLayout(spacing, false, a);
}

// --- Stacks ---

TEST(StackLayout, RowGapsFollowTheSpacingMode) {
    struct Case {
        std::optional<double> spacing;
        double width;
    };
    // Three 40-point children take 120, and the rest is two gaps: 136 is 120 + 2 × 8, and 128 is
    // 120 + 2 × 4. An empty spacing therefore differs from an explicit zero.
    for (Case c : {Case{std::nullopt, 136}, Case{0.0, 120}, Case{4.0, 128}}) {
        FakeOps ops;
        std::vector<RNode> kids{ops.fixed({40, 10}), ops.fixed({40, 10}), ops.fixed({40, 10})};
        EXPECT_EQ(row(c.spacing).measure(ops, kids, {}), (Size{c.width, 10})) << c.width;
    }
}

TEST(StackLayout, SpacersTakeTheirMinimumOnlyWithAdaptiveGaps) {
    FakeOps ops;
    RNode a = ops.fixed({40, 10}), s = ops.fixed({}, test::spacer()), b = ops.fixed({40, 10});
    std::vector<RNode> kids{a, s, b};
    // Explicit spacing: two 4-point gaps and no minimum.
    row(4.0).place(ops, kids, Rect{0, 0, 88, 10});
    // The row is exactly as wide as its content, 40 + 4 + 0 + 4 + 40 = 88, so nothing is left for
    // the spacer. It starts at 40 + 4 = 44 with no length, and b follows one more gap later.
    EXPECT_EQ(ops.placed[s], (Rect{44, 0, 0, 0}));
    EXPECT_EQ(ops.placed[b].x, 48);
    // Adaptive: no gaps beside the spacer, and at least 8 long.
    EXPECT_EQ(row().measure(ops, kids, {}), (Size{88, 10}));
    // The row needs 40 + 8 + 40 = 88, so 12 of the 100 points are left over. The spacer takes them
    // on top of its minimum, 8 + 12 = 20, which moves b to 60.
    row().place(ops, kids, Rect{0, 0, 100, 10});
    EXPECT_EQ(ops.placed[s], (Rect{40, 0, 20, 0}));
    EXPECT_EQ(ops.placed[b].x, 60);
}

TEST(StackLayout, SpacersShareLeftoverByWeight) {
    FakeOps ops;
    RNode a = ops.fixed({10, 10});
    RNode s1 = ops.fixed({}, test::spacer(1));
    RNode s3 = ops.fixed({}, test::spacer(3));
    RNode neg = ops.fixed({}, test::spacer(-2));
    std::vector<RNode> kids{a, s1, s3};
    // 106 = 10 fixed + 2 × 8 minimum + 80 leftover.
    Negotiation n = row().negotiate(ops, kids, Proposal{106, std::nullopt});
    // The weights add up to 4, so one share of the 80 leftover points is 20. Each spacer gets its
    // 8-point minimum first and its shares on top, so the lengths themselves are not in the ratio
    // 1 to 3.
    EXPECT_EQ(n.sizes[1].width, 8 + 20);
    EXPECT_EQ(n.sizes[2].width, 8 + 60);
    std::vector<RNode> odd{a, s1, neg};
    n = row().negotiate(ops, odd, Proposal{106, std::nullopt});
    EXPECT_EQ(n.sizes[1].width, n.sizes[2].width); // -2 counts as 1
}

// With no children there is no "children minus one" to count gaps by, and in unsigned arithmetic
// that number would wrap. Both axes and both spacing modes have to come back empty with a total of
// exactly zero.
TEST(StackLayout, NegotiatingNoChildrenGivesNoLengthsAndNoGaps) {
    FakeOps ops;
    for (bool horizontal : {true, false}) {
        for (std::optional<double> spacing : {std::optional<double>(), std::optional<double>(4.0)}) {
            Negotiation n =
                StackLayout(spacing, horizontal, CrossAlign::Start).negotiate(ops, {}, Proposal{100, 100});
            EXPECT_TRUE(n.sizes.empty());
            EXPECT_TRUE(n.gaps.empty());
            EXPECT_EQ(n.total_gaps, 0.0) << horizontal << spacing.has_value();
        }
    }
}

TEST(StackLayout, ASqueezedRowKeepsEarlierChildrenNatural) {
    FakeOps ops;
    RNode a = ops.squeezable({70, 10}), b = ops.squeezable({60, 10});
    std::vector<RNode> kids{a, b};
    // The first child keeps its natural 70 and the gap takes 8, so the second is left with 100 -
    // 70 - 8 = 22, well under its natural 60. The shortage falls on the later child and is not
    // shared out.
    Negotiation n = row().negotiate(ops, kids, Proposal{100, std::nullopt});
    EXPECT_EQ(n.sizes[0].width, 70);
    EXPECT_EQ(n.sizes[1].width, 22);
    std::vector<Proposal> seen = ops.proposals_of(b);
    // The squeezed child is measured twice, and the second proposal carries the width it was cut
    // to. This has to be an ASSERT, because the next line indexes the second entry.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].width, 22);
}

TEST(StackLayout, ColumnGapsComeFromLabelSpacing) {
    FakeOps ops;
    FakeNode upper{[](Proposal) { return Size{10, 10}; }};
    // The expected gaps show the order of the three values: space above, space below, space
    // between two labels. The two labels use six different numbers, so a gap taken from the wrong
    // label or the wrong field shows up in the result.
    upper.label = LabelSpacing{3, 5, 2};
    FakeNode lower = upper;
    lower.label = LabelSpacing{4, 6, 1};
    RNode l1 = ops.add(upper), l2 = ops.add(lower), button = ops.fixed({10, 10});
    std::vector<RNode> kids{l1, l2, button};
    Negotiation n = column().negotiate(ops, kids, {});
    // Label over label: the lower one's space between; label over button: the label's space below.
    EXPECT_EQ(n.gaps, (std::vector<double>{1, 6}));
    // With the button on top, the gap is the label's space above, 3. A plain child has no spacing
    // of its own to offer, so the label decides on either side.
    std::vector<RNode> reversed{button, l1};
    EXPECT_EQ(column().negotiate(ops, reversed, {}).gaps, (std::vector<double>{3}));
}

TEST(StackLayout, BaselineRowsAlignFirstBaselines) {
    FakeOps ops;
    FakeNode label{[](Proposal) { return Size{30, 20}; }};
    label.baseline = [](Size) { return 15.0; };
    FakeNode field{[](Proposal) { return Size{60, 40}; }};
    field.baseline = [](Size) { return 25.0; };
    RNode l = ops.add(label), f = ops.add(field);
    std::vector<RNode> kids{l, f};
    StackLayout stack = row(std::nullopt, CrossAlign::Baseline);
    // The field's baseline is the deeper one at 25, so the label moves down 25 - 15 = 10 and
    // covers 10 to 30. That stays inside the field's 40 points, so the row grows no taller. The
    // row then reports 25 as its own baseline, which lets it be aligned inside another row.
    EXPECT_EQ(stack.measure(ops, kids, {}).height, 40);
    stack.place(ops, kids, Rect{0, 0, 98, 40});
    EXPECT_EQ(ops.placed[l].y - ops.placed[f].y, 10);
    EXPECT_EQ(stack.baseline(ops, kids, Size{98, 40}), 25.0);
}

TEST(StackLayout, GrowingChildrenFillTheProposal) {
    FakeOps ops;
    std::vector<RNode> kids{ops.squeezable({50, 10}, test::grows_h())};
    EXPECT_EQ(row().measure(ops, kids, Proposal{300, std::nullopt}).width, 300);
    // Growth across the row works like growth along it: one child that grows vertically makes the
    // row report the proposed 77 instead of the natural 10.
    std::vector<RNode> tall{ops.fixed({50, 10}, test::grows_v())};
    EXPECT_EQ(row().measure(ops, tall, Proposal{300, 77}).height, 77);
}

TEST(StackLayout, OverflowIsReportedPastHalfAPoint) {
    // A child 100.4 wide in a 100-point row is let through as rounding noise, while 100.6 is
    // reported once. The fake is made anew for each case because its overflow count would
    // otherwise carry over.
    for (auto [excess, reports] : {std::pair{0.4, 0}, std::pair{0.6, 1}}) {
        FakeOps ops;
        std::vector<RNode> kids{ops.fixed({100 + excess, 10})};
        row().place(ops, kids, Rect{0, 0, 100, 10});
        EXPECT_EQ(ops.overflows, reports) << excess;
    }
}

TEST(StackLayout, RightToLeftRowsStartAtTheRight) {
    FakeOps ops;
    ops.rtl = true;
    ops.width = 200;
    RNode a = ops.fixed({40, 10}), b = ops.fixed({40, 10});
    std::vector<RNode> kids{a, b};
    row().place(ops, kids, Rect{0, 0, 200, 10});
    // Positions are mirrored within the 200 points. Child a would start at 0 and lands at 200 - 0
    // - 40 = 160; b would start at 40 + 8 = 48 and lands at 200 - 48 - 40 = 112.
    EXPECT_EQ(ops.placed[a].x, 160);
    EXPECT_EQ(ops.placed[b].x, 112);
}

TEST(StackLayout, DeferredChildrenGetWhatFixedOnesLeave) {
    FakeOps ops;
    LayoutHints deferred;
    deferred.deferred = true;
    RNode fixed = ops.fixed({10, 30});
    RNode later = ops.add(FakeNode{[](Proposal p) { return Size{10, p.height.value_or(5)}; }, deferred});
    // The deferred child comes first in the list on purpose: it must still wait until the fixed
    // one has taken its 30, leaving 100 - 30 = 70. Sizes stay in child order, so its result is at
    // index 0.
    std::vector<RNode> kids{later, fixed};
    Negotiation n = column(0.0).negotiate(ops, kids, Proposal{std::nullopt, 100});
    EXPECT_EQ(n.sizes[0].height, 70);
}

TEST(StackLayout, TransparentGroupsAreFlattened) {
    FakeOps ops;
    RNode a = ops.fixed({40, 10}), b = ops.fixed({40, 10});
    // A transparent group hands its children to the row as if they were listed there. The row sees
    // three children and two gaps, 120 + 16 = 136. The empty group must add no gap either, or the
    // width would be 144.
    RNode g = ops.group({a, b}, LayoutHints::empty_group());
    RNode empty = ops.group({}, LayoutHints::empty_group());
    std::vector<RNode> kids{g, empty, ops.fixed({40, 10})};
    EXPECT_EQ(row().measure(ops, kids, {}), (Size{136, 10}));
    std::vector<RNode> nothing{empty};
    EXPECT_EQ(row().measure(ops, nothing, {}), (Size{0, 0}));
    // A row that flattens to nothing has no first child to take a baseline from, so it answers
    // with no value instead of zero.
    EXPECT_EQ(row().baseline(ops, nothing, Size{}), std::nullopt);
}

// --- Grid ---

LayoutHints grid_row() {
    LayoutHints h;
    h.grid_row = true;
    return h;
}
LayoutHints span(std::uint16_t n, bool grow = false) {
    LayoutHints h;
    h.grid_span = n;
    h.grow_horizontal = grow;
    return h;
}

TEST(GridLayout, ColumnCountAndFullWidthRows) {
    FakeOps ops;
    RNode r1 = ops.group({ops.fixed({10, 10}, span(1)), ops.fixed({10, 10}, span(2))}, grid_row());
    RNode r2 = ops.group({ops.fixed({10, 10}), ops.fixed({10, 10}), ops.fixed({10, 10})}, grid_row());
    RNode title = ops.fixed({25, 10});
    std::vector<RNode> kids{r1, r2, title};
    // The first number is the gap between rows and the second the gap between columns. That is why
    // the title sits at y 20, directly below two 10-point rows, although the columns are 10 apart.
    GridLayout grid(0, 10, Alignment::TopLeading);
    GridGeom g = grid.geometry(ops, kids, {});
    EXPECT_EQ(g.widths.size(), 3u);
    // Spans count towards the number of columns: 1 + 2 in the first row matches the three single
    // cells of the second. The title is not a grid row, so its only cell spans all three columns,
    // yet it is placed at its own width of 25.
    EXPECT_EQ(g.rows[2].cells[0].span, 3u);
    grid.place(ops, kids, Rect{0, 0, g.width, g.height});
    EXPECT_EQ(ops.placed[title], (Rect{0, 20, 25, 10}));
}

TEST(GridLayout, SpanningCellsSpreadTheirDeficit) {
    for (bool flexible_second : {false, true}) {
        FakeOps ops;
        RNode wide = ops.fixed({200, 10}, span(2));
        RNode r1 = ops.group({wide}, grid_row());
        RNode a = ops.fixed({50, 10});
        RNode b = ops.fixed({60, 10}, flexible_second ? test::grows_h() : LayoutHints{});
        RNode r2 = ops.group({a, b}, grid_row());
        std::vector<RNode> kids{r1, r2};
        // The spanning cell needs 200, but the two columns and the gap offer 50 + 10 + 60 = 120,
        // so 80 are missing. Fixed columns split that evenly, 50 + 40 and 60 + 40. If one column
        // is flexible it takes all of it, 60 + 80 = 140, and the fixed one stays at 50.
        GridGeom g = GridLayout(0, 10, Alignment::TopLeading).geometry(ops, kids, {});
        std::vector<double> expected =
            flexible_second ? std::vector<double>{50, 140} : std::vector<double>{90, 100};
        EXPECT_EQ(g.widths, expected);
    }
}

TEST(GridLayout, FlexibleColumnsShareTheProposedWidth) {
    FakeOps ops;
    RNode r =
        ops.group({ops.fixed({100, 10}), ops.fixed({120, 10}), ops.squeezable({30, 10}, test::grows_h()),
                   ops.squeezable({40, 10}, test::grows_h())},
                  grid_row());
    std::vector<RNode> kids{r};
    GridLayout grid(0, 10, Alignment::TopLeading);
    GridGeom g = grid.geometry(ops, kids, Proposal{500, std::nullopt});
    // Three 10-point gaps and the fixed columns use 30 + 100 + 120 = 250 of the 500 points. The
    // two growing columns split the other 250 evenly, regardless of their natural widths of 30 and
    // 40.
    EXPECT_EQ(g.widths, (std::vector<double>{100, 120, 125, 125}));
    EXPECT_EQ(g.width, 500);
    // Without a proposal a flexible column is its widest growing cell, or widest other cell.
    RNode r2 = ops.group({ops.fixed({90, 10}), ops.fixed({10, 10}), ops.fixed({10, 10}), ops.fixed({10, 10})},
                         grid_row());
    std::vector<RNode> both{r, r2};
    g = grid.geometry(ops, both, {});
    EXPECT_EQ(g.widths[2], 30);
    EXPECT_EQ(g.widths[0], 100);
}

TEST(GridLayout, GrowingRowsTakeTheProposedHeight) {
    FakeOps ops;
    RNode r = ops.group({ops.fixed({10, 20}, test::grows_v())}, grid_row());
    std::vector<RNode> kids{r};
    // There is a single row, so no row gap is taken off, and the growing cell stretches it from
    // its natural 20 to the full 300.
    GridGeom g = GridLayout(4, 4, Alignment::TopLeading).geometry(ops, kids, Proposal{std::nullopt, 300});
    EXPECT_EQ(g.row_heights, (std::vector<double>{300}));
}

TEST(GridLayout, EmptyGroupsKeepACellOnlyWhenMarked) {
    for (bool keeps : {false, true}) {
        FakeOps ops;
        LayoutHints group = LayoutHints::empty_group();
        group.keeps_cell = keeps;
        RNode after = ops.fixed({10, 10});
        RNode r1 = ops.group({ops.group({}, group), after}, grid_row());
        RNode r2 = ops.group({ops.fixed({30, 10}), ops.fixed({50, 10})}, grid_row());
        std::vector<RNode> kids{r1, r2};
        GridGeom g = GridLayout(0, 0, Alignment::TopLeading).geometry(ops, kids, {});
        // The last cell of the first row is the 10-point one after the empty group. A marked group
        // holds column 0 and pushes that cell to column 1; an unmarked one disappears and the cell
        // slides into column 0.
        EXPECT_EQ(g.rows[0].cells.back().column, keeps ? 1u : 0u);
    }
}

TEST(GridLayout, CellsAlignInTheirSlot) {
    FakeOps ops;
    LayoutHints own;
    own.grid_alignment = 8; // bottom trailing
    RNode tall = ops.fixed({40, 40});
    RNode small = ops.fixed({10, 10}, own);
    RNode plain = ops.fixed({10, 10});
    LayoutHints centred_row = grid_row();
    centred_row.grid_row_alignment = 1;
    RNode r = ops.group({tall, small}, grid_row());
    RNode r2 = ops.group({ops.fixed({40, 40}), plain}, centred_row);
    RNode wide = ops.fixed({40, 10});
    // This row makes the second column 40 wide. Without it the column would be only as wide as its
    // 10-point cells, and there would be no horizontal slack for the alignments to show in.
    RNode r3 = ops.group({wide, ops.fixed({40, 10})}, grid_row());
    std::vector<RNode> kids{r, r2, r3};
    GridLayout(0, 0, Alignment::TopLeading).place(ops, kids, Rect{0, 0, 80, 90});
    // The slot spans 40 to 80 across and 0 to 40 down, so the cell's own bottom trailing alignment
    // gives 80 - 10 = 70 and 40 - 10 = 30. The row's alignment in the next check acts only
    // vertically: y is 40 + (40 - 10) / 2 = 55, while x stays at the grid's leading edge, 40.
    EXPECT_EQ(ops.placed[small], (Rect{70, 30, 10, 10}));
    EXPECT_EQ(ops.placed[plain], (Rect{40, 55, 10, 10}));
}

// --- Flow and lanes ---

TEST(FlowLayout, GreedyLinesWrapWithHalfAPointOfTolerance) {
    struct Case {
        double width;
        std::size_t lines;
    };
    // Two items need 40 + 8 + 40 = 88 points. Widths of 100 and 88.4 hold two and wrap the third;
    // 87 is a whole point short, more than the tolerance, so each item gets a line of its own.
    for (Case c : {Case{100, 2}, Case{88.4, 2}, Case{87, 3}}) {
        FakeOps ops;
        std::vector<RNode> kids{ops.fixed({40, 10}), ops.fixed({40, 10}), ops.fixed({40, 10})};
        FlowPlan plan = FlowLayout(8.0, 4, false, CrossAlign::Start).plan(ops, kids, c.width);
        EXPECT_EQ(plan.lines.size(), c.lines) << c.width;
        if (c.lines == 2) {
            // The end of a line is one past its last item, so 2 means that items 0 and 1 share the
            // first line.
            EXPECT_EQ(plan.lines[0].end, 2u);
        }
    }
}

TEST(FlowLayout, GrowingItemsWidenButSpacersDoNot) {
    FakeOps ops;
    RNode grow = ops.squeezable({30, 10}, test::grows_h());
    std::vector<RNode> alone{grow};
    FlowLayout flow(8.0, 0, false, CrossAlign::Start);
    EXPECT_EQ(flow.plan(ops, alone, 100.0).sizes[0].width, 100);
    LayoutHints spacer = test::spacer();
    // The spacer mark wins over the growth hint: with both set, the item keeps its measured 30
    // instead of taking the whole line.
    spacer.grow_horizontal = true;
    RNode s = ops.fixed({30, 10}, spacer);
    std::vector<RNode> with_spacer{s};
    EXPECT_EQ(flow.plan(ops, with_spacer, 100.0).sizes[0].width, 30);
}

TEST(FlowLayout, UniformColumnsAndUnboundedLines) {
    FakeOps ops;
    std::vector<RNode> kids{ops.fixed({30, 10}), ops.fixed({50, 10}), ops.fixed({20, 10})};
    // Uniform columns are all as wide as the widest item, 50. With 10-point gaps three of them
    // need 170 of the 200 points, so everything fits on one line.
    FlowPlan plan = FlowLayout(10.0, 0, true, CrossAlign::Start).plan(ops, kids, 200.0);
    EXPECT_EQ(plan.sizes[0].width, 50);
    EXPECT_EQ(plan.lines.size(), 1u);
    EXPECT_EQ(plan.lines[0].end, 3u);
    // With no proposed width nothing wraps, and the single line is as long as its items and gaps:
    // 30 + 8 + 50 + 8 + 20 = 116.
    EXPECT_EQ(FlowLayout(8.0, 0, false, CrossAlign::Start).measure(ops, kids, {}), (Size{116, 10}));
}

TEST(FlowLayout, ColumnCountsSaturate) {
    // A zero-width column in an infinite width, and a NaN width, never reach a cast unchecked.
    FakeOps ops;
    std::vector<RNode> kids{ops.fixed({1e-300, 10}), ops.fixed({1e-300, 10})};
    FlowLayout flow(0.0, 0, true, CrossAlign::Start);
    // An infinite width gives a column count at the top of the range, so both items share a line.
    // A NaN width counts as zero columns, which has to be raised to one, so each item gets its own
    // line.
    EXPECT_EQ(flow.plan(ops, kids, std::numeric_limits<double>::infinity()).lines.size(), 1u);
    EXPECT_EQ(flow.plan(ops, kids, std::nan("")).lines.size(), 2u);
    // C++ leaves the conversion of a NaN, a negative whole number or a too large double to an
    // unsigned integer undefined. The helper therefore pins such input to the ends of the range
    // and truncates the rest, as 2.9 to 2.
    EXPECT_EQ(saturating_count(std::nan("")), 0u);
    EXPECT_EQ(saturating_count(-3), 0u);
    EXPECT_EQ(saturating_count(1e300), std::numeric_limits<std::size_t>::max());
    EXPECT_EQ(saturating_count(2.9), 2u);
}

TEST(LanesLayout, LaneCountFromTheWidth) {
    FakeOps ops;
    LanesLayout lanes(100, 4, 10, 5, false);
    // Each lane needs at least 100 points with 10 between lanes. Three take 320 of the 330, and a
    // fourth would need 430.
    EXPECT_EQ(lanes.lane_count(330.0), 3u);
    std::vector<RNode> three{ops.fixed({1, 10}), ops.fixed({1, 10}), ops.fixed({1, 10})};
    LanesPlan plan = lanes.plan(ops, three, 330.0);
    EXPECT_DOUBLE_EQ(plan.rects[2].width, 310.0 / 3);
    std::vector<RNode> two{three[0], three[1]};
    // Two items do not leave a third lane empty: the plan uses two lanes of (330 - 10) / 2 = 160,
    // the second starting at 160 + 10 = 170.
    plan = lanes.plan(ops, two, 330.0);
    EXPECT_EQ(plan.rects[1], (Rect{170, 0, 160, 10}));
    EXPECT_EQ(LanesLayout(100, 4, 10, 5, false).lane_count(std::nan("")), 1u);
    // The second argument caps the number of lanes. Even with a cap of zero, and a width that
    // would fit an enormous number of lanes, the answer is still one, so there is always a lane to
    // place items in.
    EXPECT_EQ(LanesLayout(1e-300, 0, 0, 0, false).lane_count(1e300), 1u);
}

TEST(LanesLayout, MasonryNearTiesKeepTheLeftmostLane) {
    FakeOps ops;
    RNode a = ops.fixed({1, 100.3}), b = ops.fixed({1, 100.0}), c = ops.fixed({1, 10});
    std::vector<RNode> kids{a, b, c};
    // The second lane is shorter by 0.3, but so small a difference counts as a tie and the
    // leftmost lane wins. The third item starts below the first, at 100.3 + 5 = 105.3. This keeps
    // tiny measuring differences from making items jump between lanes.
    LanesPlan plan = LanesLayout(0, 2, 10, 5, true).plan(ops, kids, 210.0);
    EXPECT_EQ(plan.rects[2].x, 0);
    EXPECT_DOUBLE_EQ(plan.rects[2].y, 105.3);
}

// --- Decorators ---

TEST(Decorators, SizesFromTheirTables) {
    FakeOps ops;
    RNode child = ops.squeezable({50, 30});
    std::vector<RNode> one{child};
    PaddingLayout pad(Insets{10, 20, 10, 20});
    EXPECT_EQ(pad.measure(ops, one, {}), (Size{90, 50}));
    // The side insets add up to 40, more than the 30 proposed. The child is offered 0 and not -10.
    pad.measure(ops, one, Proposal{30, std::nullopt});
    EXPECT_EQ(ops.proposals_of(child).back().width, 0);

    RNode narrow = ops.squeezable({40, 10});
    std::vector<RNode> n{narrow};
    EXPECT_EQ(MinWidthLayout(100).measure(ops, n, {}).width, 100);
    // The minimum holds at placement too: the child is given 100 points although the rectangle has
    // only 60.
    MinWidthLayout(100).place(ops, n, Rect{0, 0, 60, 10});
    EXPECT_EQ(ops.placed[narrow].width, 100);
    MaxWidthLayout(100).measure(ops, n, {});
    EXPECT_EQ(ops.proposals_of(narrow).back().width, 100);

    AspectRatioLayout aspect(2);
    // The largest 2 to 1 box inside the proposal wins. At 300 by 100 the height is the limit,
    // giving 100 × 2 = 200 wide; at 100 by 100 the width is, giving 100 / 2 = 50 high.
    EXPECT_EQ(aspect.measure(ops, {}, Proposal{300, 100}), (Size{200, 100}));
    EXPECT_EQ(aspect.measure(ops, {}, Proposal{100, 100}), (Size{100, 50}));
}

TEST(Decorators, OverlayOverhangsButAlignmentDoesNot) {
    FakeOps ops;
    RNode wide = ops.fixed({120, 10});
    std::vector<RNode> one{wide};
    // Centring 120 points in 100 gives (100 - 120) / 2 = -10. The overlay keeps that and sticks
    // out on both sides, while the alignment layout stops at the leading edge, 0.
    OverlayLayout(false, Alignment::Center).place(ops, one, Rect{0, 0, 100, 10});
    EXPECT_EQ(ops.placed[wide].x, -10);
    AlignmentLayout(Alignment::Center).place(ops, one, Rect{0, 0, 100, 10});
    EXPECT_EQ(ops.placed[wide].x, 0);
}

TEST(Decorators, ReserveMeasuresBothAndShowsTheFirst) {
    FakeOps ops;
    RNode first = ops.fixed({40, 10}), second = ops.fixed({80, 10});
    std::vector<RNode> kids{first, second};
    EXPECT_EQ(ReserveLayout().measure(ops, kids, {}).width, 80);
    // The second child counts for the size but gets an empty rectangle, so the space is held for
    // the larger of the two without showing it.
    ReserveLayout().place(ops, kids, Rect{0, 0, 80, 10});
    EXPECT_EQ(ops.placed[second], (Rect{0, 0, 0, 0}));
}

TEST(Decorators, GroupedCellsCentreTheirContent) {
    for (bool bare : {false, true}) {
        FakeOps ops;
        LayoutHints h;
        h.bare_cell = bare;
        RNode label = ops.fixed({50, 20}, h);
        std::vector<RNode> one{label};
        CellMetrics cell(ops.grouped_row_metrics());
        Size s = cell.measure(ops, one, Proposal{300, std::nullopt});
        // A normal cell is 44 high, which puts the 20-point label at (44 - 20) / 2 = 12. A bare
        // cell takes the label's own height and places it at 0. Both keep 16 points at each side,
        // 300 - 32 = 268.
        EXPECT_EQ(s.height, bare ? 20 : 44);
        cell.place(ops, one, Rect{0, 0, 300, s.height});
        EXPECT_EQ(ops.placed[label], (Rect{16, bare ? 0.0 : 12.0, 268, 20}));
    }
}

TEST(Decorators, CoversPlaceOnlyWithASize) {
    FakeOps ops;
    RNode page = ops.fixed({10, 10});
    std::vector<RNode> one{page};
    SharedCell<std::optional<Size>> size = make_shared_cell<std::optional<Size>>();
    CoverLayout cover(size);
    cover.place(ops, one, Rect{0, 0, 100, 100});
    EXPECT_TRUE(ops.native.empty());
    EXPECT_EQ(cover.measure(ops, one, Proposal{100, 100}), (Size{0, 0}));
    // The layout shares this cell, so a size written after construction is seen by the next place.
    // The page then gets that size, even though it is larger than the 100 by 100 rectangle passed
    // in. The cover itself measures as zero, so it takes no room in its parent.
    size->with_mut([](std::optional<Size> &s) { s = Size{300, 200}; });
    cover.place(ops, one, Rect{0, 0, 100, 100});
    EXPECT_EQ(ops.native[page], (Rect{0, 0, 300, 200}));
}

TEST(Decorators, LabelSpacingPassesOnlyThroughFlatWrappers) {
    // Side insets let the label spacing through, but 4 points at the top are enough to stop it.
    // Growing follows the same line: width alone forwards, both dimensions do not.
    EXPECT_TRUE(PaddingLayout(Insets{0, 8, 0, 8}).forwards_label_spacing());
    EXPECT_FALSE(PaddingLayout(Insets{4, 0, 0, 0}).forwards_label_spacing());
    EXPECT_TRUE(FillThrough().forwards_label_spacing());
    EXPECT_FALSE(PassThrough().forwards_label_spacing());
    EXPECT_TRUE(GrowLayout(Dimension::Width).forwards_label_spacing());
    EXPECT_FALSE(GrowLayout(Dimension::Both).forwards_label_spacing());
}

// --- Scroll and split containers ---

TEST(ScrollLayout, ContentScrollsOverItsWholeLength) {
    FakeOps ops;
    RNode content = ops.add(FakeNode{[](Proposal p) { return Size{p.width.value_or(268), 1000}; }});
    std::vector<RNode> one{content};
    ScrollLayout scroll(Insets{8, 16, 8, 16}, false);
    // The measured height is the whole content with its insets, 8 + 1000 + 8 = 1016. Placing into
    // 500 points changes neither that length nor the child's, so the viewport never squeezes the
    // content.
    EXPECT_EQ(scroll.measure(ops, one, Proposal{300, std::nullopt}), (Size{300, 1016}));
    scroll.place(ops, one, Rect{0, 0, 300, 500});
    EXPECT_EQ(ops.scroll_content, (Size{300, 1016}));
    EXPECT_EQ(ops.placed[content], (Rect{16, 8, 268, 1000}));
}

TEST(ScrollLayout, ShortContentStretchesToTheViewport) {
    FakeOps ops;
    RNode content = ops.fixed({100, 100});
    std::vector<RNode> one{content};
    ScrollLayout(Insets{}, false).place(ops, one, Rect{0, 0, 300, 500});
    // Content shorter than the viewport is given the full 500 points, although it measures only
    // 100.
    EXPECT_EQ(ops.placed[content].height, 500);
}

TEST(ScrollLayout, AScrollBarNarrowsTheContent) {
    FakeOps ops;
    ops.bar_inset = 15;
    RNode content = ops.add(FakeNode{[](Proposal p) { return Size{p.width.value_or(0), 1000}; }});
    std::vector<RNode> one{content};
    ScrollLayout(Insets{}, false).place(ops, one, Rect{0, 0, 300, 500});
    // The bar's 15 points come off before the content is laid out, 300 - 15 = 285. The scrollable
    // width shrinks with it, so the content does not end up wider than the space beside the bar.
    EXPECT_EQ(ops.placed[content].width, 285);
    EXPECT_EQ(ops.scroll_content, (Size{285, 1000}));
}

TEST(SplitLayouts, PanesGetTheirShares) {
    FakeOps ops;
    RNode a = ops.fixed({}), b = ops.fixed({});
    std::vector<RNode> kids{a, b};
    PaneSizes sizes = make_shared_cell<std::map<RNode, Size>>();
    // The share of 1.7 lies outside 0 to 1 and acts as 1: the first pane gets all 500 points and
    // the second none. The panes themselves measure as zero, so their sizes come from the
    // container alone.
    SplitLayout split(sizes, make_shared_cell(false), make_shared_cell(1.7));
    EXPECT_EQ(split.measure(ops, kids, {}), (Size{480, 640}));
    split.place(ops, kids, Rect{0, 0, 500, 300});
    EXPECT_EQ(ops.native[a], (Rect{0, 0, 500, 300}));
    EXPECT_EQ(ops.native[b], (Rect{0, 0, 0, 300}));
    // A size recorded for a pane replaces the computed share in the next place. The origin is 0
    // for both panes, so these rectangles carry a size and not a position beside the other pane.
    sizes->with_mut([&](auto &m) { m[b] = Size{123, 45}; });
    split.place(ops, kids, Rect{0, 0, 500, 300});
    EXPECT_EQ(ops.native[b], (Rect{0, 0, 123, 45}));
    // A NaN share has to end up as 0, because it would otherwise spread through the arithmetic
    // into the pane's frame.
    SplitLayout(sizes, make_shared_cell(false), make_shared_cell(std::nan("")))
        .place(ops, kids, {0, 0, 500, 300});
    EXPECT_EQ(ops.native[a].width, 0);
}

TEST(SplitLayouts, NavigationColumnsAndInspector) {
    FakeOps ops;
    RNode side = ops.fixed({}), main = ops.fixed({}), inspect = ops.fixed({});
    std::vector<RNode> kids{side, main, inspect};
    NavLayout nav(std::nullopt, make_shared_cell<std::map<RNode, Size>>(), make_shared_cell<std::uint8_t>(0),
                  make_shared_cell<std::optional<RNode>>(side),
                  make_shared_cell<std::optional<RNode>>(inspect), make_shared_cell(true), 300);
    nav.place(ops, kids, Rect{0, 0, 1000, 700});
    EXPECT_EQ(ops.native[side].width, 240);
    EXPECT_EQ(ops.native[inspect].width, 300);
    // The side column and the inspector leave 1000 - 240 - 300 = 460, and the main column gets one
    // point less than that.
    EXPECT_EQ(ops.native[main].width, 459);
    // A missing width falls back to 480, while the proposed height is passed through. The two
    // dimensions are settled separately.
    EXPECT_EQ(nav.measure(ops, kids, Proposal{std::nullopt, 700}), (Size{480, 700}));
    // In the stack form the columns are not set side by side, so the same node that was 240 wide
    // now gets the full 1000.
    NavLayout::stack(make_shared_cell<std::map<RNode, Size>>()).place(ops, kids, Rect{0, 0, 1000, 700});
    EXPECT_EQ(ops.native[side].width, 1000);

    InspectorLayout inspector(make_shared_cell<std::map<RNode, Size>>(), make_shared_cell(true), 250);
    std::vector<RNode> two{main, inspect};
    // Here the main pane gets exactly what the inspector leaves, 1000 - 250 = 750, with no point
    // taken off as in the column layout above.
    inspector.place(ops, two, Rect{0, 0, 1000, 700});
    EXPECT_EQ(ops.native[main].width, 750);
    EXPECT_EQ(ops.native[inspect].width, 250);
}

} // namespace
} // namespace zox_core
