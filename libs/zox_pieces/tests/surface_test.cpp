/*
 * Checks how a surface's corner, shadow, border and clip become container properties, and when a
 * later change sends a patch. A corner given as a fraction depends on the laid-out size, so its
 * radius arrives by patch after the first layout and follows resizes, while a fixed corner is
 * complete at creation. The tests that resize set a signal, flush to run the reactions, and then
 * lay out, since frame changes are reported from layout. Patch counts are cumulative for each
 * node.
 */
#include "support.h"

#include "zox_pieces/decorators/decorated.h"

#include "zox_core/layout/pass_through.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

#include <limits>

namespace zox_pieces::test {
namespace {

using zox_geometry::Size;
using zox_reactive::Signal;
using zox_spec::ContainerPatch;

Surface with_corner(Corner c) {
    Surface s;
    s.corner = c;
    return s;
}

TEST(SurfaceProps, RadiusAndClipFollowTheCornerTheShadowAndTheFlag) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Surface shadowed = with_corner(Corner::points_of(8));
    shadowed.shadow = Surface::Shadow{zox_spec::Ink(), 4, 0, 2};
    struct Case {
        const char *name;
        Surface surface;
        bool clip;
        Size size;
        double radius;
        bool clipped;
    };
    // A fraction is taken of half the shorter side: for 100 x 40 that half is 20, so 0.5 gives 10,
    // and 3 is limited to 1 and gives 20. An absolute radius has no such upper limit and 30 stays
    // 30, but negative and NaN values become 0.
    std::vector<Case> cases{
        {"fraction 0.5 of 100 x 40", with_corner(Corner::fraction_of(0.5)), false, {100, 40}, 10, true},
        {"fraction 3 counts as 1", with_corner(Corner::fraction_of(3)), false, {100, 40}, 20, true},
        {"fraction at size 0", with_corner(Corner::fraction_of(0.5)), false, {0, 0}, 0, true},
        {"negative absolute", with_corner(Corner::points_of(-4)), false, {100, 40}, 0, false},
        {"negative absolute, clip asked", with_corner(Corner::points_of(-4)), true, {100, 40}, 0, true},
        {"NaN absolute", with_corner(Corner::points_of(nan)), false, {100, 40}, 0, false},
        {"absolute beyond half stays", with_corner(Corner::points_of(30)), false, {100, 40}, 30, true},
        {"shadow keeps its outline", shadowed, false, {100, 40}, 8, false},
        {"shadow with the clip flag", shadowed, true, {100, 40}, 8, true},
    };
    for (const Case &c : cases) {
        zox_spec::SurfaceStyle style = c.surface.props(c.clip, c.size);
        EXPECT_EQ(style.radius, c.radius) << c.name;
        // A rounded corner turns the clip on without the flag, and a fraction does so even where
        // its radius is 0. A shadow turns this off again, unless the flag asks for the clip.
        EXPECT_EQ(style.clip, c.clipped) << c.name;
        EXPECT_EQ(style.corners, 15) << c.name;
    }
}

class SurfaceBuild : public PiecesTest {
public:
    void SetUp() override {
        PiecesTest::SetUp();
        toolkit().set_natural_size("zox.label", {50, 20});
    }
};

TEST_F(SurfaceBuild, CornerRadiusAndCardWriteTheirDefaults) {
    RNode rounded = build(decorate(TestLeaf{}).corner_radius(-4.0));
    auto p = props<zox_spec::ContainerProps>(rounded);
    EXPECT_EQ(p.corner_radius, 0.0);
    EXPECT_TRUE(p.clip); // asked explicitly
    EXPECT_FALSE(p.fill);
    // The card's radius comes from the toolkit's metrics during the build, so the metric has to be
    // set first.
    toolkit().answers().metrics.card_radius = 12;
    auto card = props<zox_spec::ContainerProps>(build(decorate(TestLeaf{}).card()));
    EXPECT_EQ(card.section_card, 12.0);
    EXPECT_TRUE(card.clip);
    // Constant decorations create no signal or reaction in the test's scope.
    EXPECT_EQ(owned_nodes(), 0u);
}

TEST_F(SurfaceBuild, AFractionalCornerRepatchesOnlyOnVisibleResizes) {
    Signal<double> w(100.0), h(40.0);
    RNode box = BuildCx(root()).layout_only(zox_core::layout::PassThrough::shared(), {}, false);
    RNode frame_node = build(decorate(TestLeaf{})
                                 .surface(with_corner(Corner::fraction_of(0.5)))
                                 .frame([w] { return w.get(); }, [h] { return h.get(); }),
                             box);
    RNode container = children(frame_node)[0];
    // The first layout supplies 100 x 40, and the patch checked below then carries 0.5 * 20 = 10.
    EXPECT_EQ(props<zox_spec::ContainerProps>(container).corner_radius, 0.0); // no size yet
    layout();
    ASSERT_EQ(patches(container), 1u);
    EXPECT_EQ(std::get<ContainerPatch::Surface>(last_patch<ContainerPatch>(container).change).style.radius,
              10.0);
    struct Step {
        double width, height;
        std::size_t patches;
    };
    // Changes too small to see are skipped: 100.2 x 40.2 adds no patch to the first one, a height
    // of 40.5 brings the second, and a width of 100.4 again brings none. A width of 120 brings the
    // third although the shorter side, which sets the radius, is unchanged.
    for (Step s : {Step{100.2, 40.2, 1}, Step{100.2, 40.5, 2}, Step{100.4, 40.5, 2}, Step{120, 40.5, 3}}) {
        w.set(s.width);
        h.set(s.height);
        flush();
        layout();
        EXPECT_EQ(patches(container), s.patches) << s.width << " x " << s.height;
    }
    scope_.dispose(); // the frame callback stops with the scope
    w.set(300);
    flush();
    layout();
    EXPECT_EQ(patches(container), 3u);
}

TEST_F(SurfaceBuild, FrameReportsStopWithTheSurfacesScope) {
    Signal<double> w(100.0);
    // A child of the test's scope, so the surface can be ended alone while the frame wrapper
    // around it stays reactive.
    zox_reactive::Scope surface_scope = scope_.enter([] { return zox_reactive::Scope::child(); });
    RNode box = BuildCx(root()).layout_only(zox_core::layout::PassThrough::shared(), {}, false);
    RNode frame_node =
        build(decorate(zox_core::PieceFn([&](BuildCx cx) {
                  return surface_scope.enter([&] {
                      return zox_core::build_piece(
                          decorate(TestLeaf{}).surface(with_corner(Corner::fraction_of(0.5))), cx);
                  });
              })).frame([w] { return w.get(); }, 40.0),
              box);
    RNode container = children(frame_node)[0];
    layout();
    ASSERT_EQ(patches(container), 1u);
    surface_scope.dispose(); // the frame wrapper, in the outer scope, still follows w
    w.set(60.0);
    flush();
    layout();
    // The new width proves that layout reached the container. The unchanged patch count is
    // therefore due to the ended scope and not to a layout that never happened.
    EXPECT_EQ(frame(container)->width, 60.0);
    EXPECT_EQ(patches(container), 1u);
}

TEST_F(SurfaceBuild, TheCornerMaskTravelsInTheFirstProperties) {
    // The casts give the list one element type, without which it could not be deduced. The
    // messages convert to int because a std::uint8_t would be streamed as a character.
    for (std::uint8_t corners : {std::uint8_t(15), std::uint8_t(3), std::uint8_t(12), std::uint8_t(0)}) {
        Surface s = with_corner(Corner::points_of(8));
        s.corners = corners;
        RNode node = build(decorate(TestLeaf{}).surface(s));
        auto p = props<zox_spec::ContainerProps>(node);
        EXPECT_EQ(p.corners, corners) << int(corners);
        EXPECT_EQ(p.corner_radius, 8.0) << int(corners);
        EXPECT_EQ(patches(node), 0u) << int(corners); // nothing follows the creation
    }
}

TEST_F(SurfaceBuild, AFixedCornerIsNeverRepatchedByResizing) {
    Signal<double> w(100.0);
    RNode box = BuildCx(root()).layout_only(zox_core::layout::PassThrough::shared(), {}, false);
    RNode frame_node =
        build(decorate(TestLeaf{}).corner_radius(6.0).frame([w] { return w.get(); }, 30.0), box);
    RNode container = children(frame_node)[0];
    layout();
    w.set(200);
    flush();
    layout();
    // The resize from 100 to 200 is far above the step that repatches a fractional corner, yet a
    // radius in points does not depend on the size.
    EXPECT_EQ(patches(container), 0u);
}

TEST_F(SurfaceBuild, AReactiveSurfacePatchesOnceForABorderChangeAndNeverForNoChange) {
    Signal<double> border(1.0);
    auto make = [border] {
        Surface s = with_corner(Corner::points_of(4));
        // Reading the signal inside the closure is what ties the surface to it. A border width
        // read outside would be fixed at its first value.
        s.border = Surface::Border{zox_spec::Ink(), border.get()};
        return s;
    };
    RNode node = build(decorate(TestLeaf{}).surface(Reactive<Surface>(make)));
    layout();
    EXPECT_EQ(patches(node), 0u);
    border.set(1.0);
    flush();
    EXPECT_EQ(patches(node), 0u);
    border.set(2.0);
    flush();
    ASSERT_EQ(patches(node), 1u);
    // The patch carries the whole surface style, so the new border width is read from there.
    EXPECT_EQ(std::get<ContainerPatch::Surface>(last_patch<ContainerPatch>(node).change).style.border->width,
              2.0);
}

} // namespace
} // namespace zox_pieces::test
