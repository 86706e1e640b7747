// How decorations follow their inputs: constants create no reaction (opacity
// excepted), an equal value reaches neither the tree nor the toolkit, and a
// different one costs one patch or one re-measure.
#include "support.h"

#include "zox_pieces/decorators/decorated.h"

#include "zox_core/layout/pass_through.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using zox_geometry::Color;
using zox_geometry::Insets;
using zox_geometry::Size;
using zox_reactive::Signal;
using zox_spec::ContainerPatch;
using zox_spec::Cursor;

// The fixture runs decorated leaves against a recording toolkit: each test builds through reactive
// or constant inputs, writes the signals, then looks at the operations or patches that came out.
class ModifierBindings : public PiecesTest {
public:
    void SetUp() override {
        PiecesTest::SetUp();
        // The fixed label size makes the geometry predictable: insets of 9 on the left and top
        // give 59 x 29 around a 50 x 20 label.
        toolkit().set_natural_size("zox.label", {50, 20});
    }
    // A node that places its child at the child's measured size.
    RNode holder() { return BuildCx(root()).layout_only(zox_core::layout::PassThrough::shared(), {}, false); }
    // Follows the first child down until a node has none, so a test need not know how many wrapper
    // nodes a decoration adds. A node without children is returned itself.
    RNode label_under(RNode outer) {
        RNode walk = outer;
        while (!children(walk).empty())
            walk = children(walk)[0];
        return walk;
    }
    // What reaches the toolkit for a write, after the flush and a layout pass.
    std::vector<std::string> calls_after(std::function<void()> write) {
        // The layout before clear_calls() settles what the build left pending. Without it that
        // work would be logged after the write and be blamed on it.
        layout();
        toolkit().clear_calls();
        write();
        flush();
        layout();
        return toolkit().ops();
    }
};

// Runs one decoration per row with a constant input and compares the number of reactions left in
// the scope.
TEST_F(ModifierBindings, ConstantInputsCreateNoReactionExceptOpacity) {
    struct Case {
        const char *name;
        std::function<RNode(ModifierBindings &)> make;
        std::size_t reactions;
    };
    std::vector<Case> cases{
        {"padding", [](ModifierBindings &t) { return t.build(decorate(TestLeaf{}).padding(8.0)); }, 0},
        {"frame", [](ModifierBindings &t) { return t.build(decorate(TestLeaf{}).frame(10.0, 4.0)); }, 0},
        {"min width", [](ModifierBindings &t) { return t.build(decorate(TestLeaf{}).min_width(30.0)); }, 0},
        {"background",
         [](ModifierBindings &t) {
             return t.build(decorate(TestLeaf{}).background(Color{1, 0, 0, 1}));
         },
         0},
        {"corner radius",
         [](ModifierBindings &t) { return t.build(decorate(TestLeaf{}).corner_radius(6.0)); }, 0},
        {"cursor",
         [](ModifierBindings &t) {
             return t.build(decorate(TestLeaf{}).cursor(Cursor{Cursor::Kind::Pointer, {}}));
         },
         0},
        {"accessibility",
         [](ModifierBindings &t) {
             return t.build(decorate(TestLeaf{}).a11y([](A11yBuilder b) { return std::move(b).label("x"); }));
         },
         0},
        {"opacity", [](ModifierBindings &t) { return t.build(decorate(TestLeaf{}).opacity(0.5)); }, 1},
    };
    for (const Case &c : cases) {
        // A fresh scope for each row makes owned_nodes() count that row alone; reactions from an
        // earlier row would otherwise be added in.
        scope_.dispose();
        scope_ = zox_reactive::Scope::child();
        toolkit().clear_calls();
        RNode node = c.make(*this);
        EXPECT_EQ(owned_nodes(), c.reactions) << c.name;
        // Only the opacity row has a nonzero count, so the toolkit checks inside run for it alone.
        if (c.reactions) {
            EXPECT_EQ(toolkit().count("set_opacity"), 1u) << c.name; // applied once through its binding
            EXPECT_EQ(record(node).opacity, 0.5);
        }
    }
}

TEST_F(ModifierBindings, AClosurePaddingRemeasuresOnlyOnARealChange) {
    Signal<double> edge(4.0);
    RNode box = holder();
    // The closure feeds the signal to the first two insets only, so the label moves by the same
    // amount on both axes and keeps its size.
    RNode outer = build(decorate(TestLeaf{}).padding([edge] {
        return Insets{edge.get(), edge.get(), 0, 0};
    }),
                        box);
    RNode label = label_under(outer);
    layout();
    EXPECT_EQ(frame(label), (zox_geometry::Rect{4, 4, 50, 20}));
    // Writing 4.0 over 4.0 must leave the log empty even though a flush and a layout pass follow.
    EXPECT_EQ(calls_after([&] { edge.set(4.0); }), std::vector<std::string>{});
    calls_after([&] { edge.set(9.0); });
    EXPECT_EQ(frame(label), (zox_geometry::Rect{9, 9, 50, 20}));
    // Only the left and top insets grow: 9 + 50 = 59 wide and 9 + 20 = 29 high.
    EXPECT_EQ(measure(outer), (Size{59, 29}));
}

