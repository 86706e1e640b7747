/*
 * Builds labeled rows and sections and checks how a control gets its accessible name, when rows
 * take the list form, and where labels, controls and separators land. The Forms tests go through a
 * real tree: build a piece, call layout() or write a signal and flush(), then read frames, props
 * and recorded toolkit calls back. The FormLayouts tests skip the tree and hand FixedOps straight
 * to a layout object, so their numbers depend on the child sizes and metrics given there. Most
 * expected values are sums of a few fixed sizes set at the top of a test or in the fixture.
 */
#include "support.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/forms/forms.h"
#include "zox_pieces/leaves/label.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

#include <map>

namespace zox_pieces::test {
namespace {

using zox_core::layout::LayoutOps;
using zox_core::layout::Proposal;
using zox_core::layout::Rect;
using zox_core::layout::Size;
using zox_reactive::Signal;
using zox_spec::Cap;
using zox_spec::Support;

// The fixed natural sizes, 60 by 20 for a label and 100 by 30 for a button, are the terms of the
// layout sums below; changing one changes the expected frames.
class Forms : public PiecesTest {
public:
    void SetUp() override {
        PiecesTest::SetUp();
        toolkit().set_natural_size("zox.label", {60, 20});
        toolkit().set_natural_size("zox.button", {100, 30});
    }
    std::optional<std::string> name_of(RNode n) { return record(n).a11y.label; }
};

// A control that names itself, or not, before the row names it.
struct Control {
    // When set, build() writes this name on the node before it returns, so the row receives a
    // control that already has a name.
    std::optional<std::string> own_name;
    bool claims = false;
    // Where build() leaves the node for the test, since the row consumes the control and returns
    // its own node. The target has to outlive the build; null suits tests that find the control
    // through the tree.
    RNode *built = nullptr;
    RNode build(BuildCx cx) && {
        RNode n = cx.leaf("zox.button", zox_spec::ButtonProps{});
        if (own_name) {
            zox_spec::A11yProps p;
            p.label = *own_name;
            with_tree([&](TreeOps &t) { t.set_a11y(n, p); });
        }
        if (claims)
            forms::name_control(n, TextSource("claimed by the control"));
        if (built)
            *built = n;
        return n;
    }
};

// Two rows share one label signal, but only the unnamed control is bound to it. The named one
// keeps "Own" both when the row is built and when the signal changes.
TEST_F(Forms, TheControlTakesTheRowLabelUnlessItHasAName) {
    Signal<std::string> label("Name");
    RNode plain{};
    RNode named{};
    build(forms::labeled_row(label, Control{std::nullopt, false, &plain}));
    build(forms::labeled_row(label, Control{std::string("Own"), false, &named}));
    EXPECT_EQ(name_of(plain), "Name");
    EXPECT_EQ(name_of(named), "Own");

    // Cleared after both builds, so the counts below cover only the signal writes.
    toolkit().clear_calls();
    label.set("Name");
    flush();
    EXPECT_EQ(toolkit().count("set_a11y"), 0u); // the same text renames nothing
    label.set("Full name");
    flush();
    EXPECT_EQ(name_of(plain), "Full name");
    EXPECT_EQ(name_of(named), "Own"); // an explicit name neither changes nor binds
    // One call for two rows: the change reached the plain control alone.
    EXPECT_EQ(toolkit().count("set_a11y"), 1u);
}

// The row's label is available while its control is being built, and the first taker gets it.
TEST_F(Forms, TheRowLabelIsOfferedOnceAndOnlyInsideItsRow) {
    // No row is being built here, so there is no label to take and the call reports false.
    EXPECT_FALSE(forms::name_control(RNode{}));
    std::vector<std::string> seen;
    build(forms::labeled_row("Row", zox_core::PieceFn([&](BuildCx cx) {
                                 RNode n = cx.leaf("zox.button", zox_spec::ButtonProps{});
                                 // offered() hands the label over, so it empties the offer: the
                                 // second call a few lines down finds nothing, although the same
                                 // row is still being built.
                                 std::optional<forms::RowLabel> first = forms::RowLabel::offered();
                                 EXPECT_TRUE(first.has_value());
                                 if (first)
                                     seen.push_back(first->claim().initial());
                                 EXPECT_FALSE(forms::RowLabel::offered().has_value());
                                 return n;
                             })));
    // Exactly one entry also shows that the control was built once.
    EXPECT_EQ(seen, std::vector<std::string>{"Row"});
}

// List rows need native trailing controls and field labels that are not native. Native with
// Composed gives true; Native with Native gives false, because field labels win; a Composed
// trailing control gives false whatever the labels are.
TEST_F(Forms, ListRowsNeedTrailingControlsWithoutFieldLabels) {
    struct Case {
        Support trailing;
        Support field_label;
        bool list_rows;
    };
    for (Case c :
         {Case{Support::Native, Support::Composed, true}, Case{Support::Native, Support::Native, false},
          Case{Support::Composed, Support::Composed, false},
          Case{Support::Native, Support::Unsupported, true}})
        EXPECT_EQ(forms::list_rows_for(c.trailing, c.field_label), c.list_rows);
    // Through the tree: both capabilities are asked of the toolkit.
    for (Case c :
         {Case{Support::Native, Support::Composed, true}, Case{Support::Native, Support::Native, false},
          Case{Support::Unsupported, Support::Unsupported, false}}) {
        // The answers change on every pass while the toolkit stays the same, so list_rows() has to
        // ask again rather than keep its first result.
        toolkit().answers().capabilities[Cap::FormTrailing] = c.trailing;
        toolkit().answers().capabilities[Cap::FieldLabel] = c.field_label;
        EXPECT_EQ(forms::list_rows(), c.list_rows);
    }
}

// On one line the baselines meet: the label's is at 16 and the button's at 20, so the label moves
// down 4 and the row is 30 high. A trailing control ends at the row's edge, 400 - 100 = 300. At
// 150 the pair needs 168 and wraps.
TEST_F(Forms, ALabeledRowSitsOnOneLineAlignedOnBaselinesOrWraps) {
    toolkit().set_baseline("zox.label", [](zox_geometry::Size) { return std::optional<double>(16.0); });
    toolkit().set_baseline("zox.button", [](zox_geometry::Size) { return std::optional<double>(20.0); });
    // The middle value is the gap under a wrapped label: the control starts at 20 + 6 = 26 and the
    // row is 26 + 30 = 56 high.
    toolkit().set_label_spacing("zox.label", {2.0, 6.0, 4.0});
    struct Case {
        double width;
        bool trailing;
        Rect label;
        Rect control;
        double height;
    };
    // Default stack spacing is 8: 60 + 8 + 100 = 168 fit on one line.
    for (Case c : {Case{400, false, {0, 4, 60, 20}, {68, 0, 100, 30}, 30},
                   Case{400, true, {0, 4, 60, 20}, {300, 0, 100, 30}, 30},
                   Case{168, false, {0, 4, 60, 20}, {68, 0, 100, 30}, 30},
                   Case{150, false, {0, 0, 60, 20}, {0, 26, 100, 30}, 56}}) {
        // The width decoration adds a node of its own between the column and the row, which is why
        // the row is found two levels down.
        RNode r = build(
            column(decorate(forms::labeled_row("Label", Control{}).list_row(c.trailing)).width(c.width)));
        layout();
        RNode row = children(children(r)[0])[0];
        std::vector<RNode> parts = children(row);
        ASSERT_EQ(parts.size(), 2u);
        zox_geometry::Rect rf = *frame(row);
        zox_geometry::Rect lf = *frame(parts[0]);
        zox_geometry::Rect cf = *frame(parts[1]);
        EXPECT_EQ(rf.height, c.height) << c.width;
        // Both frames are taken relative to the row, so the place the column gives the row does
        // not enter the comparison.
        EXPECT_EQ((Rect{lf.x - rf.x, lf.y - rf.y, lf.width, lf.height}), c.label) << c.width;
        EXPECT_EQ((Rect{cf.x - rf.x, cf.y - rf.y, cf.width, cf.height}), c.control) << c.width;
        // The cases share one root, so the tree of this case goes before the next one is built.
        with_tree([&](TreeOps &t) { t.remove_subtree(r); });
    }
}

// Layout operations that measure every child at a fixed size and record separators.
class FixedOps final : public LayoutOps {
public:
    // Keyed by node id. A child without an entry measures as 0 by 0, because the lookup creates an
    // empty size.
    std::map<std::uint64_t, Size> sizes;
    // Both ways of placing a child append here, in call order, so an index matches the order in
    // which the layout placed its rows.
    std::vector<std::pair<RNode, Rect>> placed;
    std::vector<double> separators;
    // Stays at -1 until a layout reports separators, which no real length would be.
    double separator_length = -1;

