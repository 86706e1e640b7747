/*
 * Builds a leaf with decorations and checks the resulting node chain, its measured sizes and where
 * the id ends up. Wraps fold from the inside out, the first one added sitting closest to the
 * piece, while the id goes to the piece itself wherever it stands in the chain. Expected sizes
 * start from the label's natural size of 50 x 20, which the fixture sets. The last test checks the
 * layout of an overlay host directly.
 */
#include "support.h"

#include "zox_pieces/decorators/cell_layouts.h"
#include "zox_pieces/decorators/decorated.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zox_pieces::test {
namespace {

using zox_geometry::Color;
using zox_geometry::Insets;
using zox_geometry::Size;
using zox_reactive::Signal;

class DecoratedBuild : public PiecesTest {
public:
    void SetUp() override {
        PiecesTest::SetUp();
        toolkit().set_natural_size("zox.label", {50, 20});
    }
    std::optional<std::string> id_of(RNode n) {
        return with_tree([&](TreeOps &t) { return t.node_id(n); });
    }
    // The node the tree finds for a tap on the piece: the element's outer node
    // when the decorated build linked it.
    std::optional<RNode> tap_owner(RNode piece, RNode outer) {
        return with_tree([&](TreeOps &t) {
            // The gesture is enabled on the outer node alone, so a search that starts at the piece
            // reaches it only through the link between the two.
            t.enable_gesture(outer, zox_spec::GestureKind::Tap);
            return t.gesture_target(piece, zox_spec::GestureKind::Tap);
        });
    }
};

TEST_F(DecoratedBuild, WrapsFoldFirstInnermostAndTheIdStaysOnThePiece) {
    RNode outer = build(decorate(TestLeaf{"a"}).padding(8.0).background(Color{1, 0, 0, 1}).id("hello"));
    EXPECT_EQ(kind(outer), "zox.container");
    ASSERT_EQ(children(outer).size(), 1u);
    // The padding was added before the background, so it is the inner node of the two.
    RNode pad = children(outer)[0];
    EXPECT_EQ(kind(pad), "zox.layout");
    ASSERT_EQ(children(pad).size(), 1u);
    RNode label = children(pad)[0];
    EXPECT_EQ(kind(label), "zox.label");
    EXPECT_EQ(id_of(label), "hello");
    EXPECT_EQ(id_of(outer), std::nullopt);
    // Padding of 8 on each side adds 16 to both lengths: 50 + 16 and 20 + 16. The background adds
    // nothing.
    EXPECT_EQ(measure(outer), (Size{66, 36}));
    EXPECT_EQ(tap_owner(label, outer), outer); // the background is the element's outside
}

TEST_F(DecoratedBuild, WithoutWrapsThePieceIsTheElement) {
    RNode node = build(decorate(TestLeaf{"a"}).id("plain"));
    EXPECT_EQ(kind(node), "zox.label");
    EXPECT_EQ(parent(node), root());
    EXPECT_EQ(id_of(node), "plain");
}

TEST_F(DecoratedBuild, TwoPaddingsNestTheFirstInside) {
    RNode outer = build(decorate(TestLeaf{"a"}).padding(Insets{1, 0, 0, 0}).padding(Insets{0, 0, 0, 10}));
    RNode inner = children(outer)[0];
    EXPECT_EQ(kind(inner), "zox.layout");
    // The first padding adds 1 to the height only, 20 + 1. The outer one then adds 10 to the
    // width, 50 + 10.
    EXPECT_EQ(measure(inner), (Size{50, 21}));
    EXPECT_EQ(measure(outer), (Size{60, 21}));
}

TEST_F(DecoratedBuild, AnIdLandsOnThePieceWhereverItIsAdded) {
    struct Case {
        const char *name;
        std::function<RNode(DecoratedBuild &)> make;
    };
    std::vector<Case> cases{
        {"before the wraps",
         [](DecoratedBuild &t) { return t.build(decorate(TestLeaf{}).id("k").padding(2.0).opacity(0.5)); }},
        {"between",
         [](DecoratedBuild &t) {
             return t.build(decorate(TestLeaf{}).padding(2.0).id("k").grow(Dimension::Both));
         }},
        {"after",
         [](DecoratedBuild &t) { return t.build(decorate(TestLeaf{}).frame(10.0, 10.0).card().id("k")); }},
    };
    for (const Case &c : cases) {
        RNode outer = c.make(*this);
        // Each wrap holds one child, so following the first child down ends at the piece.
        RNode walk = outer;
        while (!children(walk).empty())
            walk = children(walk)[0];
        EXPECT_EQ(kind(walk), "zox.label") << c.name;
        EXPECT_EQ(id_of(walk), "k") << c.name;
        EXPECT_EQ(id_of(outer), std::nullopt) << c.name;
        // Removing the built nodes leaves no second node with the id "k" in the tree when the next
        // case builds its own.
        with_tree([&](TreeOps &t) { t.remove_subtree(outer); });
    }
}

TEST_F(DecoratedBuild, PaddingWithoutValueTakesTheToolkitDefault) {
    toolkit().answers().metrics.padding = {16, 16, 16, 16};
    // The toolkit's 16 counts on both sides: 50 + 32 and 20 + 32. An explicit 8 ignores that
    // default.
    EXPECT_EQ(measure(build(decorate(TestLeaf{}).padding())), (Size{82, 52}));
    EXPECT_EQ(measure(build(decorate(TestLeaf{}).padding(8.0))), (Size{66, 36}));
}

TEST_F(DecoratedBuild, FrameSidesAreNormalised) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::optional<double> width, height;
        Size expected;
    };
    // Negative, infinite and NaN sides all become 0, while a side that is not given keeps the
    // natural length. An infinite width without a height thus gives 0 x 20, and no width with a
    // height of -inf gives 50 x 0.
    std::vector<Case> cases{
        {-5.0, nan, {0, 0}},     {inf, std::nullopt, {0, 20}},   {nan, 7.0, {0, 7}},
        {12.5, -1.0, {12.5, 0}}, {40.0, std::nullopt, {40, 20}}, {std::nullopt, -inf, {50, 0}},
    };
    for (const Case &c : cases) {
        auto side = [](std::optional<double> v) -> std::optional<Reactive<double>> {
            if (!v)
                return std::nullopt;
            return Reactive<double>(*v);
        };
        RNode node = build(decorate(TestLeaf{}).frame(side(c.width), side(c.height)));
        // In the failure text -99 stands for a side that was not given.
        EXPECT_EQ(measure(node, {100.0, 100.0}), c.expected)
            << (c.width ? *c.width : -99) << " x " << (c.height ? *c.height : -99);
    }
    EXPECT_EQ(measure(build(decorate(TestLeaf{}).width(40.0)), {100.0, 100.0}), (Size{40, 20}));
}