TEST_F(ModifierBindings, AFrameCallableGoingFromMinusThreeToMinusSevenTouchesNothing) {
    Signal<double> width(-3.0);
    RNode box = holder();
    RNode outer = build(decorate(TestLeaf{}).frame([width] { return width.get(); }, std::nullopt), box);
    // A width of -3 measures as 0, while the height, given as nullopt, stays the label's own 20.
    // Going on to -7 changes the signal but not the resulting width, so nothing is measured or
    // placed again.
    EXPECT_EQ(measure(outer), (Size{0, 20}));
    EXPECT_EQ(calls_after([&] { width.set(-7.0); }), std::vector<std::string>{});
    // One callable makes one reaction; the absent height adds none.
    EXPECT_EQ(owned_nodes(), 1u);
    calls_after([&] { width.set(30.0); });
    EXPECT_EQ(measure(outer), (Size{30, 20}));
    // The width reaches the label too, not just the frame around it: its natural 50 is narrowed to
    // 30.
    EXPECT_EQ(frame(label_under(outer))->width, 30.0);
}

TEST_F(ModifierBindings, ASignalBackgroundPatchesTheFillOnEachChange) {
    Signal<Color> colour(Color{1, 0, 0, 1});
    RNode node = build(decorate(TestLeaf{}).background(colour));
    // The first colour is part of the props the node is created with, so it costs no patch and the
    // count below starts from zero.
    EXPECT_EQ(props<zox_spec::ContainerProps>(node).fill, zox_spec::Paint(Color{1, 0, 0, 1}));
    EXPECT_EQ(calls_after([&] { colour.set(Color{1, 0, 0, 1}); }), std::vector<std::string>{});
    calls_after([&] { colour.set(Color{0, 1, 0, 1}); });
    // This has to be an ASSERT, because the next check reads the last patch and needs one to
    // exist.
    ASSERT_EQ(patches(node), 1u);
    EXPECT_EQ(last_patch<ContainerPatch>(node),
              (ContainerPatch{ContainerPatch::Background{Color{0, 1, 0, 1}}}));
    // An equal gradient (equal stops) again patches nothing.
    Signal<zox_spec::LinearGradient> gradient(
        zox_spec::LinearGradient::horizontal({0, 0, 0, 1}, {1, 1, 1, 1}));
    RNode shaded =
        build(decorate(TestLeaf{}).background([gradient] { return zox_spec::Paint(gradient.get()); }));
    // The written gradient is a new object with the same stops, which shows that the comparison is
    // by value.
    EXPECT_EQ(calls_after([&] {
                  gradient.set(zox_spec::LinearGradient::horizontal({0, 0, 0, 1}, {1, 1, 1, 1}));
              }),
              std::vector<std::string>{});
    EXPECT_EQ(patches(shaded), 0u);
}

TEST_F(ModifierBindings, OpacityAppliesAtCreationAndThenOnlyOnChange) {
    Signal<double> alpha(0.3);
    RNode layer = build(decorate(TestLeaf{}).opacity([alpha] { return alpha.get(); }));
    EXPECT_EQ(record(layer).opacity, 0.3);
    EXPECT_EQ(calls_after([&] { alpha.set(0.3); }), std::vector<std::string>{});
    // The list must match exactly, so an opacity change brings one set_opacity and no layout work
    // with it.
    EXPECT_EQ(calls_after([&] { alpha.set(0.8); }), std::vector<std::string>{"set_opacity"});
    EXPECT_EQ(record(layer).opacity, 0.8);
}

TEST_F(ModifierBindings, AReactiveCursorIsSetTwiceWhileBuildingThenOnlyOnChange) {
    Signal<Cursor> cursor(Cursor{Cursor::Kind::Named, "grab-me"});
    RNode node = build(decorate(TestLeaf{}).cursor(cursor));
    // This count has to be read before calls_after(), which clears the log.
    EXPECT_EQ(toolkit().count("set_cursor"), 2u);
    EXPECT_EQ(calls_after([&] {
                  cursor.set(Cursor{Cursor::Kind::Named, "grab-me"});
              }),
              std::vector<std::string>{});
    // Once the node is built, a different cursor costs a single call, unlike the two made while
    // building.
    EXPECT_EQ(calls_after([&] {
                  cursor.set(Cursor{Cursor::Kind::Text, {}});
              }),
              std::vector<std::string>{"set_cursor"});
    EXPECT_EQ(record(node).cursor, (Cursor{Cursor::Kind::Text, {}}));
}

// The signals stay writable after the scope is disposed, so the writes below would reach the
// toolkit through any binding that was still alive.
TEST_F(ModifierBindings, DisposingTheBuildScopeEndsEveryBinding) {
    Signal<double> v(1.0);
    Signal<Color> c(Color{0, 0, 0, 1});
    RNode node = build(decorate(TestLeaf{})
                           .padding([v] {
                               return Insets{v.get(), 0, 0, 0};
                           })
                           .frame([v] { return v.get() * 10; }, std::nullopt)
                           .background(c)
                           .opacity([v] { return v.get() / 2; }));
    // One reaction for each decoration, four in all, although padding, frame and opacity read the
    // same signal: reactions are counted per binding, not per source.
    EXPECT_EQ(owned_nodes(), 4u);
    scope_.dispose();
    EXPECT_EQ(calls_after([&] {
                  v.set(2.0);
                  c.set(Color{1, 1, 1, 1});
              }),
              std::vector<std::string>{});
    // The node keeps the last value it was given, 1.0 / 2 = 0.5. A live binding would have moved
    // it to 1.0 after the write of 2.0.
    EXPECT_EQ(record(node).opacity, 0.5);
}

} // namespace
} // namespace zox_pieces::test
