/*
 * Draws and edits a colour held as separate hue, saturation and value signals that the caller
 * owns. The strip, the field and the swatches keep no colour state of their own: pointer input
 * writes the signals, and canvases that read them record again, so a tap on a swatch also moves
 * the strip's thumb and the field's marker. Pointer positions are turned into values with the same
 * constants that set the frames, so the two must change together.
 */
#include "zox_pieces/colorpicker/color_picker.h"

#include "zox_pieces/canvas/canvas.h"

#include "zox_core/ids/declared_ids.h"
#include "zox_core/layout/stack_layout.h"
#include "zox_core/tree/tree_access.h"

#include "zox_localization_ui/text/localized_text.h"

#include <algorithm>
#include <cmath>

namespace zox_pieces::colorpicker {

using namespace zox_core;
using zox_geometry::Color;
using zox_reactive::Signal;
using zox_spec::Shape;

zox_spec::Support support() {
    zox_spec::Support s = capability(zox_spec::cap_ordinal(zox_spec::Cap::ColorPicker));
    // The pieces below can stand in for a missing native picker, so Unsupported is replaced; other
    // levels pass unchanged.
    return s == zox_spec::Support::Unsupported ? zox_spec::Support::Composed : s;
}

std::vector<Color> default_presets() {
    std::vector<Color> out;
    for (int i = 0; i < 12; ++i)
        out.push_back(Color::hsv(30.0 * i, 0.78, 0.92));
    out.push_back({1, 1, 1, 1});
    out.push_back({0.6, 0.6, 0.62, 1});
    out.push_back({0, 0, 0, 1});
    return out;
}

// The largest channel selects the third of the colour wheel, and the difference of the other two
// gives the offset within it, in units of 60°. For (0.5, 0.25, 1) blue is largest and d = 0.75, so
// h = 0.25 / 0.75 + 4 = 4.33, which is hue 260, saturation 0.75 and value 1. Alpha is not carried
// over.
Hsv to_hsv(const Color &c) {
    double max = std::max({c.r, c.g, c.b});
    double min = std::min({c.r, c.g, c.b});
    double d = max - min;
    Hsv out;
    out.value = max;
    // Greys have no hue, so hue and saturation stay 0. Black leaves here too, which keeps the
    // division by max below away from zero.
    if (std::abs(d) < 1e-9)
        return out;
    double h;
    if (max == c.r) {
        // With more blue than green the result is negative and is moved up one turn: (1, 0, 0.5)
        // gives -0.5, then 5.5, which is 330°.
        h = std::fmod((c.g - c.b) / d, 6.0);
        if (h < 0)
            h += 6.0;
    } else if (max == c.g) {
        h = (c.b - c.r) / d + 2.0;
    } else {
        h = (c.r - c.g) / d + 4.0;
    }
    out.hue = std::fmod(h * 60.0, 360.0);
    if (out.hue < 0)
        out.hue += 360.0;
    out.saturation = d / max;
    return out;
}

void checkerboard(Draw &d, double width, double height) {
    // The light colour covers the whole area first, so the loops need to add only the dark
    // squares.
    d.fill(Shape::rect(0, 0, width, height), Color{0.86, 0.86, 0.88, 1});
    // Rounding up includes the partly covered last cells, which are cut to size below: a width of
    // 26 gives 5 columns, the last 2 wide at x = 24.
    int columns = static_cast<int>(std::ceil(width / 6.0));
    int rows = static_cast<int>(std::ceil(height / 6.0));
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col)
            if ((row + col) % 2 == 1) {
                double x = col * 6.0, y = row * 6.0;
                d.fill(Shape::rect(x, y, std::min(6.0, width - x), std::min(6.0, height - y)),
                       Color{0.66, 0.66, 0.69, 1});
            }
}

