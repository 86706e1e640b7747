// Column baselines, minimum and maximum heights, the decorators' baselines,
// uniform flows with growing items, lanes without a width and sideways scroll
// views, against the fake LayoutOps.
#include "zox_core/tests/fake_layout_ops.h"

#include "zox_core/layout/cell_layouts.h"
#include "zox_core/layout/flow_layout.h"
#include "zox_core/layout/lanes_layout.h"
#include "zox_core/layout/leaf_layout.h"
#include "zox_core/layout/overlay_layouts.h"
#include "zox_core/layout/pass_through.h"
#include "zox_core/layout/scroll_layout.h"
#include "zox_core/layout/size_layouts.h"
#include "zox_core/layout/stack_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zox_core {
namespace {

using namespace layout;
using test::FakeNode;
using test::FakeOps;
using zox_geometry::Insets;

// Prints an optional number in failure messages.
std::string show(std::optional<double> v) {
    return v ? std::to_string(*v) : "none";
}

// A child that takes what it is offered up to its natural size on each axis.
FakeNode yielding(Size natural) {
    // An open axis gives the natural size. The size is captured by value because the closure
    // outlives this call.
    return FakeNode{[natural](Proposal p) {
        return Size{p.width ? std::min(*p.width, natural.width) : natural.width,
                    p.height ? std::min(*p.height, natural.height) : natural.height};
    }};
}

// --- Column baselines ---

struct Kid {
    // One column child. The baseline is measured from the child's own top.
    Size size;
    std::optional<double> baseline;
    LayoutHints hints = {};
    std::optional<LabelSpacing> label = std::nullopt;
    bool fills_height = false; // measures as high as offered
};

// The width offered is ignored, so the cases depend on heights alone. The baseline closure ignores
// its size too, which makes any difference in a result an offset added by the column.
RNode add_kid(FakeOps &ops, const Kid &k) {
    FakeNode n{
        [k](Proposal p) {
            return Size{k.size.width, k.fills_height ? p.height.value_or(k.size.height) : k.size.height};
        },
        k.hints};
    n.baseline = [b = k.baseline](Size) { return b; };
    n.label = k.label;
    return ops.add(n);
}

TEST(StackLayout, ColumnBaselineIsTheFirstOneBelowWhatComesBefore) {
    const LabelSpacing upper{3, 5, 2}, lower{4, 6, 1};
    struct Case {
        const char *name;
        std::optional<double> spacing;
        CrossAlign align;
        std::vector<Kid> kids;
        // The height the column is given. Growers and spacers take their share from it, so it
        // matters even where the kids' own heights do not add up to it.
        Size node;
        std::optional<double> expected;
    };
    // The adaptive gap between boxes is 8, so 30 + 8 + 15 = 53, and an explicit gap of 4 gives 49.
    // Under a label its 5 below is used, 30 + 5 + 12 = 47; between two labels it is the lower
    // one's 1, giving 43. With a grower or spacer in a height of 100, the last kid starts at 100 -
    // 20 = 80 and its baseline is 95. The cross alignment moves kids sideways and must not change
    // the result.
    const std::vector<Case> cases{
        {"first child", std::nullopt, CrossAlign::Start, {{{50, 20}, 15.0}, {{50, 20}, 4.0}}, {50, 48}, 15.0},
        {"below a box, adaptive gap",
         std::nullopt,
         CrossAlign::Start,
         {{{50, 30}, std::nullopt}, {{50, 20}, 15.0}},
         {50, 58},
         53.0},
        {"below a box, explicit gap",
         4.0,
         CrossAlign::Start,
         {{{50, 30}, std::nullopt}, {{50, 20}, 15.0}},
         {50, 54},
         49.0},
        {"below a label: its space below",
         std::nullopt,
         CrossAlign::Start,
         {{{50, 30}, std::nullopt, {}, upper}, {{50, 20}, 12.0}},
         {50, 55},
         47.0},
        {"label under label: the lower one's space between",
         std::nullopt,
         CrossAlign::Start,
         {{{50, 30}, std::nullopt, {}, upper}, {{50, 20}, 12.0, {}, lower}},
         {50, 51},
         43.0},
        {"after a grower at its share",
         std::nullopt,
         CrossAlign::Start,
         {{{50, 10}, std::nullopt, test::grows_v(), std::nullopt, true}, {{50, 20}, 15.0}},
         {50, 100},
         95.0},
        {"after a spacer at its share",
         std::nullopt,
         CrossAlign::Start,
         {{{0, 0}, std::nullopt, test::spacer()}, {{50, 20}, 15.0}},
         {50, 100},
         95.0},
        {"Baseline alignment adds no cross offset",
         std::nullopt,
         CrossAlign::Baseline,
         {{{50, 30}, std::nullopt}, {{20, 20}, 15.0}},
         {100, 58},
         53.0},
        {"End alignment adds no cross offset",
         std::nullopt,
         CrossAlign::End,
         {{{50, 30}, std::nullopt}, {{20, 20}, 15.0}},
         {100, 58},
         53.0},
        {"none has one",
         std::nullopt,
         CrossAlign::Start,
         {{{50, 30}, std::nullopt}, {{50, 20}, std::nullopt}},
         {50, 58},
         std::nullopt},
    };
    for (const Case &c : cases) {
        FakeOps ops;
        std::vector<RNode> kids;
        for (const Kid &k : c.kids)
            kids.push_back(add_kid(ops, k));
        // Asked on a fresh FakeOps without a measure or place before it, so the policy has to work
        // out the heights and gaps itself.
        EXPECT_EQ(StackLayout(c.spacing, false, c.align).baseline(ops, kids, c.node), c.expected) << c.name;
    }
}

TEST(StackLayout, ColumnBaselineLooksInsideTransparentGroups) {
    FakeOps ops;
    RNode box = add_kid(ops, {{50, 30}, std::nullopt});
    RNode text = add_kid(ops, {{50, 20}, 15.0});
    RNode group = ops.group({box, text}, LayoutHints::empty_group());
    // The empty group in front must add neither height nor a gap. The two kids in the other group
    // then count as direct children: 30 + 8 + 15 = 53.
    std::vector<RNode> kids{ops.group({}, LayoutHints::empty_group()), group};
    EXPECT_EQ(StackLayout(std::nullopt, false, CrossAlign::Start).baseline(ops, kids, Size{50, 58}), 53.0);
}

// --- Minimum and maximum heights ---

TEST(Decorators, MinimumAndMaximumHeights) {
    struct Case {
        const char *name;
        std::shared_ptr<const Layout> layout;
        bool stiff; // the child keeps its natural size whatever it is offered
        Size natural;
        Proposal proposal;
        std::optional<double> offered_height; // the height the child was offered
        Size measured;
        Rect place_in;
        Rect placed;
    };
    // Shared by several cases and by the checks without a child, so the layouts must keep no state
    // from one call to the next.
    auto min50 = std::make_shared<MinHeightLayout>(50);
    auto max25 = std::make_shared<MaxHeightLayout>(25);
    // A minimum raises the offer, 10 to 50, but leaves 70 and an open height alone; a maximum
    // lowers it to 25 and turns an open height into 25. Placing applies the same bounds to the
    // node's height: with a minimum of 50 a node of 20 gives 50 and one of 90 gives 90, with a
    // maximum of 25 a node of 100 gives 25 and one of 10 gives 10. The width placed is the child's
    // 60, not the node's 80.
    const std::vector<Case> cases{
        {"min, open", min50, false, {60, 30}, {}, std::nullopt, {60, 50}, {0, 0, 80, 20}, {0, 0, 60, 50}},
        {"min, proposal raised",
         min50,
         false,
         {60, 30},
         {std::nullopt, 10},
         50,
         {60, 50},
         {0, 0, 80, 90},
         {0, 0, 60, 90}},
        {"min, proposal above it",
         min50,
         false,
         {60, 80},
         {std::nullopt, 70},
         70,
         {60, 70},
         {0, 0, 80, 70},
         {0, 0, 60, 70}},
        {"min, taller child",
         min50,
         true,
         {60, 70},
         {},
         std::nullopt,
         {60, 70},
         {0, 0, 80, 70},
         {0, 0, 60, 70}},
        {"max, open", max25, false, {60, 30}, {}, 25, {60, 25}, {0, 0, 80, 100}, {0, 0, 60, 25}},
        {"max, proposal lowered",
         max25,
         false,
         {60, 30},
         {std::nullopt, 100},
         25,
         {60, 25},
         {0, 0, 80, 10},
         {0, 0, 60, 10}},
        {"max, proposal below it",
         max25,
         false,
         {60, 30},
         {std::nullopt, 10},
         10,
         {60, 10},
         {0, 0, 80, 10},
         {0, 0, 60, 10}},
        {"max, stiff child is cut", max25, true, {60, 40}, {}, 25, {60, 25}, {0, 0, 80, 100}, {0, 0, 60, 25}},
    };
    for (const Case &c : cases) {
        FakeOps ops;
        // A yielding child obeys the offer, which could hide a missing bound. The stiff one
        // returns its natural size, so the layout must bound the result as well.
        RNode child = c.stiff ? ops.fixed(c.natural) : ops.add(yielding(c.natural));
        std::vector<RNode> one{child};
        EXPECT_EQ(c.layout->measure(ops, one, c.proposal), c.measured) << c.name;
        // An assertion that stops the test, because back() on an empty list is undefined.
        ASSERT_FALSE(ops.proposals_of(child).empty()) << c.name;
        // Read before place, which may measure the child again and add a proposal of its own.
        EXPECT_EQ(ops.proposals_of(child).back().height, c.offered_height) << c.name;
        EXPECT_EQ(ops.proposals_of(child).back().width, c.proposal.width) << c.name;
        c.layout->place(ops, one, c.place_in);
        EXPECT_EQ(ops.placed[child], c.placed) << c.name;
    }
    FakeOps ops;
    // Without a child a minimum still claims its 50, while a maximum has nothing to hold and
    // measures zero.
    EXPECT_EQ(min50->measure(ops, {}, {}), (Size{0, 50}));
    EXPECT_EQ(max25->measure(ops, {}, Proposal{10, 10}), (Size{0, 0}));
    min50->place(ops, {}, Rect{0, 0, 10, 10});
    max25->place(ops, {}, Rect{0, 0, 10, 10});
    EXPECT_TRUE(ops.placed.empty());
}

// --- The decorators' own baselines ---

TEST(Decorators, BaselinesAskTheChildAtTheSizeItTakes) {
    struct Case {
        const char *name;
        std::shared_ptr<const Layout> layout;
        Size node;
        std::optional<Size> asked; // the size the child's baseline was asked at
        std::optional<double> baseline;
    };
    using std::make_shared;
    const std::optional<Size> none;
    // The child's baseline is 10 throughout, so the rest is the decorator's offset. Padding asks
    // at 100 - 16 by 50 - 8 and adds its top inset, 5 + 10 = 15. Centring a child 30 high in 50
    // adds 10, and aligning it to the bottom adds 20. A minimum height of 80 asks at 80 even in a
    // node of 50, whereas a minimum of 20 asks at the node's 50. The last three do not ask at all.
    const std::vector<Case> cases{
        {"padding", make_shared<PaddingLayout>(Insets{5, 7, 3, 9}), {100, 50}, Size{84, 42}, 15.0},
        {"frame", make_shared<FrameLayout>(40.0, 30.0), {100, 50}, Size{100, 50}, 10.0},
        {"min width", make_shared<MinWidthLayout>(150), {100, 50}, Size{60, 30}, 10.0},
        {"min height", make_shared<MinHeightLayout>(80), {100, 50}, Size{60, 80}, 10.0},
        {"min height below the node", make_shared<MinHeightLayout>(20), {100, 50}, Size{60, 50}, 10.0},
        {"max width", make_shared<MaxWidthLayout>(40), {100, 50}, Size{60, 30}, 10.0},
        {"max height", make_shared<MaxHeightLayout>(20), {100, 50}, Size{60, 30}, 10.0},
        {"aspect ratio", make_shared<AspectRatioLayout>(2), {100, 50}, Size{100, 50}, 10.0},
        {"grow width", make_shared<GrowLayout>(Dimension::Width), {100, 50}, Size{100, 30}, 10.0},
        {"grow height", make_shared<GrowLayout>(Dimension::Height), {100, 50}, Size{60, 50}, 10.0},
        {"grow both", make_shared<GrowLayout>(Dimension::Both), {100, 50}, Size{100, 50}, 10.0},
        {"reserve", make_shared<ReserveLayout>(), {100, 50}, Size{100, 50}, 10.0},
        {"align top", make_shared<AlignmentLayout>(Alignment::TopTrailing), {100, 50}, Size{60, 30}, 10.0},
        {"align centre", make_shared<AlignmentLayout>(Alignment::Center), {100, 50}, Size{60, 30}, 20.0},
        {"align bottom",
         make_shared<AlignmentLayout>(Alignment::BottomLeading),
         {100, 50},
         Size{60, 30},
         30.0},
        {"fill through", FillThrough::shared(), {100, 50}, Size{100, 50}, 10.0},
        {"cell metrics", make_shared<CellMetrics>(6, 16, 6, 16, 44), {300, 44}, Size{60, 30}, 10.0},
        {"cell centre", make_shared<CellCenter>(), {100, 50}, Size{60, 30}, 10.0},
        {"pass through", PassThrough::shared(), {100, 50}, none, std::nullopt},
        {"overlay", make_shared<OverlayLayout>(false, Alignment::Center), {100, 50}, none, std::nullopt},
        {"leaf", LeafLayout::shared(), {100, 50}, none, std::nullopt},
    };
    for (const Case &c : cases) {
        FakeOps ops;
        // Held by a shared pointer, so the closure stored with the node and the test look at the
        // same value. It stays empty if the child is not asked.
        auto asked = std::make_shared<std::optional<Size>>();
        FakeNode child = yielding({60, 30});
        child.baseline = [asked](Size s) {
            *asked = s;
            return std::optional(10.0);
        };
        std::vector<RNode> one{ops.add(child)};
        EXPECT_EQ(c.layout->baseline(ops, one, c.node), c.baseline) << c.name;
        EXPECT_EQ(*asked, c.asked) << c.name;

        // A child without a baseline, and no child at all, give none.
        FakeOps bare;
        // The same node size, but a child without a baseline function: a decorator must not make
        // up a baseline from its own offset.
        std::vector<RNode> plain{bare.add(yielding({60, 30}))};
        EXPECT_EQ(c.layout->baseline(bare, plain, c.node), std::nullopt) << c.name;
        EXPECT_EQ(c.layout->baseline(bare, {}, c.node), std::nullopt) << c.name;
    }
}

// Space above and below a label makes sense as long as the wrapper keeps the label's top and
// bottom edges.
TEST(Decorators, WhichWrappersForwardLabelSpacing) {
    struct Case {
        const char *name;
        std::shared_ptr<const Layout> layout;
        bool forwards;
    };
    using std::make_shared;
    // The answer can depend on the values and not just on the type: padding of 8 on both sides
    // forwards, padding of 2 below does not. Minimum width forwards and maximum width does not, so
    // one cannot be inferred from the other.
    const std::vector<Case> cases{
        {"padding sideways only", make_shared<PaddingLayout>(Insets{0, 8, 0, 8}), true},
        {"padding below", make_shared<PaddingLayout>(Insets{0, 0, 2, 0}), false},
        {"frame", make_shared<FrameLayout>(10.0, std::nullopt), false},
        {"min width", make_shared<MinWidthLayout>(10), true},
        {"min height", make_shared<MinHeightLayout>(10), false},
        {"max width", make_shared<MaxWidthLayout>(10), false},
        {"max height", make_shared<MaxHeightLayout>(10), false},
        {"aspect ratio", make_shared<AspectRatioLayout>(1), false},
        {"grow width", make_shared<GrowLayout>(Dimension::Width), true},
        {"grow height", make_shared<GrowLayout>(Dimension::Height), false},
        {"reserve", make_shared<ReserveLayout>(), false},
        {"alignment", make_shared<AlignmentLayout>(Alignment::Center), false},
        {"overlay", make_shared<OverlayLayout>(true, Alignment::Center), false},
        {"cell metrics", make_shared<CellMetrics>(4, 8, 4, 8, 28), false},
        {"cell centre", make_shared<CellCenter>(), false},
        {"fill through", FillThrough::shared(), true},
        {"pass through", PassThrough::shared(), false},
        {"leaf", LeafLayout::shared(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.layout->forwards_label_spacing(), c.forwards) << c.name;
}

// A child the pass removed measures (0, 0) and has no baseline; no layout stops on it.
TEST(Decorators, AVanishedChildIsEmpty) {
    using std::make_shared;
    const std::vector<std::pair<const char *, std::shared_ptr<const Layout>>> layouts{
        {"padding", make_shared<PaddingLayout>(Insets{1, 2, 3, 4})},
        {"min width", make_shared<MinWidthLayout>(10)},
        {"min height", make_shared<MinHeightLayout>(10)},
        {"max width", make_shared<MaxWidthLayout>(10)},
        {"max height", make_shared<MaxHeightLayout>(10)},
        {"grow", make_shared<GrowLayout>(Dimension::Both)},
        {"alignment", make_shared<AlignmentLayout>(Alignment::Center)},
        {"cell metrics", make_shared<CellMetrics>(6, 16, 6, 16, 44)},
        {"cell centre", make_shared<CellCenter>()},
        {"row", make_shared<StackLayout>(std::nullopt, true, CrossAlign::Baseline)},
        {"column", make_shared<StackLayout>(std::nullopt, false, CrossAlign::Center)},
        {"flow", make_shared<FlowLayout>(std::nullopt, 4, true, CrossAlign::Center)},
        {"lanes", make_shared<LanesLayout>(50, 3, 10, 5, true)},
        {"sideways scroll", make_shared<ScrollLayout>(Insets{1, 2, 3, 4}, true)},
    };
    // The insets alone: 2 + 4 across and 1 + 3 down.
    const Size expected_padding{6, 4};
    for (const auto &[name, policy] : layouts) {
        FakeOps ops;
        std::vector<RNode> gone{RNode{999, 7}}; // never added
        Size s = policy->measure(ops, gone, Proposal{100, 100});
        // Subtracting insets or gaps from a child of size zero must not leave a negative size.
        EXPECT_TRUE(s.width >= 0 && s.height >= 0) << name;
        policy->place(ops, gone, Rect{0, 0, 100, 100});
        EXPECT_EQ(policy->baseline(ops, gone, Size{100, 100}), std::nullopt) << name;
    }
    FakeOps ops;
    std::vector<RNode> gone{RNode{999, 7}};
    EXPECT_EQ(PaddingLayout(Insets{1, 2, 3, 4}).measure(ops, gone, {}), expected_padding);
    // With an open proposal the minimum height still holds, though the child is gone.
    EXPECT_EQ(MinHeightLayout(10).measure(ops, gone, {}), (Size{0, 10}));
}

// --- Uniform flows with growing items ---

TEST(FlowLayout, UniformColumnsWidenForGrowingItems) {
    struct Case {
        const char *name;
        // The items report their natural width whatever they are offered, so a column width in the
        // plan was put there by the flow itself.
        std::vector<double> naturals; // widths; each item is 10 high, 20 when narrower than its width
        int grower;                   // index of the growing item, -1 for none
        std::optional<double> width;
        double column;
        // For each line, the index one past its last item.
        std::vector<std::size_t> line_ends;
    };
    // The widest item, 50, and the gap of 10 set the count: floor((200 + 10) / 60) = 3 columns.
    // Without a grower they stay 50 wide; with one they share the width, (200 - 20) / 3 = 60. At
    // width 100 one column fits and grows to 100. At 1000 there are 16, each (1000 - 150) / 16 =
    // 53.125 wide. At 40 none would fit, so one column is used, cut down to 40.
    const std::vector<Case> cases{
        {"no grower", {30, 50, 20}, -1, 200.0, 50, {3}},
        {"a grower fills the columns", {30, 50, 20}, 1, 200.0, 60, {3}},
        {"a grower in one column", {30, 50, 20}, 0, 100.0, 100, {1, 2, 3}},
        // The count comes from the width, not the items: 16 columns fit.
        {"more columns than items", {30, 50, 20}, 2, 1000.0, 53.125, {3}},
        {"a column no wider than the width", {30, 50, 20}, -1, 40.0, 40, {1, 2, 3}},
        {"no width: never widened", {30, 50, 20}, 0, std::nullopt, 50, {3}},
    };
    for (const Case &c : cases) {
        FakeOps ops;
        std::vector<RNode> kids;
        for (std::size_t i = 0; i < c.naturals.size(); ++i) {
            const double natural = c.naturals[i];
            // Cast to int because the grower index is signed; -1 then matches no item.
            LayoutHints h = int(i) == c.grower ? test::grows_h() : LayoutHints{};
            kids.push_back(
                ops.add(FakeNode{[natural](Proposal p) {
                                     return Size{natural, p.width && *p.width < natural ? 20.0 : 10.0};
                                 },
                                 h}));
        }
        FlowLayout flow(10.0, 4, true, CrossAlign::Start);
        FlowPlan plan = flow.plan(ops, kids, c.width);
        std::vector<std::size_t> ends;
        for (const FlowLine &line : plan.lines)
            ends.push_back(line.end);
        EXPECT_EQ(ends, c.line_ends) << c.name;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            // An item wider than its column wraps to 20, as the 50 wide one does in a column of
            // 40. This shows that heights are taken at the final column width.
            const double height = c.column < c.naturals[i] ? 20.0 : 10.0;
            EXPECT_EQ(plan.sizes[i], (Size{c.column, height})) << c.name << " item " << i;
            // The last offer must be the final column width with an open height. A plan that kept
            // the sizes from its first, natural measurement would fail here.
            EXPECT_EQ(ops.proposals_of(kids[i]).back(), (Proposal{c.column, std::nullopt})) << c.name;
        }
    }
}

TEST(FlowLayout, UniformGrowingColumnsArePlacedAndMeasured) {
    FakeOps ops;
    std::vector<RNode> kids{ops.squeezable({30, 10}), ops.squeezable({50, 12}, test::grows_h()),
                            ops.squeezable({20, 8}), ops.squeezable({20, 8})};
    // End alignment puts items on the bottom of their line. The first line is 12 high, so items of
    // 10 and 8 start at y = 2 and y = 4. The second line starts at 12 + 4 = 16.
    FlowLayout flow(10.0, 4, true, CrossAlign::End);
    // floor(210 / 60) = 3 columns of (200 - 20) / 3 = 60; two lines.
    EXPECT_EQ(flow.measure(ops, kids, Proposal{200, std::nullopt}), (Size{200, 12 + 4 + 8}));
    flow.place(ops, kids, Rect{0, 0, 200, 24});
    EXPECT_EQ(ops.placed[kids[0]], (Rect{0, 2, 60, 10}));
    EXPECT_EQ(ops.placed[kids[1]], (Rect{70, 0, 60, 12}));
    EXPECT_EQ(ops.placed[kids[2]], (Rect{140, 4, 60, 8}));
    EXPECT_EQ(ops.placed[kids[3]], (Rect{0, 16, 60, 8}));
    // Unproposed: one line of equal columns.
    EXPECT_EQ(flow.measure(ops, kids, {}), (Size{4 * 50 + 3 * 10, 12}));
}

// --- Lanes without a width ---

TEST(LanesLayout, WithoutAWidthLanesAreTheirMinimumWidth) {
    struct Case {
        const char *name;
        double min_lane_width;
        // A maximum, not a fixed count: fewer items use fewer lanes, and 0 is treated as one lane.
        std::size_t max_lanes;
        bool masonry;
        std::vector<double> heights;
        Size size;
        std::vector<Rect> rects;
    };
    // Gaps are 10 across and 5 down. Three lanes are 3 × 100 + 2 × 10 = 320 wide, and the second
    // is the tallest with 20 + 5 + 50 = 75. In the masonry case the first lane is 50 high, so the
    // later items all go to the second, at y = 0, 15 and 30, ending at 40. Lanes of width 0 still
    // keep their gap, which makes a total width of 10.
    const std::vector<Case> cases{
        {"round robin in three lanes",
         100,
         3,
         false,
         {10, 20, 30, 40, 50},
         {320, 75},
         {{0, 0, 100, 10}, {110, 0, 100, 20}, {220, 0, 100, 30}, {0, 15, 100, 40}, {110, 25, 100, 50}}},
        {"no lane count is one lane",
         100,
         0,
         false,
         {10, 20},
         {100, 35},
         {{0, 0, 100, 10}, {0, 15, 100, 20}}},
        {"fewer items than lanes", 100, 4, false, {10, 20}, {210, 20}, {{0, 0, 100, 10}, {110, 0, 100, 20}}},
        {"masonry",
         100,
         2,
         true,
         {50, 10, 10, 10},
         {210, 50},
         {{0, 0, 100, 50}, {110, 0, 100, 10}, {110, 15, 100, 10}, {110, 30, 100, 10}}},
        {"no minimum: empty lanes", 0, 2, false, {10, 10}, {10, 10}, {{0, 0, 0, 10}, {10, 0, 0, 10}}},
    };
    for (const Case &c : cases) {
        FakeOps ops;
        std::vector<RNode> kids;
        // An open width would give -1 and break the expected rects, so a lane that forgets to
        // offer its width is noticed.
        for (double h : c.heights)
            kids.push_back(ops.add(FakeNode{[h](Proposal p) { return Size{p.width.value_or(-1), h}; }}));
        LanesLayout lanes(c.min_lane_width, c.max_lanes, 10, 5, c.masonry);
        EXPECT_EQ(lanes.measure(ops, kids, {}), c.size) << c.name;
        // The plan must agree with the size measured above, as both are asked without a width.
        LanesPlan plan = lanes.plan(ops, kids, std::nullopt);
        EXPECT_EQ(plan.rects, c.rects) << c.name;
        for (RNode kid : kids)
            EXPECT_EQ(ops.proposals_of(kid).back(), (Proposal{c.min_lane_width, std::nullopt})) << c.name;
    }
    FakeOps ops;
    LanesLayout lanes(100, 3, 10, 5, false);
    EXPECT_EQ(lanes.measure(ops, {}, {}), (Size{0, 0}));
    // An offered width is kept even with no items; without an offer the width is 0 as well.
    EXPECT_EQ(lanes.measure(ops, {}, Proposal{250, std::nullopt}), (Size{250, 0}));
    lanes.place(ops, {}, Rect{0, 0, 250, 100});
    EXPECT_TRUE(ops.placed.empty());
}

// --- Sideways scroll views ---

// 1000 wide, and as high as offered (50 when open).
FakeNode wide_content() {
    return FakeNode{[](Proposal p) { return Size{1000, p.height.value_or(50)}; }};
}

TEST(ScrollLayout, SidewaysContentIsMeasuredWithOpenWidth) {
    const Insets insets{4, 10, 6, 30}; // 40 across, 10 down
    struct Case {
        Proposal proposal;
        std::optional<double> offered_height;
        Size measured;
    };
    // The content is offered the height less the 10 of insets, 300 - 10 = 290, and for 5 the
    // result stops at 0 instead of going negative. An open width measures 1000 + 40 = 1040, while
    // an offered 500 is taken as the viewport's width. An open height gives 50 + 10 = 60.
    for (Case c : {Case{{}, std::nullopt, {1040, 60}}, Case{{std::nullopt, 300}, 290, {1040, 300}},
                   Case{{500, 300}, 290, {500, 300}}, Case{{500, std::nullopt}, std::nullopt, {500, 60}},
                   Case{{std::nullopt, 5}, 0, {1040, 5}}}) {
        FakeOps ops;
        RNode content = ops.add(wide_content());
        std::vector<RNode> one{content};
        EXPECT_EQ(ScrollLayout(insets, true).measure(ops, one, c.proposal), c.measured)
            << show(c.proposal.width) << " x " << show(c.proposal.height);
        // The width offered is open even when the view itself has 500, since otherwise the content
        // would be squeezed into the viewport and there would be nothing to scroll.
        EXPECT_EQ(ops.proposals_of(content).back(), (Proposal{std::nullopt, c.offered_height}));
    }
    FakeOps ops;
    // The insets remain when there is no content.
    EXPECT_EQ(ScrollLayout(insets, true).measure(ops, {}, {}), (Size{40, 10}));
}

TEST(ScrollLayout, SidewaysContentScrollsOverItsWholeWidth) {
    const Insets insets{4, 10, 6, 30};
    struct Case {
        const char *name;
        double content_width;
        double bar;
        bool rtl;
        Size scrolls_over;
        Rect placed;
        // One entry for each question about a scroll bar: true for the vertical bar, false for the
        // horizontal one.
        std::vector<bool> bar_asked;
    };
    // Content of 1000 scrolls over 1000 + 40 = 1040. Content of 100 is stretched to 500 - 40 =
    // 460, fits, and so the bar is not asked about. A bar of 15 leaves 285 of the height, and 275
    // for the content inside the insets. Right to left, x becomes 1040 - 10 - 1000 = 30.
    const std::vector<Case> cases{
        {"wider than the viewport", 1000, 0, false, {1040, 300}, {10, 4, 1000, 290}, {false}},
        {"narrower: stretched to the viewport", 100, 0, false, {500, 300}, {10, 4, 460, 290}, {}},
        {"a scroll bar takes height", 1000, 15, false, {1040, 285}, {10, 4, 1000, 275}, {false}},
        // Mirrored within the content, so the leading inset is on the right.
        {"right to left", 1000, 0, true, {1040, 300}, {30, 4, 1000, 290}, {false}},
    };
    for (const Case &c : cases) {
        FakeOps ops;
        ops.bar_inset = c.bar;
        ops.rtl = c.rtl;
        ops.width = 500;
        const double w = c.content_width;
        RNode content = ops.add(FakeNode{[w](Proposal p) { return Size{w, p.height.value_or(50)}; }});
        std::vector<RNode> one{content};
        ScrollLayout(insets, true).place(ops, one, Rect{0, 0, 500, 300});
        EXPECT_EQ(ops.scroll_content, c.scrolls_over) << c.name;
        EXPECT_EQ(ops.placed[content], c.placed) << c.name;
        EXPECT_EQ(ops.bar_asked, c.bar_asked) << c.name;
        // With a bar the last offer has to be the reduced 275. Content measured at 290 would reach
        // under the bar.
        EXPECT_EQ(ops.proposals_of(content).back(), (Proposal{std::nullopt, c.placed.height})) << c.name;
    }
    // A vertical scroll asks about its vertical bar.
    FakeOps ops;
    // Taller than the 500 high viewport, so that the view has to scroll and the bar question comes
    // up.
    RNode tall = ops.fixed({100, 1000});
    std::vector<RNode> one{tall};
    ScrollLayout(Insets{}, false).place(ops, one, Rect{0, 0, 300, 500});
    EXPECT_EQ(ops.bar_asked, (std::vector<bool>{true}));
}

} // namespace
} // namespace zox_core