    double stack_spacing() override { return 8; }
    std::optional<zox_spec::LabelSpacing> label_spacing(RNode) override { return std::nullopt; }
    // Read by the section layout as 6 points above and below a row, 16 at either side and a
    // minimum height of 44.
    zox_spec::ListRowMetrics grouped_row_metrics() override { return {6.0, 16.0, 6.0, 16.0, 44.0}; }
    void set_section_separators(const std::vector<double> &positions, double length) override {
        separators = positions;
        separator_length = length;
    }
    // The proposal is ignored, so a row's height comes from the table and the metrics and not from
    // the width it is offered.
    Size measure_child(RNode child, Proposal) override { return sizes[child.node_id().value]; }
    void place_child(RNode child, Rect rect) override { placed.emplace_back(child, rect); }
    void place_child_native(RNode child, Rect rect) override { placed.emplace_back(child, rect); }
    zox_core::layout::LayoutHints flex_of(RNode) override { return {}; }
    std::vector<RNode> children_of(RNode) override { return {}; }
    Size measure_leaf(Proposal) override { return {}; }
    std::optional<double> baseline_of(RNode, Size) override { return std::nullopt; }
    void set_scroll_content(Size) override {}
    double scroll_bar_inset(bool) override { return 0; }
    void report_overflow() override {}
    std::optional<zox_geometry::Point> origin_in_window() override { return std::nullopt; }
};

// The rows come to 44, 62 and 44 points, 150 together. A row shorter than the minimum is centred
// in it; a taller one starts at its top inset.
TEST(FormLayouts, SectionRowsTakeTheGroupedMetricsAndSeparateEachPair) {
    FixedOps ops;
    std::vector<RNode> rows;
    for (int i = 0; i < 3; ++i) {
        RNode n = RNode::from_node_id(zox_spec::NodeId{static_cast<std::uint64_t>(100 + i)});
        rows.push_back(n);
    }
    ops.sizes[rows[0].node_id().value] = {100, 20}; // 20 + 12 is below the 44 minimum
    ops.sizes[rows[1].node_id().value] = {100, 50}; // 62
    ops.sizes[rows[2].node_id().value] = {100, 31}; // 43: the minimum again; centred at half points
    forms::SectionRowsLayout layout;
    EXPECT_EQ(layout.measure(ops, rows, {300.0, std::nullopt}), (Size{300, 150}));
    // With no width proposed the section takes its widest row plus both insets: 100 + 16 + 16 =
    // 132.
    EXPECT_EQ(layout.measure(ops, rows, {}), (Size{132, 150}));
    layout.place(ops, rows, {0, 0, 300, 150});
    ASSERT_EQ(ops.placed.size(), 3u);
    // Rows start at 0, 44 and 106. The first child is centred at (44 - 20) / 2 = 12, the second
    // sits at 44 + 6 = 50, and the third at 106 + (44 - 31) / 2 = 112.5. The width is 300 - 32 =
    // 268.
    EXPECT_EQ(ops.placed[0].second, (Rect{16, 12, 268, 20}));
    EXPECT_EQ(ops.placed[1].second, (Rect{16, 50, 268, 50}));
    EXPECT_EQ(ops.placed[2].second, (Rect{16, 112.5, 268, 31}));
    // A line lies at the bottom of a row that has another below it, so three rows give two. Its
    // length, 300 - 16 = 284, leaves out the leading inset only.
    EXPECT_EQ(ops.separators, (std::vector<double>{44, 106}));
    EXPECT_EQ(ops.separator_length, 284);

    FixedOps none;
    // Without rows there is no pair to separate, and placing has to cope with the empty list.
    layout.place(none, {}, {0, 0, 300, 0});
    EXPECT_TRUE(none.separators.empty());
}

// The insets read top, leading, bottom, trailing. The child's 80 by 40 grows to 80 + 10 + 12 = 102
// by 40 + 4 + 6 = 50, and in a 200-point card it is placed at (10, 4) with a width of 200 - 22 =
// 178. Four different values would expose a swapped side.
TEST(FormLayouts, ACardInsetsItsOnlyChild) {
    FixedOps ops;
    RNode child = RNode::from_node_id(zox_spec::NodeId{static_cast<std::uint64_t>(7)});
    ops.sizes[child.node_id().value] = {80, 40};
    forms::SectionCardLayout card({4, 10, 6, 12});
    std::vector<RNode> kids{child};
    EXPECT_EQ(card.measure(ops, kids, {}), (Size{102, 50}));
    EXPECT_EQ(card.measure(ops, kids, {200.0, std::nullopt}), (Size{200, 50}));
    card.place(ops, kids, {0, 0, 200, 50});
    EXPECT_EQ(ops.placed.back().second, (Rect{10, 4, 178, 40}));
}

// The card holds a single container, and that container holds the rows; separators are sent to the
// card as a patch.
TEST_F(Forms, ASectionIsACardOverItsRows) {
    RNode outer =
        build(column(forms::section(forms::labeled_row("A", Control{}), forms::labeled_row("B", Control{}))));
    RNode card = children(outer)[0];
    EXPECT_EQ(kind(card), "zox.container");
    EXPECT_EQ(props<zox_spec::ContainerProps>(card).section_card, 10.0);
    std::vector<RNode> inside = children(card);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(children(inside[0]).size(), 2u);
    layout();
    // Two rows of 30 + 12 are at their 44 minimum, inside 4 points above and below.
    EXPECT_EQ(frame(card)->height, 96.0);
    // The card draws the line between them, from the rows' 16-point inset to its edge.
    ASSERT_GE(patches(card), 1u);
    auto lines =
        std::get<zox_spec::ContainerPatch::Separators>(last_patch<zox_spec::ContainerPatch>(card).change);
    // The position is in the card's coordinates: 4 points of card inset plus the first row's 44.
    EXPECT_EQ(lines.ys, (std::vector<double>{48}));
    EXPECT_EQ(lines.x, 16.0);
    EXPECT_EQ(lines.length, frame(card)->width - 16);
    std::size_t told = patches(card);
    layout();
    EXPECT_EQ(patches(card), told) << "unchanged lines are not told again";
}

// The controls of a section's labeled rows start in one column, after its
// widest label; list rows keep their controls at the trailing edge, and a
// row outside a section keeps its own label's width.
TEST_F(Forms, ASectionsControlsStartInOneColumn) {
    // Makes a label 10 points wide per byte of text, replacing the fixed 60, so the three rows
    // have labels of different widths. The cast yields null for props of another type, which then
    // measure 0 wide.
    toolkit().set_measure_by_props("zox.label", [](const std::any &props, zox_spec::Proposal) {
        const auto *label = std::any_cast<zox_spec::LabelProps>(&props);
        return zox_geometry::Size{label ? 10.0 * double(label->text.size()) : 0.0, 20};
    });
    struct Case {
        bool trailing;
        std::vector<double> control_x; // relative to each row
    };
    // Labels of 10, 60 and 30 points; 8 points of spacing; rows 268 wide.
    for (Case c : {Case{false, {68, 68, 68}}, Case{true, {168, 168, 168}}}) {
        RNode outer =
            build(column(decorate(forms::section(forms::labeled_row("A", Control{}).list_row(c.trailing),
                                                 forms::labeled_row("Longer", Control{}).list_row(c.trailing),
                                                 forms::labeled_row("Mid", Control{}).list_row(c.trailing)))
                             .width(300),
                         forms::labeled_row("A", Control{}).list_row(c.trailing)));
        layout();
        // From the outer column the path goes through the width decoration and the card to the
        // container of rows.
        RNode rows = children(children(children(outer)[0])[0])[0];
        std::vector<RNode> list = children(rows);
        ASSERT_EQ(list.size(), 3u);
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::vector<RNode> parts = children(list[i]);
            ASSERT_EQ(parts.size(), 2u);
            // In the plain case the widest label, 60, plus 8 puts every control at 68. In the
            // trailing case a control ends at the row's edge, so it starts at 268 - 100 = 168 and
            // label widths do not matter.
            EXPECT_EQ(frame(parts[1])->x - frame(list[i])->x, c.control_x[i]) << c.trailing << " row " << i;
        }
        if (!c.trailing) {
            RNode alone = children(outer)[1];
            // Its own label is 10 wide, so 10 + 8 = 18: the column shared inside the section does
            // not reach this row.
            EXPECT_EQ(frame(children(alone)[1])->x - frame(alone)->x, 18.0) << "outside a section";
        }
        with_tree([&](TreeOps &t) { t.remove_subtree(outer); });
    }
}

} // namespace
} // namespace zox_pieces::test