void slider_thumb(Draw &d, double fraction, double length, double height) {
    // The thumb is 8 wide, so its centre stays 4 away from both ends: on a length of 264 it runs
    // from 4 to 260. Below 8 both limits are the middle, because std::clamp requires low not to
    // exceed high.
    double low = length >= 8 ? 4.0 : length / 2;
    double high = length >= 8 ? length - 4.0 : length / 2;
    double centre = std::clamp(std::clamp(fraction, 0.0, 1.0) * length, low, high);
    d.fill(Shape::RoundedRect{4, {centre - 4, 0, 8, height}}, Color{1, 1, 1, 1});
    zox_spec::StrokeStyle line = zox_spec::StrokeStyle::plain(1);
    // The outline is inset by half its width, radius included, so the line stays within the 8-wide
    // body. Its colour is already fixed, as push requires.
    d.push(
        zox_spec::DrawOp::stroke(Shape::RoundedRect{3.5, {centre - 3.5, 0.5, 7, std::max(height - 1, 0.0)}},
                                 line, zox_spec::Paint(Color{0, 0, 0, 0.4})));
}

// The dark ring goes first and the white one over it, so the marker shows on light and dark
// colours alike. With radius 7 the dark stroke spans 6.5 to 9.5 and the white one 6 to 8, leaving
// a dark rim outside.
void marker(Draw &d, double x, double y, double radius) {
    d.stroke(Shape::Ellipse{{x - radius - 1, y - radius - 1, 2 * (radius + 1), 2 * (radius + 1)}},
             Color{0, 0, 0, 0.45}, 3);
    d.stroke(Shape::Ellipse{{x - radius, y - radius, 2 * radius, 2 * radius}}, Color{1, 1, 1, 1}, 2);
}

namespace {

zox_spec::Paint gradient(std::vector<zox_spec::GradientStop> stops, zox_spec::ink::UnitPoint from,
                         zox_spec::ink::UnitPoint to) {
    zox_spec::LinearGradient g;
    g.stops = std::move(stops);
    g.start = from;
    g.end = to;
    return g;
}

std::string label_text(std::string_view key) {
    return zox_localization_ui::tr(key).format();
}

// The pointer handling of strip and field: taps and drags alike.
auto on_point(std::function<void(zox_geometry::Point)> f) {
    // The generic lambda accepts any piece type that has both handlers and consumes it, so callers
    // must move the piece in. Both handlers hold a copy of f.
    return [f](auto &&piece) {
        return std::move(piece)
            .on_drag(std::nullopt, [f](const zox_spec::Event::Drag &drag) { f(drag.position); })
            .on_tap_at(f);
    };
}

} // namespace

AnyPiece hue_strip(Signal<double> hue) {
    auto drawn = canvas([hue](Draw &d, zox_geometry::Rect b) {
        std::vector<zox_spec::GradientStop> stops;
        // Seven stops 60° apart, with red at both ends. Between neighbours only one colour channel
        // changes, so a linear blend passes through the hues in between.
        for (int i = 0; i <= 6; ++i)
            stops.push_back({i / 6.0, zox_spec::Ink::fixed(Color::hsv(60.0 * i, 1, 1))});
        d.fill(Shape::RoundedRect{b.height / 2, {0, 0, b.width, b.height}},
               gradient(stops, {0, 0.5}, {1, 0.5}));
        slider_thumb(d, hue.get() / 360.0, b.width, b.height);
    });
    auto pointed =
        on_point([hue](zox_geometry::Point p) { hue.set(std::clamp(p.x / kStripWidth, 0.0, 1.0) * 360.0); });
    std::string label = label_text("zox_color_hue");
    return pointed(std::move(drawn))
        .a11y([label](A11yBuilder b) { return std::move(b).label(label); })
        .id(std::string(element_id::kColorPickerHue.name))
        .frame(kStripWidth, kStripHeight);
}