TEST_F(DecoratedBuild, GrowSetsTheAxesOfItsDimension) {
    struct Case {
        Dimension d;
        bool h, v;
    };
    for (Case c : {Case{Dimension::Width, true, false}, Case{Dimension::Height, false, true},
                   Case{Dimension::Both, true, true}}) {
        RNode node = build(decorate(TestLeaf{}).grow(c.d));
        // The hints are stored on the layout of the core tree's node, which the TreeOps interface
        // is cast to reach.
        zox_core::layout::LayoutHints hints =
            with_tree([&](TreeOps &t) { return static_cast<zox_core::Tree &>(t).node(node)->layout.hints; });
        EXPECT_EQ(hints.grow_horizontal, c.h);
        EXPECT_EQ(hints.grow_vertical, c.v);
        EXPECT_EQ(hints.weight, 1.0);
        // A growing axis takes the offered length, 300 or 200, and the other keeps the label's
        // own. Growing in width alone gives 300 x 20.
        Size expected{c.h ? 300.0 : 50.0, c.v ? 200.0 : 20.0};
        EXPECT_EQ(measure(node, {300.0, 200.0}), expected) << int(c.d);
    }
}

TEST_F(DecoratedBuild, AnOverlayHostSizesToItsContentAndPinsTheOverlays) {
    RNode host = BuildCx(root()).layout_only(std::make_shared<OverlayHost>(), {}, false);
    EXPECT_EQ(measure(host), (Size{0, 0}));
    RNode content = build(decorate(TestLeaf{}).padding(5.0), host);
    RNode overlay = build(TestLeaf{"over"}, host);
    // The size is that of the padded content: 50 + 10 by 20 + 10.
    EXPECT_EQ(measure(host, {300.0, 300.0}), (Size{60, 30}));
    layout();
    // In the layout pass the content fills the whole 800 x 600, while the overlay gets an empty
    // frame at the origin.
    EXPECT_EQ(frame(content), (zox_geometry::Rect{0, 0, 800, 600}));
    EXPECT_EQ(frame(overlay), (zox_geometry::Rect{0, 0, 0, 0}));
}

} // namespace
} // namespace zox_pieces::test
