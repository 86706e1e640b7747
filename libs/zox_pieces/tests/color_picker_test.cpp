/*
 * Drives the hue strip, the shade field and the preset row with pointer events and reads the
 * result from the signals the fixture owns. The pieces are built on those signals, so a tap or
 * drag on a canvas node shows up as a changed number. The colour conversion and the checkerboard
 * are also called directly, which gives the expected values for the presets and the swatches.
 */
#include "support.h"

#include "zox_pieces/colorpicker/color_picker.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using namespace colorpicker;
using zox_geometry::Color;
using zox_reactive::Signal;
using zox_spec::Event;

class ColorPicker : public PiecesTest {
public:
    Signal<double> hue{10.0}, saturation{0.5}, value{0.5}, alpha{0.3};
    // Follows first children down from the built node to the canvas, which is the node the tests
    // send events to. Without a canvas on that path it ends at the first childless node.
    RNode inner(RNode outer) {
        RNode walk = outer;
        while (kind(walk) != "zox.canvas" && !children(walk).empty())
            walk = children(walk)[0];
        return walk;
    }
};

TEST_F(ColorPicker, TheHueStripMapsItsWidthOntoTheCircle) {
    RNode strip = inner(build(hue_strip(hue)));
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.node_id(strip); }), "color_picker_hue");
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.node_a11y(strip); })->label, "Hue");
    struct Case {
        double x, hue;
    };
    // The expected hues fit a strip 264 points wide: 132 / 264 × 360 = 180. Positions beyond
    // either end are clamped, so 400 gives 360 and does not wrap round to 0.
    for (Case c : {Case{132, 180}, Case{-20, 0}, Case{400, 360}, Case{0, 0}}) {
        send(strip, Event::TapAt{{c.x, 5}});
        EXPECT_DOUBLE_EQ(hue.get_untracked(), c.hue) << c.x;
    }
    // The hue follows every step of the drag: x = 99 gives 99 / 264 × 360 = 135.
    send(strip, Event::Drag{{66, 5}, {0, 0}, zox_spec::GesturePhase::Began});
    send(strip, Event::Drag{{99, 5}, {33, 0}, zox_spec::GesturePhase::Changed});
    EXPECT_DOUBLE_EQ(hue.get_untracked(), 135.0);
}

TEST_F(ColorPicker, TheShadeFieldMapsItsCorners) {
    RNode field = inner(build(shade_field(hue, saturation, value)));
    // Saturation grows to the right and value falls downwards, so the top left corner is white and
    // the bottom right one is black.
    send(field, Event::TapAt{{0, 0}});
    EXPECT_EQ(saturation.get_untracked(), 0.0);
    EXPECT_EQ(value.get_untracked(), 1.0);
    send(field, Event::TapAt{{264, 160}});
    EXPECT_EQ(saturation.get_untracked(), 1.0);
    EXPECT_EQ(value.get_untracked(), 0.0);
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.node_a11y(field); })->label, "Saturation and brightness");
}

TEST_F(ColorPicker, PresetsTakeOverTheirColour) {
    struct Case {
        Color preset;
        double hue, saturation, value;
    };
    // White, black and greys have no hue of their own and get 0; black also gets saturation 0
    // where (max - min) / max would divide by zero. In the third case blue is the maximum, so the
    // hue is 240 and the saturation (0.62 - 0.6) / 0.62.
    std::vector<Case> cases{
        {{1, 1, 1, 1}, 0, 0, 1},
        {{0, 0, 0, 1}, 0, 0, 0},
        {{0.6, 0.6, 0.62, 1}, 240, 0.02 / 0.62, 0.62},
        {default_presets()[0], 0, 0.78, 0.92},
    };
    for (const Case &c : cases) {
        Hsv hsv = to_hsv(c.preset);
        EXPECT_NEAR(hsv.hue, c.hue, 1e-9);
        EXPECT_NEAR(hsv.saturation, c.saturation, 1e-9);
        EXPECT_NEAR(hsv.value, c.value, 1e-9);
    }
    EXPECT_EQ(default_presets().size(), 15u);
    RNode row = build(preset_row({{0.6, 0.6, 0.62, 0.5}}, hue, saturation, value, std::nullopt));
    RNode stack = children(row)[0];
    RNode swatch = inner(children(stack)[0]);
    send(swatch, Event::TapAt{{1, 1}});
    EXPECT_NEAR(hue.get_untracked(), 240, 1e-9);
    EXPECT_EQ(alpha.get_untracked(), 0.3); // no alpha signal given
    RNode with_alpha = build(preset_row({{1, 0, 0, 0.5}}, hue, saturation, value, alpha));
    send(inner(children(children(with_alpha)[0])[0]), Event::TapAt{{1, 1}});
    EXPECT_EQ(alpha.get_untracked(), 0.5);
    EXPECT_EQ(hue.get_untracked(), 0.0);
}

TEST_F(ColorPicker, ATransparentSwatchShowsTheCheckerboardThroughIt) {
    Draw d;
    checkerboard(d, 26, 26);
    EXPECT_EQ(d.ops().size(), 1u + 12u); // 5 × 5 cells, those with an odd column plus row
    RNode row = build(preset_row({{1, 0, 0, 0.5}, {1, 0, 0, 1}}, hue, saturation, value, std::nullopt));
    layout();
    flush();
    std::vector<RNode> frames = children(children(row)[0]);
    // The half transparent swatch draws the 13 checkerboard operations counted above and the 2
    // that the opaque swatch needs as well.
    EXPECT_EQ(record(inner(frames[0])).replayed.size(), 15u);
    EXPECT_EQ(record(inner(frames[1])).replayed.size(), 2u);
}

TEST_F(ColorPicker, UnsupportedIsReportedAsComposed) {
    toolkit().answers().capabilities[zox_spec::Cap::ColorPicker] = zox_spec::Support::Unsupported;
    EXPECT_EQ(support(), zox_spec::Support::Composed);
}

} // namespace
} // namespace zox_pieces::test