AnyPiece shade_field(Signal<double> hue, Signal<double> saturation, Signal<double> value) {
    auto drawn = canvas([hue, saturation, value](Draw &d, zox_geometry::Rect b) {
        zox_geometry::Rect all{0, 0, b.width, b.height};
        double h = hue.get(), s = saturation.get(), v = value.get();
        d.clipped(Shape::RoundedRect{10, all}, [&](Draw &in) {
            // Three layers build the field: the pure hue, white fading out to the right, then
            // black growing downwards. Black must come last, since white above it would lighten
            // the bottom left, where the value is 0.
            in.fill(Shape::Rect{all}, Color::hsv(h, 1, 1));
            in.fill(Shape::Rect{all}, gradient({{0, zox_spec::Ink::fixed({1, 1, 1, 1})},
                                                {1, zox_spec::Ink::fixed({1, 1, 1, 0})}},
                                               {0, 0.5}, {1, 0.5}));
            in.fill(Shape::Rect{all}, gradient({{0, zox_spec::Ink::fixed({0, 0, 0, 0})},
                                                {1, zox_spec::Ink::fixed({0, 0, 0, 1})}},
                                               {0.5, 0}, {0.5, 1}));
            // Value grows upwards while y grows downwards, hence 1 - v: saturation 0.25 and value
            // 0.75 in 264 × 160 put the marker at (66, 40). It is drawn inside the clip, so it is
            // cut off at the field's edges.
            marker(in, s * b.width, (1 - v) * b.height, 7);
        });
    });
    // The inverse of the marker's placement: a point at (66, 40) gives saturation 0.25 and value
    // 0.75.
    auto pointed = on_point([saturation, value](zox_geometry::Point p) {
        saturation.set(std::clamp(p.x / kStripWidth, 0.0, 1.0));
        value.set(1.0 - std::clamp(p.y / kFieldHeight, 0.0, 1.0));
    });
    std::string label = label_text("zox_color_shade");
    return pointed(std::move(drawn))
        .a11y([label](A11yBuilder b) { return std::move(b).label(label); })
        .id(std::string(element_id::kColorPickerShade.name))
        .frame(kStripWidth, kFieldHeight);
}

namespace {
struct SwatchRow {
    std::vector<AnyPiece> swatches;
    RNode build(BuildCx cx) && {
        RNode node = cx.layout_only(
            std::make_shared<layout::StackLayout>(6.0, true, layout::CrossAlign::Start), {}, false);
        // The row's node must exist first, because it is the build context for the swatches.
        build_each(std::move(swatches), BuildCx(node));
        return node;
    }
};
} // namespace

AnyPiece preset_row(std::vector<Color> presets, Signal<double> hue, Signal<double> saturation,
                    Signal<double> value, std::optional<Signal<double>> alpha) {
    SwatchRow row;
    for (const Color &preset : presets) {
        row.swatches.emplace_back(canvas([preset](Draw &d, zox_geometry::Rect b) {
                                      // The pattern is needed only where a translucent preset lets
                                      // it show through.
                                      if (preset.a < 1)
                                          checkerboard(d, b.width, b.height);
                                      d.fill(Shape::RoundedRect{6, {0, 0, b.width, b.height}}, preset);
                                      // The half-point inset keeps the 1-point line inside the
                                      // swatch, and max prevents a negative size while the bounds
                                      // are still 0 × 0.
                                      d.stroke(Shape::RoundedRect{6,
                                                                  {0.5, 0.5, std::max(b.width - 1, 0.0),
                                                                   std::max(b.height - 1, 0.0)}},
                                               Color{1, 1, 1, 0.22}, 1);
                                  })
                                      .on_tap([preset, hue, saturation, value, alpha] {
                                          // A grey preset also writes hue 0: white sets 0, 0 and
                                          // 1.
                                          Hsv hsv = to_hsv(preset);
                                          hue.set(hsv.hue);
                                          saturation.set(hsv.saturation);
                                          value.set(hsv.value);
                                          // In a row without an alpha signal the preset's alpha
                                          // affects only how its swatch looks.
                                          if (alpha)
                                              alpha->set(preset.a);
                                      })
                                      .frame(kSwatch, kSwatch));
    }
    return decorate(std::move(row))
        .grow(Dimension::Width)
        .id(std::string(element_id::kColorPickerPresets.name));
}

} // namespace zox_pieces::colorpicker
